// The drawing of view trees compared with reference images (reference/*.png), so a change in
// how anything is drawn shows up as a failing test with the new image beside the old.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "platform/core/Clock.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/platform/TestColors.h"
#include "tests/platform/render/ImageCompare.h"

using namespace plat;

namespace {

std::shared_ptr<const Image> drawTree(View& root, double scale = 2) {
    Canvas canvas(root.bounds().size, scale);
    canvas.clear(Color::white());
    root.layoutIfNeeded();
    view_renderer::drawView(canvas.context(), root);
    return canvas.makeImage();
}

std::shared_ptr<Label> label(View& parent, const Rect& frame, const std::string& text,
                             const Font& font, const Color& color = test_colors::ink) {
    auto l = std::make_shared<Label>(frame);
    l->setText(text);
    l->setFont(font);
    l->setTextColor(color);
    parent.addSubview(l);
    return l;
}

// Checkerboard-ish image with a distinct frame, to see nine-slice corners.
std::shared_ptr<const Image> framedImage(int w, int h, double scale) {
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            bool corner = (x < 6 || x >= w - 6) && (y < 6 || y >= h - 6);
            px[size_t(y) * w + x] = corner ? 0xffe65046 : edge ? 0xff39babf : 0xfff2f2f2;
        }
    }
    return Image::fromPixels(w, h, std::move(px), scale);
}

#define EXPECT_MATCHES_REFERENCE(image, name)                         \
    do {                                                              \
        auto result_ = render_test::matchReference(*(image), name);   \
        EXPECT_TRUE(result_.same) << name << ": " << result_.message; \
    } while (0)

TEST(ReferenceImage, Text) {
    View root(Rect(0, 0, 320, 260));
    root.setBackgroundColor(Color::white());
    label(root, Rect(10, 8, 300, 24), "药品查询 Tarvio 123", Font::systemFont(17));
    auto bold =
        label(root, Rect(10, 36, 300, 28), "查询结果", Font::boldSystemFont(22), test_colors::teal);
    bold->setTextAlignment(TextAlignment::Center);
    auto right =
        label(root, Rect(10, 68, 300, 18), "右对齐的小字", Font::systemFont(12), test_colors::grey);
    right->setTextAlignment(TextAlignment::Right);
    auto wrapped =
        label(root, Rect(10, 92, 300, 70),
              "扫描药品包装上的监管码，即可查询药品的真伪、生产企业、批号和有效期等信息。",
              Font::systemFont(15));
    wrapped->setNumberOfLines(0);
    wrapped->setLineSpacing(4);
    auto limited = label(root, Rect(10, 166, 150, 40),
                         "两行以内显示，超出的部分在第二行的末尾以省略号结束，不再继续显示。",
                         Font::systemFont(13));
    limited->setNumberOfLines(2);
    limited->setBackgroundColor(test_colors::pale);
    auto tail =
        label(root, Rect(170, 166, 140, 20), "单行文字过长时在末尾截断显示", Font::systemFont(14));
    tail->setLineBreakMode(LineBreakMode::TruncateTail);
    auto shrink =
        label(root, Rect(170, 190, 140, 20), "自动缩小字号以适应宽度的文字", Font::systemFont(16));
    shrink->setAdjustsFontSizeToFitWidth(true);
    shrink->setMinimumScaleFactor(0.5);
    label(root, Rect(10, 214, 300, 40), "第一行\n第二行", Font::boldSystemFont(14))
        ->setNumberOfLines(0);
    EXPECT_MATCHES_REFERENCE(drawTree(root), "text");
}

// Text is drawn as written: bold is bold, emoji and symbols draw in the fallback faces instead
// of boxes, and a letter run longer than the line breaks without a hyphen being put into it.
TEST(ReferenceImage, TextAsWritten) {
    View root(Rect(0, 0, 320, 210));
    root.setBackgroundColor(Color::white());
    label(root, Rect(10, 6, 145, 24), "药箱 Tarvio", Font::systemFont(18));
    label(root, Rect(165, 6, 145, 24), "药箱 Tarvio", Font::boldSystemFont(18));
    label(root, Rect(10, 34, 300, 24), "提醒😀💊❤️👍 ★☎✓→€ Ωж",
          Font::systemFont(17));
    auto run = label(root, Rect(10, 62, 300, 80), std::string(120, 'A'), Font::systemFont(14));
    run->setNumberOfLines(0);
    run->setBackgroundColor(test_colors::pale);
    label(root, Rect(10, 150, 300, 56), "批号 AB12CD34EF56GH78IJ90KL12MN34OP56QR78ST90UV",
          Font::systemFont(14))
        ->setNumberOfLines(0);
    EXPECT_MATCHES_REFERENCE(drawTree(root), "text-as-written");
}

