// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
#include "widgets/RTextIconBtn.h"

using namespace plat;

RTextIconBtn::RTextIconBtn(const Rect& frame) : Button(frame) {
    const double w = frame.size.width, h = frame.size.height;
    imageSize_ = Size{h - 4, h - 4};
    setImageEdgeInsets(EdgeInsets{2, w - imageSize_.width + 10, 2, 2});
    titleLabel().setTextAlignment(TextAlignment::Left);
    setTitleEdgeInsets(EdgeInsets{2, -imageSize_.width, 2, 2});
}
