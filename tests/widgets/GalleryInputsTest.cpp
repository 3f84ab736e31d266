// Draws each input and display widget once, with the keyboard up under the edited field, into
// docs/widgets-gallery-inputs.png (the page a person looks at to see them).
#include <gtest/gtest.h>

#include <cstdlib>

#include "WidgetTestSupport.h"
#include "platform/graphics/Image.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/KeyboardManager.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"
#include "style/Palette.h"
#include "tests/support/TestSupport.h"
#include "widgets/AssociateTipView.h"
#include "widgets/CWebView.h"
#include "widgets/RUILabel.h"
#include "widgets/TLFormItem.h"
#include "widgets/TLUpdateFormItem.h"
#include "widgets/ZXBtnSegmentedControl.h"
#include "widgets/ZXTextField.h"
#include "widgets/ZXTextView.h"
#include "widgets/ZXUIHelper.h"

using namespace plat;

namespace {

// Fixture for a 320 by 1250 window that holds one page view the size of the window; each section
// of the test is added to that page and placed below the one before it, using a running y.
class GalleryInputsTest : public testing_support::WindowTest {
  protected:
    // A fixed status-bar time: the picture stays the same.
    GalleryInputsTest() : WindowTest(Setup{.clockStart = 1'765'500'000.0, .window = false}) {}

    // The Setup handed to the base has window set to false, and the window is made here only after
    // the screen has been resized; the final check expects a 320 by 1250 picture.
    void SetUp() override {
        WindowTest::SetUp();
        Screen::mainScreen().setSize(Size{320, 1250});
        makeWindow();
        window->setBackgroundColor(palette::lightBackground);
        // Every widget goes onto this page rather than straight onto the window.
        page = std::make_shared<View>(window->bounds());
        window->addSubview(page);
    }
    void TearDown() override {
        // Drops the fixture's hold on the page and its widget tree before the base tear-down
        // handles the window.
        page.reset();
        WindowTest::TearDown();
    }
    // A small grey caption naming the widget above it; returns the next y.
    double caption(const std::string& text, double y) {
        auto l =
            std::make_shared<RUILabel>(Rect(), text, Font::systemFont(11), palette::secondaryText);
        l->setOrigin(Point{12, y});
        page->addSubview(l);
        // The label sizes itself to its text, so the next y depends on the font. For example, a
        // caption 14 high placed at y=24 returns 42.
        return y + l->height() + 4;
    }
    std::shared_ptr<View> page;
};

}  // namespace

// Each section follows the same pattern: a caption, then the widget, then y moves down by the
// widget's height plus a 12-point gap.
TEST_F(GalleryInputsTest, DrawsEveryWidgetOnce) {
    const double w = 320;
    double y = 24;
    y = caption("RUILabel / createUILabelWithText", y);
    // Rect() is enough here because an RUILabel takes its size from its text and puts itself at
    // 0,0; the origin is set afterwards.
    auto title =
        std::make_shared<RUILabel>(Rect(), "药品信息", Font::systemFont(16), palette::accent);
    title->setOrigin(Point{12, y});
    page->addSubview(title);
    // The wrapped label is held to 180 wide and sits at x=120 on the same row as the title, so the
    // row advances by whichever of the two is taller.
    auto wrapped = ZXUIHelper::createUILabelWithText(
        "请将条形码置于扫描框的红线内，避免反光和阴影。", palette::bodyText, TextAlignment::Left,
        Font::systemFont(14), 180);
    wrapped->setOrigin(Point{120, y});
    page->addSubview(wrapped);
    y += std::max(title->height(), wrapped->height()) + 12;

    y = caption("TLFormItem", y);
    // The container starts with zero height and is given the total of its rows once they have been
    // built.
    auto rows = std::make_shared<View>(Rect(12, y, w - 24, 0));
    rows->setBackgroundColor(Color::white());
    double h = 0;
    for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{
             {"批准文号", "国药准字H20051234"},
             {"规格", "每袋装10g，每盒12袋，开水冲服，一次1袋，一日3次"},
             {"有效期至", "2027-03-11"}}) {
        // Each row starts 30 high and then takes its itemFrame(). Because h adds up the heights
        // the rows actually get, a long value that grows its row also pushes every later row down.
        auto row = std::make_shared<TLFormItem>(
            Rect(0, h, rows->width(), 30),
            nlohmann::json{{"LABEL_NAME", k + ":"}, {"LABEL_VALUE", v}}, Font::systemFont(14),
            Font::systemFont(14), palette::secondaryText, palette::bodyText);
        row->setFrame(row->itemFrame());
        rows->addSubview(row);
        h += row->height();
    }
    rows->setHeight(h);
    page->addSubview(rows);
    y += h + 12;

    y = caption("TLUpdateFormItem", y);
    auto update = std::make_shared<TLUpdateFormItem>(
        Rect(12, y, w - 24, 30), nlohmann::json{{"LABEL_NAME", "药品名称"},
                                                {"LABEL_VALUE", "舒和感冒颗粒"},
                                                {"PLACE_HOLDER", "请输入药品名称"}});
    // The update item is sized the same way, from its own itemFrame() rather than the 30 it was
    // built with.
    update->setFrame(update->itemFrame());
    update->setBackgroundColor(Color::white());
    page->addSubview(update);
    y += update->height() + 12;

