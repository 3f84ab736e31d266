/*
 * Builds a navigation bar from its frame. The full constructors call build, which splits the frame
 * height into an optional status strip and the bar itself, then places the title, the back button
 * and the action buttons and adds the bottom rule. Every placement reads W_, navHeight and
 * statusHeight, so build sets these before initTitle, setBackBtn and setActionBtns run, and later
 * calls to the setters reuse the same values. initTitle and setBackBtn remove the view they
 * replace from the superview before adding the new one.
 */
#include "app/CNavigationView.h"

#include "platform/graphics/Image.h"
#include "platform/ui/Layer.h"
#include "platform/ui/StatusBar.h"

CNavigationView::CNavigationView(const plat::Rect& frame, const std::string& title,
                                 const plat::Font& font, const plat::Color& color,
                                 const std::optional<std::string>& imageName,
                                 std::shared_ptr<plat::Button> back, const ButtonList& actions,
                                 const plat::Color& bgColor, bool isShowStatusBar,
                                 plat::ViewController*)
    : plat::View(frame) {
    build(title, font, color, imageName, std::move(back), actions, bgColor, isShowStatusBar);
}

CNavigationView::CNavigationView(const plat::Rect& frame, const std::string& title,
                                 const plat::Font& font, const plat::Color& color,
                                 const std::optional<std::string>& imageName,
                                 std::shared_ptr<plat::Button> back, const ButtonList& actions,
                                 const plat::Color& bgColor, plat::ViewController* viewController)
    : CNavigationView(frame, title, font, color, imageName, std::move(back), actions, bgColor, true,
                      viewController) {}

// statusHeight stays 0 here, so setters called later lay things out as in a bar without a status
// strip.
CNavigationView::CNavigationView(const plat::Rect& frame) : plat::View(frame) {
    W_ = frame.width();
    navHeight = frame.height();
    setBackgroundColor(plat::Color::clear());
}

void CNavigationView::build(const std::string& title, const plat::Font& font,
                            const plat::Color& color, const std::optional<std::string>& imageName,
                            std::shared_ptr<plat::Button> back, const ButtonList& actions,
                            const plat::Color& bgColor, bool isShowStatusBar) {
    W_ = frame().width();
    navBackgroundColor = bgColor;
    setBackgroundColor(bgColor);
    if (isShowStatusBar) {
        // If kHeight is 20 and the frame is 64 high, navHeight is 44 and the bar's contents sit
        // below the 20-point strip.
        statusHeight = plat::StatusBar::kHeight;
        navHeight = frame().height() - statusHeight;
        statusBarView = std::make_shared<plat::View>(plat::Rect(0, 0, W_, statusHeight));
        statusBarView->setBackgroundColor(bgColor);
        addSubview(statusBarView);
        // Changes the shared status bar's style each time a bar with a strip is built.
        plat::StatusBar::shared().setStyle(plat::StatusBarStyle::Default, false);
    } else {
        statusHeight = 0;
        navHeight = frame().height();
    }
    initTitle(title, font, color, imageName);
    setBackBtn(std::move(back));
    setActionBtns(actions);
    bottomRule_ = plat::Layer::create();
    // The rule is 0.5 points tall, with its bottom at navHeight + statusHeight, the bar's full
    // height.
    bottomRule_->setFrame(plat::Rect(0, navHeight + statusHeight - 0.5, W_, 0.5));
    bottomRule_->setBackgroundColor(plat::Color::black(0.5));
    layer().addSublayer(bottomRule_);
}

