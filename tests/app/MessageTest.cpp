// The message object: colour alert layout and callbacks, toasts, per-view loading indicators,
// stretchable images.
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "app/BlockAlertView.h"
#include "app/UIImagePres.h"
#include "app/ZXColorAlert.h"
#include "app/ZXHUDAlertUtils.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/BannerPresenter.h"
#include "platform/ui/LoadingOverlay.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewTree.h"

namespace {

// Fixture for the shared message object. SetUp creates the window and clears any alert and toasts,
// so each test starts with nothing on screen.
class MessageTest : public apptest::AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        makeWindow();
        hud().alert.reset();
        plat::ToastPresenter::shared().hideAll();
    }
    void TearDown() override {
        hud().hideAlert();
        plat::ToastPresenter::shared().hideAll();
        AppTest::TearDown();
    }
    static ZXHUDAlertUtils& hud() { return ZXHUDAlertUtils::shareInstance(); }
};

TEST_F(MessageTest, ColourAlertButtonWidthsForOneTwoAndThreeButtons) {
    // Each row gives the button titles, the expected width of every button, and each button's x.
    struct Case {
        std::vector<std::string> titles;
        double width;
        std::vector<double> xs;
    };
    // The panel is 270 wide, and the first button starts at x = 10. Each next x steps by the width
    // plus 5: 10 + 122 + 5 = 137, and 10 + 80 + 5 = 95, then 95 + 85 = 180.
    const Case cases[] = {{{"确定"}, 250, {10}},
                          {{"取消", "确定"}, 122, {10, 137}},
                          {{"a", "b", "c"}, 80, {10, 95, 180}}};
    for (const auto& c : cases) {
        // The arguments are button titles, title, optional subtitle, and button height (40 here).
        ZXColorAlert alert(c.titles, "标题", std::nullopt, 40);
        ASSERT_EQ(alert.buttonArr.size(), c.titles.size());
        for (std::size_t i = 0; i < c.titles.size(); ++i) {
            EXPECT_EQ(alert.buttonArr[i]->width(), c.width) << c.titles.size();
            EXPECT_EQ(alert.buttonArr[i]->x(), c.xs[i]) << c.titles.size();
            EXPECT_EQ(alert.buttonArr[i]->currentTitle(), c.titles[i]);
        }
        EXPECT_EQ(alert.bottomView->width(), 270);
    }
}

TEST_F(MessageTest, ColourAlertPanelHeightFollowsTitleSubtitleAndButtons) {
    ZXColorAlert plain({"确定"}, "有新版本需要升级", std::nullopt, 40);
    const double th = plain.titleLabel()->height();
    ASSERT_GT(th, 0);
    EXPECT_EQ(plain.titleLabel()->y(), 10);
    // bottomHeight is the top margin of 10, plus the title height, a 20-point gap, the 40-point
    // button, and a bottom margin of 10.
    EXPECT_DOUBLE_EQ(plain.bottomHeight, 10 + th + 20 + 40 + 10);
    EXPECT_DOUBLE_EQ(plain.bottomView->height(), plain.bottomHeight);
    EXPECT_EQ(plain.subTitleLabel(), nullptr);
    // Centred on the screen.
    EXPECT_DOUBLE_EQ(plain.bottomView->center().x, 160);
    EXPECT_DOUBLE_EQ(plain.bottomView->center().y, 284);

    // An empty subtitle counts as none; a long one wraps within 250 points and pushes the
    // buttons down.
    ZXColorAlert empty({"确定"}, "服药提醒", std::string(), 40);
    EXPECT_EQ(empty.subTitleLabel(), nullptr);
    ZXColorAlert withSub(
        {"确定"}, "服药提醒",
        std::string("【每天两次，每次一片，饭后服用，服药期间多喝水，不要饮酒】此提醒已"
                    "经过期，如需继续提醒请重新设置日期"),
        40);
    auto sub = withSub.subTitleLabel();
    ASSERT_NE(sub, nullptr);
    EXPECT_LE(sub->width(), 250);
    EXPECT_GT(sub->height(), withSub.titleLabel()->height());
    // The subtitle sits 10 below the title, the button 20 below the subtitle, and the panel ends
    // 10 below the button.
    EXPECT_DOUBLE_EQ(sub->y(), withSub.titleLabel()->bottom() + 10);
    EXPECT_DOUBLE_EQ(withSub.buttonArr[0]->y(), sub->bottom() + 20);
    EXPECT_DOUBLE_EQ(withSub.bottomHeight, withSub.buttonArr[0]->bottom() + 10);
}

