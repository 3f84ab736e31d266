/*
 * Builds a tip strip entirely in its constructor. The inner message view spans the main screen's
 * width at the frame's height. The label is sized to that width minus room for the icon and the
 * close button, centred vertically, with the icon aligned near its top. When the close button is
 * shown, its action runs the stored callback and then removes the strip.
 */
#include "widgets/AssociateTipView.h"

#include "platform/graphics/Image.h"
#include "platform/ui/Screen.h"
#include "style/Palette.h"
#include "widgets/ZXUIHelper.h"

using namespace plat;

AssociateTipView::AssociateTipView(const Rect& frame, const std::string& text, Block clickBtnBlock)
    : AssociateTipView(frame, text, std::move(clickBtnBlock), true) {}

AssociateTipView::AssociateTipView(const Rect& frame, const std::string& text, Block clickBtnBlock,
                                   bool isShowCloseBtn)
    : View(frame), isShowCloseBtn_(isShowCloseBtn) {
    const double h = frame.height();
    const double s = Screen::mainScreen().bounds().width();
    // Right-hand room is 32 with the close button and 16 without; on a 375-point screen the label
    // gets 375 - 48 - 32 = 295 points.
    const double c = isShowCloseBtn ? 32 : 16;

    topMessageView_ = std::make_shared<View>(Rect(0, 0, s, h));
    topMessageView_->setBackgroundColor(palette::tipBackground);
    addSubview(topMessageView_);

    auto label = ZXUIHelper::createUILabelWithText(text, palette::bodyText, TextAlignment::Left,
                                                   Font::systemFont(14), s - 48 - c);
    label->setNumberOfLines(4);  // the frame keeps the whole text's height
    label->setLineBreakMode(LineBreakMode::TruncateTail);
    label->setBackgroundColor(Color::clear());
    // x 40 leaves room for the 16-point icon at x 12, and y centres the label's measured height in
    // the strip.
    label->setOrigin(Point{40, (h - label->height()) / 2});
    topMessageView_->addSubview(label);

    // The icon sits two points below the label's top, so it lines up with the first line.
    ZXUIHelper::addUIImageViewWithImage(Image::named("ico_Unfinished"),
                                        Rect(12, label->y() + 2, 16, 16), topMessageView_.get());

    if (isShowCloseBtn) {
        auto close = std::make_shared<Button>(Rect(s - 12 - 26, 10, 26, 26));
        close->setImage(Image::named("ico_colse"), ControlState::Normal);
        close->setAccessibilityLabel("关闭");
        close->addTarget(ControlEvent::TouchUpInside, [this](Control&) { closeBtnAction(); });
        addSubview(close);
        // The callback is kept only when the close button exists; otherwise clickBtnBlock is
        // dropped.
        block_ = std::move(clickBtnBlock);
    }
}

void AssociateTipView::closeBtnAction() {
    // weak_from_this gives an empty pointer when the strip has no shared_ptr owner, so the call
    // still works. When it has one, leaving the superview cannot destroy the strip mid-call.
    auto keep = weak_from_this().lock();
    if (block_) block_();
    removeFromSuperview();
}
