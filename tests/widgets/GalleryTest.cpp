// Draws one of each list, sheet and button widget into docs/widgets-gallery-tables.png: on the
// left a settings-style list (AKRedPointCell rows through ZXTableViewDataSource, a swiped row
// with its delete button) above the colour buttons; on the right a picker sheet over a screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "WidgetTestSupport.h"
#include "platform/graphics/Image.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "style/Palette.h"
#include "tests/support/TestSupport.h"
#include "widgets/ADPersonCenterDTO.h"
#include "widgets/AKRedPointCell.h"
#include "widgets/ALSelectView.h"
#include "widgets/RColorButton.h"
#include "widgets/RRoundColorButton.h"
#include "widgets/ZXTableViewDataSource.h"

using namespace plat;
using widgettest::WidgetTest;

namespace {

// Makes a 296 by 20 caption at x=12. The caller adds it to a window, unlike the caption helper in
// the inputs gallery, which adds itself.
std::shared_ptr<Label> caption(const std::string& text, double y) {
    auto l = std::make_shared<Label>(Rect(12, y, 296, 20));
    l->setText(text);
    l->setFont(Font::systemFont(13));
    l->setTextColor(palette::secondaryText);
    return l;
}

// Side by side, at the same pixel height.
std::shared_ptr<const Image> besideEachOther(const Image& a, const Image& b) {
    // The combined width is the sum of both widths and the height is the taller of the two. Every
    // pixel starts as opaque white, so the area below the shorter image stays white.
    const int w = a.pixelWidth() + b.pixelWidth(), h = std::max(a.pixelHeight(), b.pixelHeight());
    std::vector<std::uint32_t> px(std::size_t(w) * std::size_t(h), 0xFFFFFFFF);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool left = x < a.pixelWidth();
            // pixelAt returns nothing for points outside the source image, such as rows below a
            // shorter one; those pixels keep the white fill.
            auto p = left ? a.pixelAt(x, y) : b.pixelAt(x - a.pixelWidth(), y);
            if (p) px[std::size_t(y) * std::size_t(w) + std::size_t(x)] = *p;
        }
    }
    // The result uses the scale of the left image.
    return Image::fromPixels(w, h, std::move(px), a.scale());
}

class GalleryTest : public WidgetTest {};

}  // namespace