TEST_F(MessageTest, CancelButtonTurnsGreyAndSureButtonTakesTheGivenImages) {
    hud().showZXColorAlert("有新版本需要升级", std::nullopt, std::string("取消"), "确定", 0, 40,
                           {});
    auto alert = hud().alert;
    ASSERT_TRUE(alert);
    auto& cancel = *alert->buttonArr[0];
    auto& sure = *alert->buttonArr[1];
    // These resized images serve as references. The grey one has a top fraction of 1.0, which sets
    // its top cap to the full height.
    auto grey = image_pres::resizedImage("btn_gray_n", 0.2, 1.0);
    auto red = image_pres::resizedImage("btn_red_n", 0.2, 0.2);
    ASSERT_TRUE(grey && red);
    auto bg = cancel.backgroundImageForState(plat::ControlState::Normal);
    ASSERT_TRUE(bg);
    // The backgrounds are compared by the pixel at (20, 20), which tells the images apart.
    EXPECT_EQ(bg->pixelAt(20, 20), grey->pixelAt(20, 20));
    EXPECT_EQ(bg->topCapHeight(), 40);  // top fraction 1.0 of a 40-point image
    auto sureBg = sure.backgroundImageForState(plat::ControlState::Normal);
    ASSERT_TRUE(sureBg);
    EXPECT_EQ(sureBg->pixelAt(20, 20), red->pixelAt(20, 20));
    EXPECT_TRUE(sure.backgroundImageForState(plat::ControlState::Highlighted));
    // Green for a non-zero colour type, one button.
    hud().showZXColorAlert("服药提醒", std::string("x"), std::nullopt, "确定", 1, 40, {});
    auto green = image_pres::resizedImage("btn_green_n", 0.2, 0.2);
    auto only = hud().alert->buttonArr.at(0)->backgroundImageForState(plat::ControlState::Normal);
    ASSERT_TRUE(only && green);
    EXPECT_EQ(only->pixelAt(20, 20), green->pixelAt(20, 20));
}

TEST_F(MessageTest, ButtonIndexWithAndWithoutCancelAndTheAlertClosesItself) {
    std::vector<std::int64_t> pressed;
    auto record = [&](ZXColorAlert&, std::int64_t i) { pressed.push_back(i); };
    // With a cancel title, 确定 reports index 1.
    hud().showZXColorAlert("T", std::nullopt, std::string("取消"), "确定", 0, 40, record);
    auto first = hud().alert;
    ASSERT_TRUE(find("确定"));
    ASSERT_TRUE(tapText("确定"));
    EXPECT_EQ(pressed, (std::vector<std::int64_t>{1}));
    // After the fade the alert closes itself, with no hide call from the test.
    plat::Clock::advance(ZXColorAlert::kFadeSeconds + 0.01);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_FALSE(find("确定"));

    // With no cancel title, 确定 is the only button and reports 0. When there is a cancel button, 取消
    // reports 0.
    hud().showZXColorAlert("T", std::nullopt, std::nullopt, "确定", 0, 40, record);
    ASSERT_TRUE(tapText("确定"));
    EXPECT_EQ(pressed, (std::vector<std::int64_t>{1, 0}));

    hud().showZXColorAlert("T", std::nullopt, std::string("取消"), "确定", 0, 40, record);
    ASSERT_TRUE(tapText("取消"));
    EXPECT_EQ(pressed, (std::vector<std::int64_t>{1, 0, 0}));
}

TEST_F(MessageTest, TouchingTheDimmedCoverLeavesTheAlertOpen) {
    bool called = false;
    hud().showZXColorAlert("T", std::nullopt, std::nullopt, "确定", 0, 40,
                           [&](ZXColorAlert&, std::int64_t) { called = true; });
    auto alert = hud().alert;
    // The cover is black at 0.7 alpha. A tap at (5, 5) lands on the cover outside the panel and
    // must neither call back nor close the alert.
    EXPECT_EQ(alert->backgroundColor(), plat::Color::black(0.7));
    EXPECT_EQ(alert->bottomView->alpha(), 1);
    window->tap({5, 5});
    plat::Clock::advance(1);
    EXPECT_FALSE(called);
    EXPECT_TRUE(alert->superview());
    EXPECT_TRUE(find("确定"));
}