// A scroll view resting at a fractional offset draws its content on whole device pixels: two
// touching views of one colour leave no lighter line where they meet.
TEST(ViewRenderer, ContentAtAFractionalScrollOffsetHasNoSeams) {
    const Color teal = test_colors::teal;
    for (double offset : {0.1, 0.25, 0.3, 0.75}) {
        SCOPED_TRACE(offset);
        View root(Rect(0, 0, 120, 40));
        root.setBackgroundColor(Color::white());
        auto scroll = std::make_shared<ScrollView>(Rect(0, 0, 120, 40));
        scroll->setContentSize({240, 80});
        root.addSubview(scroll);
        for (double x : {10.0, 60.0}) {
            auto half = std::make_shared<View>(Rect(x, 10, 50, 20));
            half->setBackgroundColor(teal);
            scroll->addSubview(half);
        }
        scroll->setContentOffset({offset, offset});
        auto image = drawTree(root);
        int seams = 0;
        for (int y = 22; y < 58; ++y)
            for (int x = 22; x < 218; ++x)
                if (*image->pixelAt(x, y) != 0xff39babfu) ++seams;
        EXPECT_EQ(seams, 0);
    }
}

// Rows of one colour each, the table's separators between them.
class StripedRows : public TableViewDataSource {
  public:
    static constexpr Color kEven = Color::rgb(57, 186, 191), kOdd = Color::rgb(230, 80, 70);
    std::int64_t numberOfRows(TableView&, std::int64_t) override { return 40; }
    std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath& path) override {
        auto cell = std::make_shared<TableViewCell>();
        cell->setBackgroundColor(path.row % 2 ? kOdd : kEven);
        return cell;
    }
};

// At a fractional scale (the desktop window's 1.75 pixels a point) a table's rows are drawn on
// whole pixels, each from where the one before it ends, and each separator is one crisp pixel
// row at its row's foot; the rows' frames stay in points.
TEST(ViewRenderer, TableRowsAndSeparatorsLandOnWholePixels) {
    const Color separator = Color::rgb(200, 199, 204);
    auto argb = [](const Color& c) {
        return 0xff000000u | (std::uint32_t(std::lround(c.r)) << 16) |
               (std::uint32_t(std::lround(c.g)) << 8) | std::uint32_t(std::lround(c.b));
    };
    for (double scale : {1.75, 1.25, 1.5, 2.0}) {
        for (double rowHeight : {55.0, 65.0, 44.5}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", rows of " << rowHeight);
            StripedRows rows;
            View root(Rect(0, 0, 320, 480));
            auto table = std::make_shared<TableView>(root.bounds());
            table->setRowHeight(rowHeight);
            table->setDataSource(&rows);
            root.addSubview(table);
            auto image = drawTree(root, scale);
            const auto visible = table->indexPathsForVisibleRows();
            ASSERT_FALSE(visible.empty());
            for (const auto& path : visible) {
                const auto cell = table->cellForRow(path);
                EXPECT_EQ(cell->frame(), Rect(0, rowHeight * double(path.row), 320, rowHeight));
                const std::uint32_t colour =
                    argb(path.row % 2 ? StripedRows::kOdd : StripedRows::kEven);
                const int top = int(std::lround(rowHeight * double(path.row) * scale));
                const int bottom =
                    std::min(image->pixelHeight(),
                             int(std::lround(rowHeight * double(path.row + 1) * scale)));
                // Left of the separator's inset: the row's colour, whole, from its first pixel row
                // to its last.
                const int left = int(5 * scale), middle = int(100 * scale);
                for (int y = top; y < bottom; ++y)
                    ASSERT_EQ(*image->pixelAt(left, y), colour)
                        << "row " << path.row << ", y " << y;
                if (bottom == image->pixelHeight()) continue;  // its foot is off the picture
                // Under the separator: the row's colour down to one pixel row of the separator.
                for (int y = top; y < bottom - 1; ++y)
                    ASSERT_EQ(*image->pixelAt(middle, y), colour)
                        << "row " << path.row << ", y " << y;
                EXPECT_EQ(*image->pixelAt(middle, bottom - 1), argb(separator))
                    << "row " << path.row;
            }
        }
    }
}

