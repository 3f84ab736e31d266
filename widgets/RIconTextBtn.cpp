// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
#include "widgets/RIconTextBtn.h"

using namespace plat;

RIconTextBtn::RIconTextBtn(const Rect& frame) : Button(frame) {
    const double w = frame.size.width, h = frame.size.height;
    setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    imageSize_ = Size{h - 4, h - 4};
    setImageEdgeInsets(EdgeInsets{0, 0, 0, w - imageSize_.width - 4});
    setTitleEdgeInsets(EdgeInsets{2, 2, 2, 2});
}

RIconTextBtn::RIconTextBtn(const Rect& frame, Size withImageSize) : Button(frame) {
    const double w = frame.size.width;
    setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    imageSize_ = withImageSize;
    setImageEdgeInsets(EdgeInsets{0, 4, 0, w - imageSize_.width - 4});
    setTitleEdgeInsets(EdgeInsets{2, 8, 2, 2});
}