TEST_F(MessageTest, SecondAlertRemovesTheFirstAtOnceAlsoFromItsOwnCallback) {
    hud().showZXColorAlert("第一", std::nullopt, std::nullopt, "确定", 0, 40, {});
    auto first = hud().alert;
    hud().showZXColorAlert("第二", std::nullopt, std::nullopt, "确定", 0, 40, {});
    // The second show removes the first alert immediately, without waiting for its fade.
    EXPECT_EQ(first->superview(), nullptr);  // without waiting for a fade
    EXPECT_FALSE(find("第一"));
    EXPECT_TRUE(find("第二"));

    // A callback that shows another alert runs while its alert is still on screen.
    bool wasOnScreen = false;
    hud().showZXColorAlert(
        "第三", std::nullopt, std::nullopt, "确定", 0, 40, [&](ZXColorAlert& a, std::int64_t) {
            // The callback runs while its own alert is still in the window and fully opaque.
            wasOnScreen = a.superview() != nullptr && a.alpha() == 1;
            hud().showZXColorAlert("第四", std::nullopt, std::nullopt, "好", 0, 40, {});
        });
    auto third = hud().alert;
    ASSERT_TRUE(tapText("确定"));
    EXPECT_TRUE(wasOnScreen);
    // Showing the fourth alert from inside the callback removes the third at once, with no fade.
    EXPECT_EQ(third->superview(), nullptr);
    plat::Clock::advance(1);
    EXPECT_TRUE(find("第四"));
    EXPECT_TRUE(find("好"));
}

TEST_F(MessageTest, QueuedAlertsComeOneAfterTheOtherAndNothingReplacesThem) {
    std::vector<std::string> pressed;
    // Each callback copies its name and appends it through a reference to pressed.
    auto record = [&](const std::string& name) {
        return [&pressed, name](ZXColorAlert&, std::int64_t) { pressed.push_back(name); };
    };
    hud().queueZXColorAlert("服药提醒", std::string("早饭后一片"), std::nullopt, "确定", 1, 40,
                            record("early"));
    hud().queueZXColorAlert("服药提醒", std::string("睡前两片"), std::nullopt, "确定", 1, 40,
                            record("late"));
    // An ordinary alert (the update offer) waits behind them instead of replacing one.
    hud().showZXColorAlert("有新版本需要升级", std::nullopt, std::string("取消"), "确定", 0, 40,
                           record("offer"));
    // The shown alert is not counted. The second reminder and the offer wait, so the count is 2.
    EXPECT_EQ(hud().queuedAlertCount(), 2u);
    EXPECT_TRUE(find("早饭后一片"));
    EXPECT_FALSE(find("睡前两片"));
    EXPECT_FALSE(find("有新版本需要升级"));

    // Tapping by coordinate lets the second tap hit the same spot while the first alert fades.
    const plat::Point sure = plat::visibleRectInWindow(*find("确定")).center();
    window->tap(sure);
    // A second press while it fades out does nothing, and skips nobody.
    plat::Clock::advance(0.03);
    window->tap(sure);
    EXPECT_EQ(pressed, std::vector<std::string>{"early"});
    plat::Clock::advance(ZXColorAlert::kFadeSeconds + 0.01);
    EXPECT_FALSE(find("早饭后一片"));
    EXPECT_TRUE(find("睡前两片"));
    ASSERT_TRUE(tapText("确定"));
    plat::Clock::advance(ZXColorAlert::kFadeSeconds + 0.01);
    // The offer comes only after both reminders have been dismissed.
    EXPECT_TRUE(find("有新版本需要升级"));
    EXPECT_EQ(hud().queuedAlertCount(), 0u);

    // With an ordinary alert open, a queued one waits for it; a fresh ordinary alert still
    // takes the open one's place.
    hud().queueZXColorAlert("服药提醒", std::string("午饭后一片"), std::nullopt, "确定", 1, 40,
                            record("noon"));
    EXPECT_FALSE(find("午饭后一片"));
    hud().showZXColorAlert("有新版本需要升级", std::nullopt, std::string("取消"), "确定", 0, 40,
                           record("offer again"));
    EXPECT_EQ(plat::findViewsWithText(*window, "有新版本需要升级").size(), 1u);
    ASSERT_TRUE(tapText("取消"));
    plat::Clock::advance(ZXColorAlert::kFadeSeconds + 0.01);
    EXPECT_TRUE(find("午饭后一片"));
    ASSERT_TRUE(tapText("确定"));
    // The first "offer" callback never ran, because the second offer replaced that alert without
    // calling its callback.
    EXPECT_EQ(pressed, (std::vector<std::string>{"early", "late", "offer again", "noon"}));
}