TEST_F(GalleryTest, DrawsTheListsSheetAndButtons) {
    // A manual clock fixes the value of Date::now() that the date picker receives further down, so
    // the right half comes out the same on every run.
    Clock::setManual(1'797'069'600.0);  // 2026-12-12 18:00 in Shanghai
    window->setBackgroundColor(palette::lightBackground);

    // ---- Left: a settings list and the buttons -------------------------------------------
    window->addSubview(caption("ZXTableViewDataSource + AKRedPointCell", 24));
    // The table starts at y=46, just below the caption at 24, and is 330 high.
    auto table = std::make_shared<TableView>(Rect(0, 46, 320, 330));
    table->setBackgroundColor(Color::clear());
    window->addSubview(table);
    // These section dictionaries are read by the header block. GROUP "1" gets a header 0.01 high,
    // and any other value, or a missing GROUP key as in plain, gets 13.
    auto group1 =
        std::make_shared<nlohmann::json>(nlohmann::json{{"GROUP", "1"}, {"CELL_TYPE", "CELL_AD"}});
    auto group2 =
        std::make_shared<nlohmann::json>(nlohmann::json{{"GROUP", "2"}, {"CELL_TYPE", "CELL_AD"}});
    auto plain = std::make_shared<nlohmann::json>(
        nlohmann::json{{"SECTION_TYPE", "1"}, {"CELL_TYPE", "LITTLE"}});
    std::vector<std::shared_ptr<ADPersonCenterDTO>> first{
        std::make_shared<ADPersonCenterDTO>("11", "意见反馈", "",
                                            std::vector<std::string>{"ALFeedbackViewController"},
                                            "icon_yjfk", false),
        std::make_shared<ADPersonCenterDTO>("12", "给我评分", "", std::vector<std::string>{""},
                                            "icon_pf", true),
        std::make_shared<ADPersonCenterDTO>("13", "推送提醒", "", std::vector<std::string>{""},
                                            "icon_gy", true, "2", true),
    };
    std::vector<std::shared_ptr<ADPersonCenterDTO>> second{std::make_shared<ADPersonCenterDTO>(
        "21", "版本", "V3.1 for iPhone", std::vector<std::string>{"", ""}, "icon_bb", true, "3",
        true)};
    // The third section holds plain strings wrapped as ZXRowItem. They fall through to the
    // fallback cell branch, which reads them with any_cast.
    auto drugs = std::make_shared<std::vector<ZXRowItem>>(
        std::vector<ZXRowItem>{std::string("阿莫西林胶囊"), std::string("布洛芬缓释胶囊")});
    // Rows and section dictionaries are paired by index: section 0 is first with group1, section 1
    // is second with group2, and section 2 is drugs with plain. The data source is a local that
    // stays in scope past both renders.
    ZXTableViewDataSource dataSource(
        table, ZXTableItemData{std::vector<ZXRowList>{zxRowList(first), zxRowList(second), drugs},
                               std::vector<ZXSectionDictionary>{group1, group2, plain}});
    // Rows must be editable for showDeleteConfirmation to succeed below.
    dataSource.setCanEditRow(true);
    dataSource.setCellHeightBlock([] { return AKRedPointCell::cellHeight(); });
    dataSource.setHeaderBlock([](const ZXSectionDictionary& s, TableView& t) {
        auto v = std::make_shared<View>(
            Rect(0, 0, t.width(), (*s).value("GROUP", "") == "1" ? 0.01 : 13));
        v->setBackgroundColor(palette::lightBackground);
        return v;
    });
    // Cells for DTO rows are built fresh each time. String rows use the reuse queue under
    // "CONTACT_CELL". An item that is neither a DTO nor a std::string would make std::any_cast
    // throw.
    dataSource.setCellBlock([](const ZXRowItem& item, const ZXSectionDictionary&,
                               TableView& t) -> std::shared_ptr<TableViewCell> {
        if (auto dto = zxRowItemIf<ADPersonCenterDTO>(item)) {
            auto cell =
                std::make_shared<AKRedPointCell>(TableViewCellStyle::Default, "AKRedPointCell");
            cell->setCellDto(dto);
            cell->setSelectionStyle(TableViewCellSelectionStyle::None);
            // Only DTOs with a typeValue() of 1 get the disclosure arrow.
            if (dto->typeValue() == 1)
                cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
            return cell;
        }
        auto cell = t.dequeueReusableCell("CONTACT_CELL");
        if (!cell)
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "CONTACT_CELL");
        cell->textLabel()->setText(std::any_cast<std::string>(item));
        cell->textLabel()->setFont(Font::systemFont(16));
        cell->textLabel()->setTextColor(palette::bodyText);
        cell->detailTextLabel()->setText("6901234567892");
        cell->detailTextLabel()->setTextColor(palette::secondaryText);
        return cell;
    });
    // Reloading and laying out first ensures the cells exist before the swipe is shown. {2, 1} is
    // row 1 of section 2, the second drug, since section 2 is the only one with a second row.
    table->reloadData();
    window->layoutIfNeeded();
    ASSERT_TRUE(table->showDeleteConfirmation({2, 1}));

    window->addSubview(caption("RColorButton (enabled, disabled), RRoundColorButton", 392));
    // Both colour buttons get the same three colours; the second differs only because
    // setEnabled(false) is called on it.
    auto enabled =
        std::make_shared<RColorButton>(Rect(12, 420, 80, 40), Color::rgb(233, 80, 63),
                                       Color::rgb(233, 80, 63), Color::rgb(170, 170, 170));
    enabled->setTitle("删除", ControlState::Normal);
    enabled->setTitleColor(Color::white(), ControlState::Normal);
    auto disabled =
        std::make_shared<RColorButton>(Rect(104, 420, 80, 40), Color::rgb(233, 80, 63),
                                       Color::rgb(233, 80, 63), Color::rgb(170, 170, 170));
    disabled->setTitle("删除", ControlState::Normal);
    disabled->setTitleColor(Color::white(), ControlState::Normal);
    disabled->setEnabled(false);
    auto round = std::make_shared<RRoundColorButton>(Rect(196, 420, 112, 40), Color::white(),
                                                     palette::accent);
    round->setTitle("加入药箱", ControlState::Normal);
    // Each button is upcast to View so the initializer list has a single element type.
    for (auto& b :
         {std::static_pointer_cast<View>(enabled), std::static_pointer_cast<View>(disabled),
          std::static_pointer_cast<View>(round)})
        window->addSubview(b);
    // The left half is rendered at scale 2 before the second window is made key.
    auto left = view_renderer::renderWindow(*window, 2);
    ASSERT_TRUE(left);

    // ---- Right: the picker sheet over a screen --------------------------------------------
    auto sheetWindow = std::make_shared<Window>(window->bounds());
    sheetWindow->setBackgroundColor(Color::white());
    sheetWindow->makeKeyAndVisible();
    sheetWindow->addSubview(caption("ALSelectView with a date picker", 24));
    auto picker = std::make_shared<DatePicker>();
    picker->setDatePickerMode(DatePickerMode::Date);
    picker->setDate(Date::now());
    // Both sheet callbacks are no-ops.
    auto sheet = std::make_shared<ALSelectView>(
        picker, [] {}, [] {});
    sheet->show();
    sheetWindow->layoutIfNeeded();
    auto right = view_renderer::renderWindow(*sheetWindow, 2);
    ASSERT_TRUE(right);

    // Puts the two renders side by side; each is 320 points at scale 2, which is 640 pixels.
    auto gallery = besideEachOther(*left, *right);
    // The picture in docs/ is only rewritten on request (TARVIO_UPDATE_DOCS=1), so a test run
    // never changes the source tree.
    const std::string path =
        std::getenv("TARVIO_UPDATE_DOCS")
            ? std::string(TARVIO_SOURCE_DIR) + "/docs/widgets-gallery-tables.png"
            : testing_support::makeTempDir("gallery") + "/widgets-gallery-tables.png";
    // The combined image is written at its own scale, which it took from the left render.
    ASSERT_TRUE(gallery->writePNG(path));
    EXPECT_TRUE(std::filesystem::exists(path));
    // 1280 is the two 640-pixel halves added together.
    EXPECT_EQ(gallery->pixelWidth(), 1280);
    // Gives key status back to the fixture's own window.
    window->makeKeyAndVisible();
}
