/*
 * Checks the colour buttons, which paint their layer background from the state colours passed in,
 * and the button_block helpers that keep one callback per button. RColorButton recolours only when
 * setEnabled is called. A selection set before that call picks the selected colour, and disabling
 * picks the disabled one. RRoundColorButton adds a 4-point corner to its two-colour form.
 * button_block keeps only the latest callback, for every event it was registered with.
 */
#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "style/Palette.h"
#include "widgets/ButtonBlock.h"
#include "widgets/RColorButton.h"
#include "widgets/RRoundColorButton.h"

using namespace plat;
using widgettest::WidgetTest;

namespace {
constexpr Color kRed = Color::rgb(233, 80, 63);
constexpr Color kGrey = Color::rgb(170, 170, 170);
constexpr Color kBlue = Color::rgb(0, 0, 255);
}  // namespace

TEST(RColorButtonTest, TheDeleteButtonOfTheListsFollowsEnabled) {
    // The colours are normal, selected and disabled, in that order. Here normal and selected are
    // both red.
    RColorButton b(Rect(240, 0, 80, 40), kRed, kRed, kGrey);
    EXPECT_EQ(b.layer().backgroundColor(), kRed);
    EXPECT_DOUBLE_EQ(b.layer().borderWidth(), 1);
    EXPECT_EQ(b.layer().borderColor(), Color::white());
    b.setEnabled(false);
    EXPECT_EQ(b.layer().backgroundColor(), kGrey);
    EXPECT_FALSE(b.isEnabled());
    b.setSelected(true);  // selection never changes this look
    EXPECT_EQ(b.layer().backgroundColor(), kGrey);
    b.setEnabled(true);
    EXPECT_EQ(b.layer().backgroundColor(), kRed);
}

TEST(RColorButtonTest, ColourPerState) {
    struct Case {
        bool selectedBeforeEnabling;
        bool enabled;
        Color expected;
    };
    const Case cases[] = {
        {false, true, kRed},    // normal
        {true, true, kBlue},    // selected, then enabled: the selected colour
        {false, false, kGrey},  // disabled
        {true, false, kGrey},   // disabled wins over selected
    };
    for (const auto& c : cases) {
        RColorButton b(Rect(0, 0, 80, 40), kRed, kBlue, kGrey);
        b.setSelected(c.selectedBeforeEnabling);
        EXPECT_EQ(b.layer().backgroundColor(), kRed);  // selecting alone does not recolour
        b.setEnabled(c.enabled);
        EXPECT_EQ(b.layer().backgroundColor(), c.expected) << c.selectedBeforeEnabling << c.enabled;
    }
}

TEST(RColorButtonTest, ThreeColourFormUsesTheStandardGreyAndPlainFormHasNoFill) {
    // The two-colour form falls back to palette::disabledButton when disabled. The form made
    // without colours keeps a clear layer in both states.
    RColorButton three(Rect(0, 0, 80, 40), kRed, kBlue);
    three.setEnabled(false);
    EXPECT_EQ(three.layer().backgroundColor(), palette::disabledButton);

    RColorButton plain(Rect(0, 0, 80, 40));
    plain.setEnabled(false);
    EXPECT_TRUE(plain.layer().backgroundColor().isClear());
    plain.setEnabled(true);
    EXPECT_TRUE(plain.layer().backgroundColor().isClear());
}

TEST(RRoundColorButtonTest, RoundedTwoColourButtonWithItsTitleStyle) {
    RRoundColorButton b(Rect(0, 0, 120, 36), kRed, kBlue);
    EXPECT_EQ(b.layer().backgroundColor(), kRed);
    EXPECT_DOUBLE_EQ(b.layer().cornerRadius(), 4);
    EXPECT_DOUBLE_EQ(b.layer().borderWidth(), 1);
    EXPECT_EQ(b.layer().borderColor(), Color::white());
    EXPECT_DOUBLE_EQ(b.titleLabel().font().pointSize, 16);
    EXPECT_EQ(b.titleColorForState(ControlState::Normal), Color::rgb(95, 100, 110));
    b.setSelected(true);
    // The layer shows the first colour passed, kBlue, while the button is selected.
    b.setBtnBackgroundColor(kBlue, kRed);
    EXPECT_EQ(b.layer().backgroundColor(), kBlue);

    // Made without colours, the button gets no corner radius.
    RRoundColorButton plain(Rect(0, 0, 10, 10));
    EXPECT_DOUBLE_EQ(plain.layer().cornerRadius(), 0);
}

class ButtonBlockTest : public WidgetTest {};

TEST_F(ButtonBlockTest, TheLatestCallbackRunsForEveryRegisteredEvent) {
    auto b = std::make_shared<Button>(Rect(10, 10, 50, 50));
    window->addSubview(b);
    int first = 0, second = 0;
    // The second registration replaces the first callback for TouchDown too. The tap's two events
    // each run only the second one: second ends at 2 and first stays 0.
    button_block::handleControlEvent(*b, ControlEvent::TouchDown, [&] { ++first; });
    button_block::handleControlEvent(*b, ControlEvent::TouchUpInside | ControlEvent::TouchDown,
                                     [&] { ++second; });
    EXPECT_TRUE(tapView(*b));  // touch-down and touch-up-inside
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
}

TEST_F(ButtonBlockTest, AButtonWithoutCallbackIgnoresTheAction) {
    auto b = std::make_shared<Button>(Rect(10, 10, 50, 50));
    button_block::callActionBlock(*b);  // nothing stored: nothing happens
    int runs = 0;
    {
        // This button and its stored callback are destroyed before later is made.
        auto gone = std::make_shared<Button>(Rect());
        button_block::handleControlEvent(*gone, ControlEvent::TouchUpInside, [&] { ++runs; });
    }
    // A later button never inherits a callback of one that is gone.
    auto later = std::make_shared<Button>(Rect());
    button_block::callActionBlock(*later);
    EXPECT_EQ(runs, 0);
}
