// Text-sized labels, the view factories, the image size extension, the search bar and the pixel
// reader (which never reads outside the image).
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextMeasurer.h"
#include "style/Palette.h"
#include "widgets/ImageFrameCategory.h"
#include "widgets/RUILabel.h"
#include "widgets/ZXUIHelper.h"

using namespace plat;
using widgettest::rectNear;

namespace {
class LabelFactoryTest : public widgettest::WidgetTest {};

// Builds an image from row-major ARGB pixels; the scale defaults to 1.
std::shared_ptr<const Image> pixels(int w, int h, std::vector<std::uint32_t> argb,
                                    double scale = 1) {
    return Image::fromPixels(w, h, std::move(argb), scale);
}
}  // namespace

// The frame passed in is ignored: the label takes its single-line text size and sits at 0,0, even
// with empty text.
TEST_F(LabelFactoryTest, RUILabelTakesItsTextSizeAtTheOrigin) {
    const Font font = Font::systemFont(14);
    auto label = std::make_shared<RUILabel>(Rect(50, 60, 200, 40), "abc", font, palette::bodyText);
    const Size s = TextMeasurer::singleLineSize("abc", font);
    EXPECT_TRUE(rectNear(label->frame(), Rect(0, 0, s.width, s.height)));
    EXPECT_EQ(label->text(), "abc");
    EXPECT_EQ(label->textColor(), palette::bodyText);
    EXPECT_EQ(label->backgroundColor(), Color::clear());
    auto empty = std::make_shared<RUILabel>(Rect(), "", font, palette::bodyText);
    EXPECT_EQ(empty->frame().origin, (Point{0, 0}));
}

// The frame form keeps the frame it is given, the text form sizes itself to one line of text, and
// neither adds the label to a superview.
TEST_F(LabelFactoryTest, LabelFactoriesLeaveTheLabelUnattached) {
    const Font font = Font::systemFont(16);
    auto a = ZXUIHelper::addUILabelWithFrame(Rect(5, 6, 100, 20), "一", Color::black(),
                                             TextAlignment::Center, font);
    auto b = ZXUIHelper::addUILabelWithText("暂无历史记录", palette::secondaryText,
                                            TextAlignment::Left, font);
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(a->frame(), Rect(5, 6, 100, 20));
    EXPECT_EQ(a->textAlignment(), TextAlignment::Center);
    EXPECT_EQ(b->frame().size, TextMeasurer::singleLineSize("暂无历史记录", font));
}

// A wrapped label has numberOfLines 0, a width of at most 200, and a height close to its line
// count times the height of one line.
TEST_F(LabelFactoryTest, WrappedLabelIsAsHighAsItsLines) {
    const Font font = Font::systemFont(14);
    const std::string text =
        "温馨提示：您现在扫描的是商品条码，如扫描20位“中国药品电子监管码”，将可能获得药品更详细信息"
        ".";
    auto one =
        ZXUIHelper::createUILabelWithText("短", palette::bodyText, TextAlignment::Left, font, 200);
    auto several =
        ZXUIHelper::createUILabelWithText(text, palette::bodyText, TextAlignment::Left, font, 200);
    EXPECT_EQ(several->numberOfLines(), 0);
    EXPECT_LE(several->width(), 200);
    EXPECT_EQ(several->frame().origin, (Point{0, 0}));
    TextLayoutOptions o;
    o.font = font;
    o.maxWidth = 200;
    o.numberOfLines = 0;
    o.lineBreak = LineBreakMode::WordWrap;
    const int lines = TextMeasurer::lineCount(text, o);
    ASSERT_GE(lines, 3);
    EXPECT_NEAR(several->height(), lines * one->height(), lines);  // one line rounds up
    // The label draws all of it in its frame.
    EXPECT_EQ(several->sizeThatFits(Size{200, 0}).height, several->height());
}

TEST_F(LabelFactoryTest, ImageViewAndButtonFactoriesAddToTheTarget) {
    auto target = std::make_shared<View>(Rect(0, 0, 200, 200));
    // 20 by 10 pixels at scale 2 is 10 by 5 points, and 200 values fill all of them.
    auto img = pixels(20, 10, std::vector<std::uint32_t>(200, 0xFF00FF00), 2);
    auto a = ZXUIHelper::addUIImageViewWithImage(img, Rect(1, 2, 3, 4), target.get());
    auto b = ZXUIHelper::addUIImageViewWithImage(img, Size{10, 6}, Point{50, 50}, target.get());
    auto c = ZXUIHelper::addUIImageViewWithImage(img, Size{10, 6}, Point{50, 50}, Point{0, 0},
                                                 target.get());
    EXPECT_EQ(a->frame(), Rect(1, 2, 3, 4));
    // The size-and-point form centres the view on the point: 50 - 10/2 = 45 and 50 - 6/2 = 47.
    EXPECT_EQ(b->frame(), Rect(45, 47, 10, 6));
    // The form with a second point sets the layer's anchor point from it.
    EXPECT_EQ(c->layer().anchorPoint(), (Point{0, 0}));
    EXPECT_EQ(target->subviews().size(), 3u);
    // Without a title the image becomes the foreground Normal image. The titled form sets it as
    // the background instead, with the title and font, and adds the button to the target.
    auto fg =
        ZXUIHelper::addUIButtonWithNormalImage(img, nullptr, Rect(0, 0, 40, 20), target.get());
    EXPECT_EQ(fg->imageForState(ControlState::Normal), img);
    auto bg = ZXUIHelper::addUIButtonWithNormalImage(img, nullptr, Rect(0, 0, 40, 20), "药品信息",
                                                     Font::systemFont(14), target.get());
    EXPECT_EQ(bg->backgroundImageForState(ControlState::Normal), img);
    EXPECT_EQ(bg->currentTitle(), "药品信息");
    EXPECT_EQ(bg->titleLabel().font(), Font::systemFont(14));
    EXPECT_EQ(bg->superview(), target.get());
}

