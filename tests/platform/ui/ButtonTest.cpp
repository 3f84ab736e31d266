/*
 * Tests Button's per-state values, layout and pressed look. Titles, colours and images are stored
 * per ControlState; a state with no value of its own shows the Normal one, and the current values
 * are pushed into the titleLabel and imageView subviews. Layout centres image and title as a pair,
 * shifted by edge insets and content alignment. A TabItem subclass drops the pressed look and uses
 * insets to stack the image over the title, and the last test checks how pictures are dimmed while
 * pressed.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/Button.h"
#include "tests/platform/TestColors.h"

using namespace plat;
using uitest::solidImage;
using uitest::UiTest;

TEST(ButtonState, StatesWithoutTheirOwnValueFallBackToNormal) {
    Button b(Rect(0, 0, 80, 40));
    auto normal = solidImage(20, 20), selected = solidImage(20, 20), bg = solidImage(10, 10);
    b.setTitle("正常", ControlState::Normal);
    b.setTitle("选中", ControlState::Selected);
    b.setTitleColor(test_colors::ink, ControlState::Normal);
    b.setTitleColor(test_colors::teal, ControlState::Selected);
    b.setImage(normal, ControlState::Normal);
    b.setImage(selected, ControlState::Selected);
    b.setBackgroundImage(bg, ControlState::Normal);

    struct Case {
        bool selected, highlighted, enabled;
        const char* title;
        Color color;
        std::shared_ptr<const Image> image;
    };
    // Only Normal and Selected have values, so highlighted alone and disabled fall back to Normal;
    // the background exists only for Normal, so every case shows it.
    const Case cases[] = {
        {false, false, true, "正常", test_colors::ink, normal},
        {true, false, true, "选中", test_colors::teal, selected},
        {false, true, true, "正常", test_colors::ink, normal},
        // Selected and highlighted together has no value of its own: the normal one shows.
        {true, true, true, "正常", test_colors::ink, normal},
        {false, false, false, "正常", test_colors::ink, normal},
    };
    for (const auto& c : cases) {
        b.setEnabled(c.enabled);
        b.setSelected(c.selected);
        b.setHighlighted(c.highlighted);
        EXPECT_EQ(b.currentTitle(), c.title);
        EXPECT_EQ(b.currentTitleColor(), c.color);
        EXPECT_EQ(b.currentImage(), c.image);
        EXPECT_EQ(b.currentBackgroundImage(), bg);
        EXPECT_EQ(b.titleLabel().text(), c.title);
        EXPECT_EQ(b.titleLabel().textColor(), c.color);
        EXPECT_EQ(b.imageView().image(), c.image);
        EXPECT_EQ(b.accessibleText(), c.title);
    }
    b.setEnabled(true);
    b.setSelected(true);
    b.setHighlighted(true);
    // A value set for the exact Selected | Highlighted combination is used once it exists.
    b.setTitle("按下", ControlState::Selected | ControlState::Highlighted);
    EXPECT_EQ(b.currentTitle(), "按下");
}

TEST(ButtonState, CustomButtonDefaultsAndEmptyParts) {
    Button b(Rect(0, 0, 80, 40));
    EXPECT_EQ(b.currentTitleColor(), Color::white());
    EXPECT_EQ(b.titleLabel().font(), Font::systemFont(15));
    // Label and image view stay hidden until they have content, and an empty title keeps the label
    // hidden.
    EXPECT_TRUE(b.titleLabel().isHidden());
    EXPECT_TRUE(b.imageView().isHidden());
    b.setTitle("", ControlState::Normal);
    EXPECT_TRUE(b.titleLabel().isHidden());
    // Image view and title label are real subviews.
    ASSERT_EQ(b.subviews().size(), 2u);
}

TEST(ButtonLayout, ImageLeftOfTitleCentredAsAPair) {
    Button b(Rect(0, 0, 200, 50));
    b.setImage(solidImage(20, 20), ControlState::Normal);
    b.setTitle("保存", ControlState::Normal);
    b.layoutIfNeeded();
    const Size t = TextMeasurer::singleLineSize("保存", Font::systemFont(15));
    // The pair is 20 plus the title width wide within 200 points, so it starts at half the
    // remainder; the 20-point image sits at y (50 - 20) / 2 = 15.
    const double start = (200 - 20 - t.width) / 2;
    EXPECT_TRUE(uitest::rectNear(b.imageView().frame(), Rect(start, 15, 20, 20)));
    EXPECT_TRUE(uitest::rectNear(b.titleLabel().frame(),
                                 Rect(start + 20, (50 - t.height) / 2, t.width, t.height)));

    // Insets move an element by half their difference.
    b.setImageEdgeInsets({0, 10, 0, 0});
    // A left inset of 10 moves the image right by 5; a top inset of 6 moves the title down by 3.
    b.setTitleEdgeInsets({6, 0, 0, 0});
    b.layoutIfNeeded();
    EXPECT_NEAR(b.imageView().x(), start + 5, 0.01);
    EXPECT_NEAR(b.titleLabel().y(), (50 - t.height) / 2 + 3, 0.01);

    // Content alignment left with content insets.
    b.setImageEdgeInsets({});
    b.setTitleEdgeInsets({});
    b.setContentEdgeInsets({0, 8, 0, 0});
    b.setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    b.layoutIfNeeded();
    // Left alignment puts the pair at the content inset: image at 8, title after the 20-point
    // image at 28.
    EXPECT_NEAR(b.imageView().x(), 8, 0.01);
    EXPECT_NEAR(b.titleLabel().x(), 28, 0.01);
}

TEST(ButtonLayout, LongTitleIsCutToTheContentWidth) {
    Button b(Rect(0, 0, 60, 44));
    b.setTitle("一个很长很长很长的标题文字", ControlState::Normal);
    b.layoutIfNeeded();
    // The label is narrowed to fit the 60-point width, with 0.001 allowed for rounding.
    EXPECT_GE(b.titleLabel().x(), 0);
    EXPECT_LE(b.titleLabel().right(), 60.001);
}

namespace {
// The tab button of the app's own tab bar: no pressed look, image over title.
class TabItem : public Button {
  public:
    using Button::Button;
    // A no-op highlight means the button never enters the pressed state.
    void setHighlighted(bool) override {}
    void layoutSubviews() override {
        Button::layoutSubviews();
        const double w = width();
        // On an 80-point button the side insets are 25 each, leaving a 30-point box; top 5 and
        // bottom 16 leave 49 - 21 = 28 points of height.
        setImageEdgeInsets({5, (w - 30) / 2, 16, (w - 30) / 2});
        setTitleEdgeInsets({35, -30, 2, 0});
    }
};
}  // namespace

TEST_F(UiTest, TabItemInsetsPutTheImageInACentredBoxOverTheTitle) {
    for (double iconSize : {30.0, 25.0, 40.0}) {
        auto item = std::make_shared<TabItem>(Rect(80, 519, 80, 49));
        item->setImage(solidImage(iconSize, iconSize), ControlState::Normal);
        item->setImage(solidImage(iconSize, iconSize, 0xFF00FF00), ControlState::Selected);
        item->setTitle("管家服务", ControlState::Normal);
        item->titleLabel().setFont(Font::systemFont(9));
        item->titleLabel().setTextAlignment(TextAlignment::Center);
        window->addSubview(item);
        window->layoutIfNeeded();

        // The image lies in the 30-point box from 5 below the top to 16 above the bottom.
        const Rect img = item->imageView().frame();
        // That box in the button's own coordinates: x 25 to 55, y 5 to 33.
        const Rect imageBox(25, 5, 30, 28);
        EXPECT_GE(img.x(), imageBox.x() - 0.01) << iconSize;
        EXPECT_LE(img.maxX(), imageBox.maxX() + 0.01) << iconSize;
        EXPECT_GE(img.y(), imageBox.y() - 0.01) << iconSize;
        EXPECT_LE(img.maxY(), imageBox.maxY() + 0.01) << iconSize;
        EXPECT_NEAR(img.midY(), imageBox.midY(), 0.01) << iconSize;

        // The title sits under it, centred on the button, between 35 from the top and 2 from
        // the bottom.
        const Rect title = item->titleLabel().frame();
        EXPECT_NEAR(title.midX(), img.midX(), 0.01) << iconSize;
        // Centring on x 40, half the 80-point width, is only checked for icons at least as wide as
        // the box.
        if (iconSize >= 30) {
            EXPECT_NEAR(img.midX(), 40, 0.01) << iconSize;
            EXPECT_NEAR(title.midX(), 40, 0.01) << iconSize;
        }
        EXPECT_GE(title.y(), 35 - 0.01) << iconSize;
        EXPECT_LE(title.maxY(), 49 - 2 + 0.01) << iconSize;
        EXPECT_GE(title.y(), img.maxY()) << iconSize;

        // No pressed look: touching it keeps it unhighlighted; selection changes the image.
        window->sendTouch(TouchPhase::Began, {120, 540});
        EXPECT_FALSE(item->isHighlighted());
        window->sendTouch(TouchPhase::Ended, {120, 540});
        item->setSelected(true);
        EXPECT_EQ(item->imageView().image(), item->imageForState(ControlState::Selected));
        // Removed so that the next iteration's item is the only one the touch can reach.
        item->removeFromSuperview();
    }
}

TEST(ButtonLook, PressedButtonDarkensPicturesWithoutPressedOnes) {
    Button b(Rect(0, 0, 40, 40));
    b.setImage(solidImage(20, 20, 0xFFFFFFFF), ControlState::Normal);
    b.setBackgroundImage(solidImage(40, 40, 0xFFFFFFFF), ControlState::Normal);
    b.layoutIfNeeded();
    EXPECT_FALSE(b.imageView().isDimmed());
    b.setHighlighted(true);
    EXPECT_TRUE(b.imageView().isDimmed());

    // Drawn: the background's white turns grey where pressed.
    auto pixelAtCentre = [&](Button& button) {
        Canvas canvas({40, 40}, 1);
        button.drawContent(canvas.context(), button.bounds());
        return *canvas.makeImage()->pixelAt(2, 2);
    };
    const std::uint32_t pressed = pixelAtCentre(b);
    // Pressing darkens the white background: the low byte drops under 200 while the top byte stays
    // 0xFF.
    EXPECT_LT(pressed & 0xFF, 200u);
    EXPECT_EQ(pressed >> 24, 0xFFu);

    // With pictures of its own for the pressed state nothing is darkened; nor with the flag off.
    b.setImage(solidImage(20, 20), ControlState::Highlighted);
    // Once pressed-state pictures exist they are drawn as given, so the pixel stays pure white.
    b.setBackgroundImage(solidImage(40, 40, 0xFFFFFFFF), ControlState::Highlighted);
    EXPECT_FALSE(b.imageView().isDimmed());
    EXPECT_EQ(pixelAtCentre(b), 0xFFFFFFFFu);
    b.setImage(nullptr, ControlState::Highlighted);
    // With setAdjustsImageWhenHighlighted(false) the image is not dimmed even without a
    // pressed-state image.
    b.setAdjustsImageWhenHighlighted(false);
    EXPECT_FALSE(b.imageView().isDimmed());
    b.setHighlighted(false);
    EXPECT_EQ(pixelAtCentre(b), 0xFFFFFFFFu);
}
