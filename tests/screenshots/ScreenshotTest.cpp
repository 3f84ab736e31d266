// Reference screenshots of the app's views that show text and layout as a user sees them.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/AppRegistration.h"
#include "app/JK_BaseViewController.h"
#include "app/JK_HomeTabBarController.h"
#include "app/JK_NavigationController.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/render/ViewRenderer.h"
#include "platform/services/PlaceSearchTypes.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "query/ALMapBottomView.h"
#include "query/ALPOIAnnotation.h"
#include "records/ALAddDrugViewController.h"
#include "style/Palette.h"
#include "tests/platform/render/ImageCompare.h"
#include "widgets/TLFormItem.h"
#include "widgets/ZXBtnSegmentedControl.h"

using namespace plat;

namespace {

class ScreenshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RunLoop::main().reset();
        Clock::setManual(1772329260);  // 2026-03-01 09:41 in Shanghai
        Screen::mainScreen().reload();
    }
    void TearDown() override {
        RunLoop::main().reset();
        Clock::setReal();
    }
    // Draws the view alone on a white canvas as big as its frame (or its top `height` points),
    // at scale 2.
    static std::shared_ptr<const Image> draw(View& view, double height = -1) {
        Size size = view.frame().size;
        if (height > 0) size.height = height;
        Canvas canvas(size, 2);
        canvas.clear(Color::white());
        canvas.context().translate(-view.frame().x(), -view.frame().y());
        view.layoutIfNeeded();
        view_renderer::drawView(canvas.context(), view);
        return canvas.makeImage();
    }
    static void expectMatches(const Image& image, const std::string& name) {
        auto result = render_test::matchReference(image, name);
        EXPECT_TRUE(result.same) << name << ": " << result.message;
    }
};

// The detail screen's segments in its scroll view, left at a fractional offset by a drag: the
// segment is drawn on whole device pixels, without faint lines between its image's slices.
TEST_F(ScreenshotTest, SegmentsAtAFractionalScrollOffset) {
    auto scroll = std::make_shared<ScrollView>(Rect(0, 0, 320, 60));
    scroll->setBackgroundColor(palette::lightBackground);
    scroll->setContentSize({320, 200});
    auto segments = std::make_shared<ZXBtnSegmentedControl>(Rect(12, 12.25, 296, 34.5));
    segments->setLeftBtnText("药品信息");
    segments->setRightBtnText("药品流向");
    scroll->addSubview(segments);
    scroll->setContentOffset({0, 0.3});
    expectMatches(*draw(*scroll), "segments-fractional-offset");
}

// Key/value rows as the detail screen stacks them: a value that is one long letter run wraps
// without hyphens, and a key too long for its share wraps so its value stays in the row.
TEST_F(ScreenshotTest, KeyValueRowsWithALongKeyAndALongLetterRun) {
    View list(Rect(0, 0, 296, 10));
    list.setBackgroundColor(palette::lightBackground);
    const Font f14 = Font::systemFont(14);
    double y = 0;
    const std::pair<std::string, std::string> rows[] = {
        {"批准文号:", "国药准字H20051234"},
        {"生产批号:", std::string(120, 'A')},
        {"本品的贮藏条件与药师给出的特别使用说明:", "遮光，密封，在阴凉干燥处保存"},
        {"生产企业地址:", "Room 1208, Zhongguancun Science Park, Haidian"},
    };
    for (const auto& [key, value] : rows) {
        auto row = std::make_shared<TLFormItem>(
            Rect(0, y, 296, 30), nlohmann::json{{"LABEL_NAME", key}, {"LABEL_VALUE", value}}, f14,
            f14, palette::secondaryText, palette::bodyText);
        row->setFrame(row->itemFrame());
        list.addSubview(row);
        y = row->frame().maxY();
    }
    list.setFrame(Rect(0, 0, 296, y));
    expectMatches(*draw(list), "key-value-rows");
}

// A page of the pharmacy strip: the phone number on one line, whole, in its column.
TEST_F(ScreenshotTest, PhoneNumberInThePharmacyStrip) {
    auto poi = std::make_shared<plat::PointOfInterest>();
    poi->name = "康宁大药房（深南中路店）";
    poi->address = "深南中路1002号新闻大厦一层";
    poi->distance = 350;
    poi->tel = "020-93827739;13900000000";
    ALMapBottomView strip(Rect(0, 0, 320, 90));
    strip.setBackgroundColor(palette::lightBackground);
    strip.showDetail(ALPOIAnnotation::initWithPOI(poi));
    expectMatches(*draw(strip), "pharmacy-strip-phone");
}

// A list row swiped aside: the red button speaks the app's language.
TEST_F(ScreenshotTest, SwipeToDeleteButton) {
    struct Rows : TableViewDataSource, TableViewDelegate {
        std::int64_t numberOfRows(TableView&, std::int64_t) override { return 2; }
        std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath& path) override {
            auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "");
            cell->textLabel()->setText(path.row == 0 ? "阿莫西林胶囊" : "舒和感冒颗粒");
            cell->textLabel()->setTextColor(palette::bodyText);
            return cell;
        }
    } rows;
    Window window(Rect(0, 0, 320, 88));
    window.makeKeyAndVisible();
    auto table = std::make_shared<TableView>(Rect(0, 0, 320, 88));
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    window.addSubview(table);
    window.layoutIfNeeded();
    ASSERT_TRUE(table->showDeleteConfirmation(IndexPath::forRow(0, 0)));
    expectMatches(*draw(*table), "swipe-delete-button");
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
}

// The tab bar: each icon and title centred on its button.
TEST_F(ScreenshotTest, TabBar) {
    registerAppClasses();  // the tab screens (placeholders where a class is not linked in)
    auto tabs = std::make_shared<JK_HomeTabBarController>();
    Window window(Rect(0, 0, 320, 568));
    window.makeKeyAndVisible();
    window.setRootViewController(tabs);
    window.layoutIfNeeded();
    ASSERT_TRUE(tabs->myView);
    expectMatches(*draw(*tabs->myView), "tab-bar");
}

// The top of the medicine-box editor: the bar's bold buttons and names typed with emoji.
TEST_F(ScreenshotTest, EditorBarAndEmojiInTypedText) {
    auto editor = std::make_shared<ALAddDrugViewController>();
    auto nav = std::make_shared<JK_NavigationController>(std::make_shared<JK_BaseViewController>());
    Window window(Rect(0, 0, 320, 568));
    window.makeKeyAndVisible();
    window.setRootViewController(nav);
    nav->pushViewController(editor, false);  // pushed: the bar shows "返回" too
    window.layoutIfNeeded();
    const std::pair<const char*, const char*> typed[] = {{"药品名称", "阿莫西林胶囊😀💊"},
                                                         {"生产厂家", "华北制药❤️👍"}};
    for (const auto& [label, text] : typed) {
        const auto path = editor->form().indexPathLabelled(label);
        ASSERT_TRUE(path) << label;
        auto cell = editor->tableView->cellForRow(*path);
        ASSERT_TRUE(cell) << label;
        auto field = std::dynamic_pointer_cast<TextField>(
            cell->contentView().viewWithTag(ALAddDrugViewController::kFieldTag));
        ASSERT_TRUE(field) << label;
        field->setText(text);
    }
    expectMatches(*draw(*editor->view(), 170), "editor-bar-emoji");
}

}  // namespace