TEST_F(LabelFactoryTest, ImageSizeIsReadNotWritten) {
    // 40 by 30 pixels at scale 2 reads as 20 by 15 points. The setters leave the image unchanged,
    // and a null image reads as 0.
    auto img = pixels(40, 30, std::vector<std::uint32_t>(1200, 0xFFFFFFFF), 2);
    EXPECT_DOUBLE_EQ(image_frame::width(img), 20);
    EXPECT_DOUBLE_EQ(image_frame::height(img), 15);
    image_frame::setWidth(img, 99);
    image_frame::setHeight(img, 99);
    EXPECT_DOUBLE_EQ(image_frame::width(img), 20);
    EXPECT_DOUBLE_EQ(image_frame::height(nullptr), 0);
}

TEST_F(LabelFactoryTest, PixelReaderRoundsAndChecksItsBounds) {
    auto one = pixels(1, 1, {0xFF112233});
    // Coordinates are rounded to the nearest pixel, so 0.4, 0.4 reads pixel 0, 0.
    auto c = ZXUIHelper::getPixelColorAtLocation(Point{0.4, 0.4}, one);
    ASSERT_TRUE(c);
    EXPECT_EQ(*c, Color::rgb(0x11, 0x22, 0x33, 1));
    // 2 x 2: red, green / blue, half-transparent white (premultiplied, as the context holds it).
    auto four = pixels(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF});
    // 0.6 rounds to x=1, which is green; 0.49, 1.4 rounds to 0, 1, which is blue.
    EXPECT_EQ(*ZXUIHelper::getPixelColorAtLocation(Point{0.6, 0}, four), Color::rgb(0, 255, 0));
    EXPECT_EQ(*ZXUIHelper::getPixelColorAtLocation(Point{0.49, 1.4}, four), Color::rgb(0, 0, 255));
    // The last pixel's premultiplied 0x80 alpha gives r=128 and an alpha of 128/255.
    const auto half = *ZXUIHelper::getPixelColorAtLocation(Point{1, 1}, four);
    EXPECT_EQ(half.r, 128);
    EXPECT_FLOAT_EQ(float(half.a), 128.0f / 255.0f);
    // After rounding, -0.6 becomes -1 and 1.5 becomes 2, both outside the 2 by 2 image. -0.4
    // rounds to 0, which is why the point checked after the loop is inside.
    for (Point p : {Point{-0.6, 0}, Point{1.5, 0}, Point{0, 2}, Point{100, 100}, Point{0, -1}})
        EXPECT_FALSE(ZXUIHelper::getPixelColorAtLocation(p, four)) << p.x << "," << p.y;
    EXPECT_TRUE(ZXUIHelper::getPixelColorAtLocation(Point{-0.4, 1.4}, four));
    EXPECT_FALSE(ZXUIHelper::getPixelColorAtLocation(Point{0, 0}, nullptr));
    auto ctx = ZXUIHelper::createARGBBitmapContextFromImage(four);
    ASSERT_TRUE(ctx);
    // ARGB uses 4 bytes per pixel: 2 pixels make 8 bytes per row, and 2 rows make 16 bytes.
    EXPECT_EQ(ctx->bytesPerRow, 8u);
    EXPECT_EQ(ctx->data.size(), 16u);
}

TEST_F(LabelFactoryTest, SearchBarHasNoBackgroundNorClearButton) {
    auto icon = pixels(20, 20, std::vector<std::uint32_t>(400, 0xFF336699), 2);
    // With an icon the bar shows a bookmark button using it, hides the cancel button, has no
    // background view and never shows a clear button. With a null icon there is no bookmark
    // button.
    auto bar = ZXUIHelper::commSearchBarWithFrame(Rect(0, 0, 300, 44), icon);
    EXPECT_EQ(bar->frame(), Rect(0, 0, 300, 44));
    EXPECT_TRUE(bar->isTranslucent());
    EXPECT_EQ(bar->tintColor(), palette::secondaryText);
    EXPECT_EQ(bar->placeholder(), "");
    EXPECT_FALSE(bar->showsCancelButton());
    EXPECT_TRUE(bar->showsBookmarkButton());
    EXPECT_EQ(bar->imageForSearchBarIcon(SearchBarIcon::Bookmark, ControlState::Normal), icon);
    for (const auto& v : bar->contentView().subviews())
        EXPECT_EQ(dynamic_cast<SearchBarBackground*>(v.get()), nullptr);
    EXPECT_EQ(bar->searchField().clearButtonMode(), TextFieldViewMode::Never);
    auto plain = ZXUIHelper::commSearchBarWithFrame(Rect(0, 0, 300, 44), nullptr);
    EXPECT_FALSE(plain->showsBookmarkButton());
    // It still searches: typing goes into its field.
    window->addSubview(bar);
    ASSERT_TRUE(bar->becomeFirstResponder());
    window->sendText("6901234000016");
    EXPECT_EQ(bar->text(), "6901234000016");
}