TEST_F(MessageTest, ALongSubtitleScrollsAndTheButtonStaysOnScreen) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "饭后服用一片温水送服";  // 600 characters
    bool pressed = false;
    hud().queueZXColorAlert("服药提醒", text, std::nullopt, "确定", 1, 40,
                            [&](ZXColorAlert&, std::int64_t) { pressed = true; });
    auto alert = hud().alert;
    const plat::Rect screen = window->bounds();
    const plat::Rect panel = plat::visibleRectInWindow(*alert->bottomView);
    // The panel keeps kScreenMargin from the top and bottom edges. The 0.5 tolerance allows for
    // rounding in layout.
    EXPECT_GE(panel.y(), ZXColorAlert::kScreenMargin - 0.5);
    EXPECT_LE(panel.maxY(), screen.height() - ZXColorAlert::kScreenMargin + 0.5);
    // The long subtitle sits in a scroll view whose content is taller than the view itself, so the
    // button stays on screen.
    auto scroll = alert->subTitleScrollView();
    ASSERT_TRUE(scroll);
    EXPECT_GT(scroll->contentSize().height, scroll->height());
    EXPECT_EQ(alert->subTitleLabel()->superview(), scroll.get());
    ASSERT_EQ(alert->buttonArr.size(), 1u);
    auto sure = alert->buttonArr[0];
    EXPECT_EQ(sure->currentTitle(), "确定");
    const plat::Rect button = plat::visibleRectInWindow(*sure);
    EXPECT_TRUE(screen.contains(button.origin));
    EXPECT_LE(button.maxY(), screen.height());
    EXPECT_EQ(button.height(), 40);
    // The end of the text can be scrolled into view.
    scroll->setContentOffset(scroll->maximumContentOffset());
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, scroll->contentSize().height - scroll->height());

    ASSERT_TRUE(tapView(*sure));
    EXPECT_TRUE(pressed);
    plat::Clock::advance(ZXColorAlert::kFadeSeconds + 0.01);
    EXPECT_EQ(alert->superview(), nullptr);
    // A short subtitle keeps the plain layout.
    ZXColorAlert plain({"确定"}, "服药提醒", std::string("睡前两片"), 40);
    EXPECT_FALSE(plain.subTitleScrollView());
}

TEST_F(MessageTest, ToastForNoneEmptyAndSpace) {
    // Neither nullopt nor an empty string shows a toast, but a single space does.
    hud().toggleMessage(std::nullopt);
    hud().toggleMessage(std::string());
    EXPECT_TRUE(plat::ToastPresenter::shared().visibleToasts().empty());

    hud().toggleMessage(std::string(" "));
    auto toasts = plat::ToastPresenter::shared().visibleToasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->text(), " ");
    // In the window's overlay, near its bottom edge.
    EXPECT_EQ(toasts[0]->superview(), &window->overlay());
    // Below half the window height means the toast sits in the lower half.
    EXPECT_GT(toasts[0]->y(), window->height() / 2);
}

TEST_F(MessageTest, ToastStaysOneAndAHalfSecondsAndIsNotQueued) {
    // Toasts last 1.5 seconds. The first toast, shown at t = 0, is gone once 1.0 + 0.5 + fade has
    // passed. The second, shown at t = 1.0, is still visible then and is gone after another 1.5
    // seconds.
    hud().toggleMessage(std::string("收藏成功"));
    plat::Clock::advance(1.0);
    hud().toggleMessage(std::string("删除成功"));
    EXPECT_TRUE(find("收藏成功"));
    EXPECT_TRUE(find("删除成功"));  // shown at once, over the first
    plat::Clock::advance(0.5 + plat::ToastPresenter::kFadeSeconds + 0.01);
    EXPECT_FALSE(find("收藏成功"));
    EXPECT_TRUE(find("删除成功"));
    plat::Clock::advance(1.5);
    EXPECT_TRUE(plat::ToastPresenter::shared().visibleToasts().empty());
}