    y = caption("AssociateTipView (with close button)", y);
    // The tip spans the full width from x=0, its close callback does nothing, and y moves down by
    // the fixed 60 it was given.
    auto tip = std::make_shared<AssociateTipView>(Rect(0, y, w, 60),
                                                  "温馨提示：您现在扫描的是商品条码，如扫描20位“中"
                                                  "国药品电子监管码”，将可能获得药品更详细信息.",
                                                  [] {});
    page->addSubview(tip);
    y += 60 + 12;

    y = caption("ZXBtnSegmentedControl (right half pressed)", y);
    auto seg = std::make_shared<ZXBtnSegmentedControl>(Rect(12, y, w - 24, 34.5));
    seg->setLeftBtnText("药品信息");
    seg->setRightBtnText("药品流向");
    page->addSubview(seg);
    // The right half is pressed only after the control is on the page, so the picture shows that
    // state.
    seg->clickRightBtn(*seg->rightButton());
    y += 34.5 + 12;

    y = caption("plat::Switch on / off", y);
    // The switches are built with zero-size rects, and the row then advances by Switch::kHeight.
    auto on = std::make_shared<Switch>(Rect(12, y, 0, 0));
    on->setOn(true);
    auto off = std::make_shared<Switch>(Rect(80, y, 0, 0));
    page->addSubview(on);
    page->addSubview(off);
    y += Switch::kHeight + 12;

    y = caption("commSearchBarWithFrame", y);
    // With a null icon the bar shows no bookmark button, as LabelFactoryTest checks.
    auto bar = ZXUIHelper::commSearchBarWithFrame(Rect(12, y, w - 24, 44), nullptr);
    bar->setPlaceholder("搜索");
    page->addSubview(bar);
    y += 44 + 12;

    y = caption("CWebView (a page drawn from its HTML)", y);
    // The config is an empty JSON object. The HTML goes into the inner chartWebView and loads
    // asynchronously; the test waits for it to finish further down before drawing.
    auto web = std::make_shared<CWebView>(Rect(12, y, w - 24, 150), nlohmann::json::object());
    web->chartWebView()->setBackgroundColor(Color::white());
    web->chartWebView()->loadHTMLString(
        "<title>药品流向</title><p>舒和感冒颗粒，青岩药业股份有限公司</p>"
        "<table><tr><th>日期</th><th>发货方</th><th>环节</th></tr>"
        "<tr><td>2025-03-20</td><td>青岩药业</td><td>出厂</td></tr></table>"
        "<a href=\"/more\">查看更多</a>");
    page->addSubview(web);
    y += 150 + 12;

    y = caption("ZXTextView (placeholder)", y);
    auto tv = std::make_shared<ZXTextView>(Rect(12, y, w - 24, 70));
    tv->setFont(Font::systemFont(14));
    tv->setTextColor(palette::bodyText);
    tv->setPlaceholder("请留下您的意见，它将是我们前进的动力。");
    // Gives the text view a length limit of 200.
    tv->setLargeTextLength(200);
    page->addSubview(tv);
    y += 70 + 12;

    y = caption("ZXTextField (editing, limit 20) and a placeholder", y);
    // This field is left empty so that its placeholder shows. The 8-point gap, instead of 12,
    // keeps it next to the edited field below.
    auto empty = std::make_shared<ZXTextField>(Rect(12, y, w - 24, 40));
    empty->setPlaceholder("请输入条形码数字");
    page->addSubview(empty);
    y += 40 + 8;
    auto field = std::make_shared<ZXTextField>(Rect(12, y, w - 24, 40));
    // A limit of 20 with a 20-digit entry fills the field exactly, so the single "9" sent next
    // would make 21 characters and is rejected.
    field->setLargeTextLength(20);
    field->setKeyboardType(KeyboardType::NumberPad);
    field->setTintColor(palette::accent);
    page->addSubview(field);
    // Becoming first responder is what brings up the keyboard that is checked a few lines below.
    ASSERT_TRUE(field->becomeFirstResponder());
    window->sendText("81000101250312000011");
    window->sendText("9");  // refused: the limit
    ASSERT_EQ(field->text(), "81000101250312000011");
    ASSERT_TRUE(KeyboardManager::shared().isKeyboardVisible());
    // The page is tall enough for the keyboard to leave the field where it is.
    ASSERT_EQ(KeyboardManager::shared().movedBy(), 0);

    // Waits up to 5 for the web view to stop loading; without this the picture could be taken
    // before the HTML has been drawn.
    ASSERT_TRUE(testing_support::runUntil([&] { return !web->chartWebView()->isLoading(); }, 5));
    // The placeholder label is made at the first draw; the second draw shows it.
    view_renderer::renderWindow(*window, 1);
    // The picture in docs/ is only rewritten on request (TARVIO_UPDATE_DOCS=1), so a test run
    // never changes the source tree.
    const std::string path =
        std::getenv("TARVIO_UPDATE_DOCS")
            ? std::string(TARVIO_SOURCE_DIR) + "/docs/widgets-gallery-inputs.png"
            : testing_support::makeTempDir("gallery") + "/widgets-gallery-inputs.png";
    // The PNG is written at scale 2 and read back at scale 2, so its size in points should match
    // the 320 by 1250 window.
    ASSERT_TRUE(view_renderer::writeWindowPNG(*window, path, 2));
    auto png = Image::fromFile(path, 2);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->size(), (Size{320, 1250}));
}