TEST(ReferenceImage, LayersBordersCornersShadowsAlpha) {
    View root(Rect(0, 0, 320, 240));
    root.setBackgroundColor(test_colors::pale);

    // A card with rounded corners and a shadow.
    auto card = std::make_shared<View>(Rect(16, 16, 130, 90));
    card->setBackgroundColor(Color::white());
    card->layer().setCornerRadius(10);
    card->layer().setShadowOpacity(0.4);
    card->layer().setShadowOffset({0, 3});
    card->layer().setShadowRadius(5);
    root.addSubview(card);

    // Rounded corners clipping a child that overflows them, with a border on top.
    auto clip = std::make_shared<View>(Rect(170, 16, 130, 90));
    clip->setBackgroundColor(Color::rgb(250, 220, 200));
    clip->setClipsToBounds(true);
    clip->layer().setCornerRadius(20);
    clip->layer().setBorderWidth(3);
    clip->layer().setBorderColor(Color::rgb(230, 80, 70));
    auto overflow = std::make_shared<View>(Rect(-20, 40, 200, 80));
    overflow->setBackgroundColor(test_colors::teal);
    clip->addSubview(overflow);
    root.addSubview(clip);

    // A half-transparent group: overlapping children must not show through each other.
    auto group = std::make_shared<View>(Rect(16, 124, 130, 100));
    group->setAlpha(0.5);
    auto a = std::make_shared<View>(Rect(0, 0, 80, 80));
    a->setBackgroundColor(Color::rgb(0, 0, 255));
    auto b = std::make_shared<View>(Rect(40, 20, 80, 80));
    b->setBackgroundColor(Color::rgb(255, 0, 0));
    group->addSubview(a);
    group->addSubview(b);
    root.addSubview(group);

    // Hairline rules as sublayers and a hidden view that must not show.
    auto rules = std::make_shared<View>(Rect(170, 124, 130, 100));
    rules->setBackgroundColor(Color::white());
    for (int i = 1; i < 5; ++i) {
        auto rule = Layer::create();
        rule->setFrame(Rect(10, i * 20, 110, 0.5));
        rule->setBackgroundColor(Color::rgb(120, 120, 120));
        rules->layer().addSublayer(rule);
    }
    auto dot = Layer::create();
    dot->setFrame(Rect(100, 6, 20, 20));
    dot->setBackgroundColor(test_colors::teal);
    dot->setCornerRadius(10);
    rules->layer().addSublayer(dot);
    auto hidden = std::make_shared<View>(Rect(0, 0, 130, 100));
    hidden->setBackgroundColor(Color::black());
    hidden->setHidden(true);
    rules->addSubview(hidden);
    root.addSubview(rules);

    EXPECT_MATCHES_REFERENCE(drawTree(root), "layers");
}

// Shadows follow what a layer shows: a see-through field with only a border casts the shadow of
// the border (and its text), not of a filled rectangle.
TEST(ReferenceImage, ShadowsFollowTheContent) {
    View root(Rect(0, 0, 320, 120));
    root.setBackgroundColor(Color::white());
    auto field = std::make_shared<View>(Rect(16, 16, 180, 40));
    field->layer().setBorderWidth(0.8);
    field->layer().setBorderColor(Color::rgb(25, 25, 25, 0.2));
    field->layer().setCornerRadius(5);
    field->layer().setShadowOpacity(1);
    field->layer().setShadowColor(Color::rgb(255, 0, 0));
    field->layer().setShadowOffset({1, 1});
    root.addSubview(field);
    label(*field, Rect(8, 0, 160, 40), "请输入条形码数字", Font::systemFont(16));
    auto card = std::make_shared<View>(Rect(216, 16, 88, 88));
    card->setBackgroundColor(test_colors::teal);
    card->layer().setCornerRadius(44);
    card->layer().setShadowOpacity(0.5);
    card->layer().setShadowOffset({0, 4});
    card->layer().setShadowRadius(6);
    root.addSubview(card);
    auto rule = Layer::create();
    rule->setFrame(Rect(16, 80, 180, 2));
    rule->setBackgroundColor(Color::black());
    rule->setShadowOpacity(0.8);
    rule->setShadowOffset({0, 3});
    rule->setShadowRadius(2);
    root.layer().addSublayer(rule);
    EXPECT_MATCHES_REFERENCE(drawTree(root), "shadows");
}