TEST_F(MessageTest, LoadingIndicatorsArePerView) {
    auto a = std::make_shared<plat::View>(plat::Rect(0, 0, 320, 200));
    auto b = std::make_shared<plat::View>(plat::Rect(0, 200, 320, 200));
    window->addSubview(a);
    window->addSubview(b);
    auto& overlay = plat::LoadingOverlay::shared();

    // Indicators are kept per view, so asking for B does not move A's indicator.
    hud().toggleLoadingInView(a.get());
    hud().toggleLoadingInView(b.get());
    EXPECT_TRUE(overlay.isShowing(*a));
    EXPECT_TRUE(overlay.isShowing(*b));
    // The indicator covers its view.
    EXPECT_EQ(overlay.indicatorFor(*a)->frame(), a->bounds());

    // Hiding A while B asked last removes A's indicator only.
    hud().hideLoadingInView(a.get());
    EXPECT_FALSE(overlay.isShowing(*a));
    EXPECT_TRUE(overlay.isShowing(*b));
    hud().hideLoadingInView(a.get());  // again: nothing left to hide
    EXPECT_TRUE(overlay.isShowing(*b));
    // Null views are ignored, so the count stays at B's single indicator.
    hud().hideLoadingInView(nullptr);
    hud().toggleLoadingInView(nullptr);
    EXPECT_EQ(overlay.count(), 1u);

    // Asking twice for one view keeps one indicator, which one hide removes.
    hud().toggleLoadingInView(b.get());
    EXPECT_EQ(overlay.count(), 1u);
    hud().hideLoadingInView(b.get());
    EXPECT_EQ(overlay.count(), 0u);
    // Hiding an indicator must also take its view out of the host's subviews.
    for (auto* v : {a.get(), b.get()}) EXPECT_TRUE(v->subviews().empty()) << "left behind";
}

TEST_F(MessageTest, AViewThatGoesTakesItsIndicatorAndDismissAllClearsTheRest) {
    auto& overlay = plat::LoadingOverlay::shared();
    overlay.hideAll();
    auto a = std::make_shared<plat::View>(plat::Rect(0, 0, 100, 100));
    auto b = std::make_shared<plat::View>(plat::Rect(0, 0, 100, 100));
    window->addSubview(b);
    hud().toggleLoadingInView(a.get());
    hud().toggleLoadingInView(b.get());
    // A belongs only to this pointer, so resetting it destroys the view, and its indicator goes
    // with it.
    a.reset();
    EXPECT_EQ(overlay.count(), 1u);
    b->setFrame(plat::Rect(0, 0, 200, 300));
    // Resuming lays out B's indicator again to B's new 200 by 300 bounds.
    hud().resumeHUDWhenAppBecomeActive();
    EXPECT_EQ(overlay.indicatorFor(*b)->frame(), b->bounds());
    hud().dismissAllHUDWhenEnterVC();
    EXPECT_EQ(overlay.count(), 0u);
    EXPECT_TRUE(b->subviews().empty());
}

TEST_F(MessageTest, StretchableImageCapsAreTruncatedToWholePoints) {
    auto img = image_pres::resizedImage("btn_red_n", 0.2, 0.2);
    ASSERT_TRUE(img);
    // btn_red_n is 25 by 35 points, so the caps are 0.2 × 25 = 5 and 0.2 × 35 = 7.
    EXPECT_EQ(img->size(), (plat::Size{25, 35}));
    EXPECT_EQ(img->leftCapWidth(), 5);
    EXPECT_EQ(img->topCapHeight(), 7);
    EXPECT_TRUE(img->isResizable());

    const int pw = 52, ph = 72;  // 26 x 36 points at scale 2
    auto big = plat::Image::fromPixels(pw, ph, std::vector<std::uint32_t>(pw * ph, 0xFFFF0000), 2);
    auto capped = image_pres::resizedImg(big, 0.2, 0.2);
    // At 26 by 36 points, 0.2 gives 5.2 and 7.2, which are truncated to 5 and 7.
    EXPECT_EQ(capped->leftCapWidth(), 5);
    EXPECT_EQ(capped->topCapHeight(), 7);
    // An unknown image name yields nullptr rather than an empty image.
    EXPECT_EQ(image_pres::resizedImage("no_such_image", 0.2, 0.2), nullptr);
}