void CNavigationView::initTitle(const std::string& title, const plat::Font& font,
                                const plat::Color& color,
                                const std::optional<std::string>& imageName) {
    double iw = 0, ih = 0;
    std::shared_ptr<const plat::Image> image;
    if (imageName && !imageName->empty()) image = plat::Image::named(*imageName);
    // The image is sized only when its height is positive, which avoids a division by zero. It is
    // 4 points shorter than the bar, with its width scaled to keep its proportions: a 100 x 50
    // image in a 44-point bar becomes 80 x 40.
    if (image && image->size().height > 0) {
        ih = navHeight - 4;
        iw = image->size().width * ih / image->size().height;
    }
    double g = 0;
    bool madeLabel = false;
    if (!title.empty()) {
        if (titleLabel) titleLabel->removeFromSuperview();
        titleLabel = std::make_shared<plat::Label>();
        titleLabel->setFont(font);
        const plat::Size t = plat::TextMeasurer::singleLineSize(title, font);
        // g is the left margin that centres image, 5-point gap and text together. With W_ 320, iw
        // 80 and text 100 wide, g = (320 - 5 - 80 - 100) / 2 = 67.5, and the label starts at
        // 152.5.
        g = (W_ - 5 - iw - t.width) / 2;
        titleLabel->setFrame(
            plat::Rect(g + iw + 5, (navHeight - t.height) / 2 + statusHeight, t.width, t.height));
        titleLabel->setBackgroundColor(plat::Color::clear());
        titleLabel->setTextColor(color);
        titleLabel->setText(title);
        addSubview(titleLabel);
        madeLabel = true;
    }
    if (image) {
        if (titleImageView_) titleImageView_->removeFromSuperview();
        titleImageView_ = std::make_shared<plat::ImageView>();
        titleImageView_->setImage(image);
        // With a label the image starts at g, left of the text; without one the image alone is
        // centred.
        const double x = madeLabel ? g : (W_ - iw) / 2;
        // Being navHeight - 4 high and 2 points below the strip, the image leaves a 2-point margin
        // above and below.
        titleImageView_->setFrame(plat::Rect(x, statusHeight + 2, iw, ih));
        addSubview(titleImageView_);
    }
}

void CNavigationView::setTitle(const std::string& title) {
    if (!titleLabel) return;
    titleLabel->setText(title);
    const plat::Size t = plat::TextMeasurer::singleLineSize(title, titleLabel->font());
    // Centres on the text width alone, ignoring any title image, so with an image the text leaves
    // its place beside it.
    titleLabel->setFrame(plat::Rect((W_ - t.width) / 2, (navHeight - t.height) / 2 + statusHeight,
                                    t.width, t.height));
}

void CNavigationView::setBackBtn(std::shared_ptr<plat::Button> back) {
    if (backBtn) backBtn->removeFromSuperview();
    backBtn = std::move(back);
    if (!backBtn) return;
    const plat::Size s = backBtn->size();
    // The button keeps its own size, sits 5 points from the left and is centred vertically in the
    // area below the strip.
    backBtn->setFrame(plat::Rect(5, (navHeight - s.height) / 2 + statusHeight, s.width, s.height));
    addSubview(backBtn);
}

void CNavigationView::setActionBtns(const ButtonList& actions) {
    for (auto& b : actionBtns)
        if (b) b->removeFromSuperview();
    if (actions.empty()) return;
    actionBtns = actions;
    // x is the left edge of the last placed button, starting at the right edge. With W_ 320 and
    // buttons 30 and 40 wide, the first lands at 285 and the second at 285 - 5 - 40 = 240. Null
    // entries are skipped and leave x unchanged.
    double x = W_;
    for (auto& b : actionBtns) {
        if (!b) continue;
        const plat::Size s = b->size();
        b->setFrame(plat::Rect(x - 5 - s.width, (navHeight - s.height) / 2 + statusHeight, s.width,
                               s.height));
        addSubview(b);
        x = b->x();
    }
}

void CNavigationView::setNavBackgroundColor(const plat::Color& color) {
    navBackgroundColor = color;
    setBackgroundColor(color);
    // statusBarView exists only when the bar was built with a status strip.
    if (statusBarView) statusBarView->setBackgroundColor(color);
}
