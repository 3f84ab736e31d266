/*
 * Tests the script parser and the ScriptDriver, which runs parsed steps against a live Window
 * holding a NavigationController whose root is Screen1. Each fixture builds that window fresh and
 * points the driver at it. Each test runs a script through run() and then checks two things: the
 * exit code (0 for success, 1 for a failed step) and either the screen's counters and views or the
 * driver's lastError(). The fixture resets the clock and the main run loop on both sides of each
 * test, because some steps switch to a manual clock or leave timers scheduled.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/driver/ScriptDriver.h"
#include "platform/driver/ScriptParser.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestSupport.h"

using namespace plat;

namespace {

TEST(ScriptParser, SplitsWordsAndQuotedTexts) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(
        script_parser::parse("# comment\n\n  tap \"确定 按钮\"\r\ntap 10 20.5\n"
                             "type \"say \\\"hi\\\" \\\\ done\"\nwait \"\" 3\n",
                             steps, error))
        << error;
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].line, 3);
    EXPECT_EQ(steps[0].name, "tap");
    EXPECT_EQ(steps[0].args, std::vector<std::string>{"确定 按钮"});
    // The source keeps the step as written but without its leading spaces and the trailing
    // carriage return of the CRLF ending.
    EXPECT_EQ(steps[0].source, "tap \"确定 按钮\"");
    EXPECT_EQ(steps[1].args, (std::vector<std::string>{"10", "20.5"}));
    // Inside quotes, backslash-quote gives a quote and a doubled backslash gives one backslash.
    EXPECT_EQ(steps[2].args, std::vector<std::string>{"say \"hi\" \\ done"});
    // An empty quoted text still counts as an argument, so this step has two.
    EXPECT_EQ(steps[3].args, (std::vector<std::string>{"", "3"}));
}

TEST(ScriptParser, ReportsTheLineOfASyntaxError) {
    std::vector<ScriptStep> steps;
    std::string error;
    // The three bad forms are an unclosed quote, text straight after a closing quote, and a quote
    // starting inside a word.
    for (const char* bad : {"tap \"open", "tap \"a\"b", "tap a\"b\""}) {
        EXPECT_FALSE(script_parser::parse(std::string("quit\n") + bad, steps, error)) << bad;
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
    }
}

// A text input stand-in: takes the keyboard when tapped.
class FakeField : public Label {
  public:
    using Label::Label;
    bool canBecomeFirstResponder() const override { return true; }
    // Takes the keyboard on touch end, so a tap by text is enough to make it the target of type
    // and key steps.
    void touchesEnded(const Touch&) override { becomeFirstResponder(); }
    void insertText(const std::string& t) override { setText(text() + t); }
    // Return is counted and then gives up the keyboard, so a second "key return" would find
    // nothing with the keyboard.
    void keyPressed(Key key) override {
        if (key == Key::Return) {
            returns++;
            resignFirstResponder();
        }
    }
    int returns = 0;
};

class Screen1 : public ViewController {
  public:
    void viewDidLoad() override {
        auto root = view();
        root->setBackgroundColor(Color::white());
        // The button's centre is (20 + 120/2, 100 + 44/2) = (80, 122), the point the coordinate
        // tap aims at.
        button = std::make_shared<Button>(Rect(20, 100, 120, 44));
        button->setTitle("确定", ControlState::Normal);
        button->addTarget(ControlEvent::TouchDown, [this](Control&) { ++downs; });
        button->addTarget(ControlEvent::TouchUpInside, [this](Control&) { ++ups; });
        root->addSubview(button);
        hiddenLabel = std::make_shared<Label>(Rect(20, 160, 200, 20));
        hiddenLabel->setText("看不见");
        // The label is hidden, so finding it by text fails until a test shows it.
        hiddenLabel->setHidden(true);
        root->addSubview(hiddenLabel);
        field = std::make_shared<FakeField>(Rect(20, 200, 200, 30));
        field->setText("输入框");
        field->setUserInteractionEnabled(true);  // labels ignore touches by default
        root->addSubview(field);
        // The list spans y 300 to 500 in the window, so the point (160, 400) lies inside it, while
        // y 50 lies outside.
        list = std::make_shared<ScrollView>(Rect(0, 300, 320, 200));
        auto row = std::make_shared<Label>(Rect(10, 10, 200, 30));
        row->setText("第一行");
        list->addSubview(row);
        // With 1000 points of content in a 200-point frame, the offset can range from 0 to 800.
        list->setContentSize({320, 1000});
        root->addSubview(list);
    }
    std::shared_ptr<Button> button;
    std::shared_ptr<Label> hiddenLabel;
    std::shared_ptr<FakeField> field;
    std::shared_ptr<ScrollView> list;
    int downs = 0, ups = 0;
};

class ScriptDriverTest : public testing::Test {
  protected:
    void SetUp() override {
        // Resets to the real clock, because wait timeouts are measured on it and the advance test
        // switches to a manual one.
        Clock::setReal();
        RunLoop::main().reset();
        screen = std::make_shared<Screen1>();
        nav = std::make_shared<NavigationController>(screen);
        window = std::make_shared<Window>(Rect(0, 0, 320, 568));
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        driver = std::make_unique<ScriptDriver>(*window);
        driver->registerStandardSteps();
        dir = testing_support::makeTempDir("driver");
    }
    void TearDown() override {
        Clock::setReal();
        RunLoop::main().reset();
    }
    // The file name passed here is what begins each error message, as in "test.txt:2: ...".
    int run(const std::string& script) { return driver->runScript(script, "test.txt"); }

    std::shared_ptr<Screen1> screen;
    std::shared_ptr<NavigationController> nav;
    std::shared_ptr<Window> window;
    std::unique_ptr<ScriptDriver> driver;
    std::string dir;
};

TEST_F(ScriptDriverTest, TapByTextIsARealTouchSequence) {
    // Each form of tap must send both TouchDown and TouchUpInside, so both counters reach 2.
    EXPECT_EQ(run("tap \"确定\"\ntap 80 122\n"), 0) << driver->lastError();
    EXPECT_EQ(screen->downs, 2);
    EXPECT_EQ(screen->ups, 2);
}

TEST_F(ScriptDriverTest, FailuresNameTheLineTheStepAndTheReason) {
    struct Case {
        std::string script;
        std::string expected;  // part of the message
    };
    // A point with x = 500 is outside the window, which is only 320 wide.
    const Case cases[] = {
        {"tap \"确定\"\ntap \"看不见\"\n",
         "test.txt:2: tap \"看不见\": no visible view shows \"看不见\""},
        {"tap 1 x\n", "test.txt:1: tap 1 x: not a number: x"},
        {"tap 1 2 3\n", "expected 1 to 2 arguments"},
        {"tap 500 10\n", "outside the window"},
        {"wait \"永远不会出现\" 0.2\n", "did not become visible within 0.2 s"},
        {"key return\n", "nothing has the keyboard"},
        {"key f13\n", "unknown key"},
        {"type \"abc\"\n", "nothing has the keyboard"},
        {"advance -1\n", "time only moves forward"},
        {"swipe \"第一行\" sideways\n", "unknown direction"},
        {"back\n", "nothing to go back to"},
        {"foreground\n", "not in the background"},
        {"shot /nonexistent-dir/x.png\n", "cannot write"},
        {"dump /nonexistent-dir/x.json\n", "cannot write"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.script), 1) << c.script;
        EXPECT_NE(driver->lastError().find(c.expected), std::string::npos)
            << c.script << " -> " << driver->lastError();
    }
}

TEST_F(ScriptDriverTest, UnknownStepsFailBeforeAnythingRuns) {
    EXPECT_EQ(run("tap \"确定\"\nfly away\n"), 1);
    EXPECT_NE(driver->lastError().find("test.txt:2: fly away: unknown step \"fly\""),
              std::string::npos)
        << driver->lastError();
    EXPECT_EQ(screen->ups, 0);
}

TEST_F(ScriptDriverTest, TypingAndReturnReachTheFirstResponder) {
    EXPECT_EQ(run("tap \"输入框\"\ntype \"阿莫西林\"\ntype \"胶囊\"\nkey return\n"), 0)
        << driver->lastError();
    // Typed text is added to the field's existing text, and each type step adds to the one before.
    EXPECT_EQ(screen->field->text(), "输入框阿莫西林胶囊");
    EXPECT_EQ(screen->field->returns, 1);
}

TEST_F(ScriptDriverTest, WaitRunsTheLoopUntilTheTextShows) {
    // The label appears 0.05 s after the loop starts; wait must keep running the loop until then,
    // or the tap that follows cannot find it.
    RunLoop::main().schedule(0.05, [this] { screen->hiddenLabel->setHidden(false); });
    EXPECT_EQ(run("wait \"看不见\" 5\ntap \"看不见\"\n"), 0) << driver->lastError();
}

TEST_F(ScriptDriverTest, AdvanceSwitchesToTheManualClock) {
    bool fired = false;
    RunLoop::main().schedule(3600, [&] { fired = true; });
    double before = Clock::now();
    // 3599 s is short of the 3600 s timer; the next 2 s bring the total to 3601, which fires it.
    EXPECT_EQ(run("advance 3599\n"), 0);
    EXPECT_TRUE(Clock::isManual());
    EXPECT_FALSE(fired);
    EXPECT_EQ(run("advance 2\n"), 0);
    EXPECT_TRUE(fired);
    EXPECT_NEAR(Clock::now() - before, 3601, 1);
}

TEST_F(ScriptDriverTest, BackPopsTheTopNavigationController) {
    nav->pushViewController(std::make_shared<ViewController>(), false);
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(run("back\n"), 0) << driver->lastError();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(ScriptDriverTest, SwipeUpScrollsTheList) {
    EXPECT_EQ(run("swipe \"第一行\" up\n"), 0) << driver->lastError();
    // Runs the loop for 0.1 s with a predicate that is never true, so the scrolling from the swipe
    // can take effect.
    RunLoop::main().runUntil([&] { return false; }, 0.1);
    EXPECT_GT(screen->list->contentOffset().y, 50);
}

// The list is 200 points high with 1,000 points of content: 800 points of travel.
TEST_F(ScriptDriverTest, ScrollMovesTheListAndStopsAtItsEnd) {
    // Three scrolls of 150 at a point inside the list move the offset to 3 × 150 = 450.
    EXPECT_EQ(run("scroll 160 400 150 3\n"), 0) << driver->lastError();
    EXPECT_DOUBLE_EQ(screen->list->contentOffset().y, 450);
    // 100 × 150 = 15000 would go past the end, so the offset is clamped at 800.
    EXPECT_EQ(run("scroll 160 400 150 100\n"), 0) << driver->lastError();
    EXPECT_DOUBLE_EQ(screen->list->contentOffset().y, 800);
    // Scrolling by −1000 from 800 is clamped at the top, giving 0.
    EXPECT_EQ(run("scroll 160 400 -1000\n"), 0) << driver->lastError();
    EXPECT_DOUBLE_EQ(screen->list->contentOffset().y, 0);
    EXPECT_EQ(run("scroll 160 50 100\n"), 1);
    EXPECT_NE(driver->lastError().find("no scroll view"), std::string::npos) << driver->lastError();
    // A count of 0 is refused, so the step fails.
    EXPECT_EQ(run("scroll 160 400 100 0\n"), 1);
}

TEST_F(ScriptDriverTest, ShotAndDumpWriteFiles) {
    std::string png = dir + "/screen.png", json = dir + "/tree.json";
    // At scale 1 the image has the window's size in points, 320 × 568.
    driver->setScale(1);
    EXPECT_EQ(run("shot \"" + png + "\"\ndump \"" + json + "\"\n"), 0) << driver->lastError();
    auto image = Image::fromFile(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 320);
    EXPECT_EQ(image->pixelHeight(), 568);
    std::ifstream in(json);
    auto tree = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(tree.is_discarded());
    EXPECT_EQ(tree.value("class", ""), "Window");
    EXPECT_NE(tree.dump().find("确定"), std::string::npos);
}

// A label may hold bytes that are not UTF-8 (a server's text): the dump stays valid JSON, each
// bad byte written as U+FFFD, and the script goes on.
TEST_F(ScriptDriverTest, DumpOfALabelWithInvalidUtf8WritesValidJson) {
    auto label = std::make_shared<Label>(Rect(20, 240, 200, 20));
    label->setText(std::string("药\xff\xfe名") + "\xe8\xaf");
    screen->view()->addSubview(label);
    const std::string json = dir + "/bad-bytes.json";
    EXPECT_EQ(run("dump \"" + json + "\"\ntap \"确定\"\n"), 0) << driver->lastError();
    EXPECT_EQ(screen->ups, 1);
    std::ifstream in(json);
    auto tree = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(tree.is_discarded());
    EXPECT_NE(tree.dump().find("药\xef\xbf\xbd\xef\xbf\xbd名\xef\xbf\xbd"), std::string::npos);
}

TEST_F(ScriptDriverTest, BackgroundForegroundAndQuit) {
    int back = 0, fore = 0;
    // The first handler runs on background and the second on foreground.
    driver->setLifecycleHandlers([&] { ++back; }, [&] { ++fore; });
    // quit ends the script with success, so the tap after it never runs.
    EXPECT_EQ(run("background\nforeground\nquit\ntap \"确定\"\n"), 0) << driver->lastError();
    EXPECT_EQ(back, 1);
    EXPECT_EQ(fore, 1);
    EXPECT_EQ(screen->ups, 0);  // nothing after quit ran
}

TEST_F(ScriptDriverTest, LaterPartsAddTheirOwnSteps) {
    std::vector<std::string> seen;
    // A step is registered with a name, a handler that reports failure through the error string,
    // and a usage text.
    driver->registerStep(
        "location",
        [&](ScriptDriver& d, const ScriptStep& s, std::string& error) {
            if (s.args.size() != 2) {
                error = "expected 2 arguments";
                return false;
            }
            for (const auto& a : s.args)
                if (!ScriptDriver::number(a, error)) return false;
            seen = s.args;
            (void)d;
            return true;
        },
        "location LAT LON");
    EXPECT_EQ(run("location 39.9 116.4\n"), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"39.9", "116.4"}));
    EXPECT_EQ(run("location 39.9\n"), 1);
    // When the handler fails, the driver adds the registered usage text to the error message.
    EXPECT_NE(driver->lastError().find("usage: location LAT LON"), std::string::npos)
        << driver->lastError();
}

}  // namespace