TEST_F(MessageTest, CropImageCapsTheLongerSideAt512Points) {
    auto make = [](int w, int h) {
        return plat::Image::fromPixels(
            w, h, std::vector<std::uint32_t>(std::size_t(w) * h, 0xFF00FF00), 1);
    };
    struct Case {
        int w, h;
        plat::Size out;
    };
    // Each row pairs an input pixel size with the expected output size. At scale 1 pixels equal
    // points, and every output is at most 512 on each side.
    const Case cases[] = {{400, 300, {400, 300}},  {512, 512, {512, 512}},
                          {600, 1000, {307, 512}}, {1000, 400, {512, 400}},
                          {1000, 800, {512, 512}}, {2000, 600, {512, 512}}};
    for (const auto& c : cases) {
        auto img = make(c.w, c.h);
        auto out = image_pres::cropImage(img);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->size(), c.out) << c.w << "x" << c.h;
    }
    auto small = make(100, 100);
    // Within the cap, the same shared pointer comes back.
    EXPECT_EQ(image_pres::cropImage(small), small);  // the same image, not a copy
}

TEST_F(MessageTest, KeyboardHeightIsTrackedWhileShown) {
    auto& center = plat::NotificationCenter::defaultCenter();
    // The keyboard ends at y = 352 with a height of 216, so the offset is 216 (568 − 352). Hiding
    // sets it back to 0.
    center.post(
        plat::kKeyboardWillShowNotification, nullptr,
        plat::keyboardUserInfo(plat::Rect(0, 568, 320, 216), plat::Rect(0, 352, 320, 216), 0.25));
    EXPECT_EQ(hud().keyboardOffsetY, 216);
    center.post(plat::kKeyboardWillHideNotification);
    EXPECT_EQ(hud().keyboardOffsetY, 0);
}

TEST_F(MessageTest, BannerShowsOnceAtATimeAndClearsItsFlag) {
    // A position of 1 places the banner at y = 20, 40 points high; a position of 0 places it at y
    // = 0, 64 points high. While isShowTip is set, further banners are dropped.
    hud().toggleMessageAt(std::string("网络异常"), 1);
    EXPECT_TRUE(hud().isShowTip);
    auto banner = plat::BannerPresenter::shared().current();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->frame(), plat::Rect(0, 20, 320, 40));
    EXPECT_EQ(banner->backgroundColor(), plat::Color::rgb(227, 68, 40, 0.9));
    hud().toggleMessageAt(std::string("第二条"), 0);  // dropped while one shows
    EXPECT_FALSE(find("第二条"));
    // After 5 seconds the banner is gone and the flag is cleared, so a new banner can show.
    plat::Clock::advance(5);
    EXPECT_FALSE(hud().isShowTip);
    EXPECT_FALSE(find("网络异常"));

    hud().toggleMessageAt(std::string("导航栏"), 0);
    EXPECT_EQ(plat::BannerPresenter::shared().current()->frame(), plat::Rect(0, 0, 320, 64));
    plat::Clock::advance(5);
    EXPECT_FALSE(hud().isShowTip);
}

TEST_F(MessageTest, BlockAlertViewCallsItsBlockThroughTheMessageObject) {
    // The cancel title takes index 0 and "好" index 1. The message object is passed in to show the
    // alert.
    auto alert = std::make_shared<BlockAlertView>("标题", "内容", &hud(), "取消",
                                                  std::vector<std::string>{"好"});
    std::int64_t got = -1;
    alert->setBlock([&](BlockAlertView&, std::int64_t i) { got = i; });
    alert->show();
    ASSERT_TRUE(find("好"));
    ASSERT_TRUE(tapText("好"));
    EXPECT_EQ(got, 1);
    // After the tap the block has run with index 1, and the alert hides itself.
    EXPECT_FALSE(alert->isVisible());
}

}  // namespace