TEST(ReferenceImage, ImagesNineSliceAndContentModes) {
    View root(Rect(0, 0, 320, 200));
    root.setBackgroundColor(Color::white());
    auto framed = framedImage(24, 24, 2);  // 12 x 12 points
    // Nine-slice: corners keep their size, edges and middle stretch.
    auto stretched = std::make_shared<ImageView>(Rect(10, 10, 180, 60));
    stretched->setImage(framed->resizableImage(EdgeInsets{4, 4, 4, 4}));
    root.addSubview(stretched);
    auto old = std::make_shared<ImageView>(Rect(200, 10, 110, 40));
    old->setImage(framed->stretchableImage(5, 5));
    root.addSubview(old);
    // The plain image scaled to fill, aspect-fit and centred.
    auto fill = std::make_shared<ImageView>(Rect(10, 90, 90, 50));
    fill->setImage(framed);
    root.addSubview(fill);
    auto fit = std::make_shared<ImageView>(Rect(115, 90, 90, 50));
    fit->setImage(framed);
    fit->setContentMode(ContentMode::ScaleAspectFit);
    fit->setBackgroundColor(test_colors::pale);
    root.addSubview(fit);
    auto centre = std::make_shared<ImageView>(Rect(220, 90, 90, 50));
    centre->setImage(framed);
    centre->setContentMode(ContentMode::Center);
    centre->setBackgroundColor(test_colors::pale);
    root.addSubview(centre);
    // A see-through image view.
    auto faded = std::make_shared<ImageView>(Rect(10, 150, 300, 40));
    faded->setImage(framed->resizableImage(EdgeInsets{4, 4, 4, 4}));
    faded->setAlpha(0.4);
    root.addSubview(faded);
    EXPECT_MATCHES_REFERENCE(drawTree(root), "images");
}

TEST(ReferenceImage, WindowWithStatusBarAndOverlay) {
    // 2026-03-01 09:41 in Shanghai: the status bar shows the clock.
    Clock::setManual(1772329260);
    StatusBar::shared().setHidden(false);
    StatusBar::shared().setStyle(StatusBarStyle::Default);
    Window window(Rect(0, 0, 320, 568));
    auto controller = std::make_shared<ViewController>();
    window.setRootViewController(controller);
    auto root = controller->view();
    root->setBackgroundColor(Color::white());
    label(*root, Rect(0, 40, 320, 30), "窗口标题", Font::boldSystemFont(18))
        ->setTextAlignment(TextAlignment::Center);
    auto toast = std::make_shared<View>(Rect(60, 400, 200, 44));
    toast->setBackgroundColor(Color::black(0.75));
    toast->layer().setCornerRadius(6);
    auto text = std::make_shared<Label>(Rect(0, 0, 200, 44));
    text->setText("已加入药箱");
    text->setTextColor(Color::white());
    text->setTextAlignment(TextAlignment::Center);
    toast->addSubview(text);
    window.overlay().addSubview(toast);
    auto image = view_renderer::renderWindow(window, 2);
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 1136);
    EXPECT_MATCHES_REFERENCE(image, "window");
    Clock::setReal();
}

TEST(ImageCompare, ToleratesSmallDifferencesOnly) {
    auto base = Image::fromPixels(10, 10, std::vector<uint32_t>(100, 0xff808080));
    std::vector<uint32_t> px(100, 0xff808080);
    px[5] = 0xff848080;  // within the channel tolerance
    EXPECT_TRUE(render_test::compareImages(*Image::fromPixels(10, 10, px), *base).same);
    px[6] = 0xffff0000;  // one pixel in a hundred: too many
    auto result = render_test::compareImages(*Image::fromPixels(10, 10, px), *base);
    EXPECT_FALSE(result.same);
    EXPECT_NE(result.message.find("1 of 100"), std::string::npos) << result.message;
    EXPECT_FALSE(
        render_test::compareImages(*Image::fromPixels(5, 10, std::vector<uint32_t>(50)), *base)
            .same);
}

}  // namespace
