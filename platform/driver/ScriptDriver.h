#pragma once
// Runs driver scripts against a window (see docs/driver.md for the grammar and every step).
// Steps are looked up in a table: registerStandardSteps() fills in the built-in ones and later
// parts of the app add theirs with registerStep() ("scan", "location", "notify" ...).
//
// Time: the driver starts on the real clock. The first `advance` freezes the clock at the current
// moment and moves it on by hand from then on (timers and animations fire as it passes them);
// after that only `advance` moves time, while `wait` still runs posted work (network answers)
// for up to its wall-time limit.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Geometry.h"
#include "platform/driver/ScriptParser.h"

namespace plat {

class View;
class Window;

class ScriptDriver {
  public:
    // A step: true on success; on failure false with the reason in error.
    using StepHandler =
        std::function<bool(ScriptDriver& driver, const ScriptStep& step, std::string& error)>;

    explicit ScriptDriver(Window& window);

    // Adds or replaces a step. usage is shown in messages ("tap \"TEXT\" | tap X Y").
    void registerStep(const std::string& name, StepHandler handler, const std::string& usage);
    bool hasStep(const std::string& name) const { return steps_.count(name) != 0; }
    std::string usageOf(const std::string& name) const;
    // The built-in steps: tap, type, key, wait, advance, back, swipe, drag, scroll, zoom, shot,
    // dump, background, foreground, quit.
    void registerStandardSteps();

    // Runs a script; on the first failing step prints "NAME:LINE: STEP: reason" to stderr and
    // returns 1; 0 when every step passed or `quit` ended it early.
    int runScript(const std::string& text, const std::string& scriptName = "script");
    int runFile(const std::string& path);
    // Runs one step (tests and the steps that compose others); false with the reason.
    bool runStep(const ScriptStep& step, std::string& error);
    // The message of the last failure ("" when none).
    const std::string& lastError() const { return lastError_; }

    // ---- For step handlers -----------------------------------------------------------------
    Window& window() { return window_; }
    // Pixels per point of `shot` (default 2).
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale > 0 ? scale : 2; }
    // Where the pictures and dumps of `shot` and `dump` go: a relative path is taken under this
    // folder (made when missing), so a script names its pictures and the caller chooses where
    // they land. Empty (the default): relative to the current directory. Absolute paths stay.
    void setOutputDir(const std::string& dir) { outputDir_ = dir; }
    // The file a `shot` or `dump` of path writes; empty with error set when the output folder
    // cannot be made.
    std::string outputPath(const std::string& path, std::string& error) const;
    // Runs posted work and due timers, then lays the window out.
    void settle();
    // Waits, as a person would, until a screen sliding in or out has arrived and the window takes
    // touches again: in wall time on the real clock, by moving the manual clock on otherwise.
    void waitForTouches();
    // The visible view showing text (see findViewWithText), after settling; null when none.
    std::shared_ptr<View> findText(const std::string& text);
    // Where a finger touches a view: the centre of its visible part, in window points.
    Point centerInWindow(const View& view) const;
    // "no visible view shows "TEXT"" with the texts that are visible, for failure messages.
    std::string notFoundMessage(const std::string& text);
    // Stops the script after the current step (the `quit` step).
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // What `background` and `foreground` do; the app frame sets them. Unset, the steps only
    // record the state.
    void setLifecycleHandlers(std::function<void()> didEnterBackground,
                              std::function<void()> willEnterForeground);
    bool inBackground() const { return background_; }
    // What `back` does; unset, it pops the top navigation controller of the window.
    void setBackHandler(std::function<bool(std::string& error)> handler) {
        backHandler_ = std::move(handler);
    }

    // Argument helpers: a number, or nothing (error set) when the word is not one.
    static std::optional<double> number(const std::string& word, std::string& error);

  private:
    struct Entry {
        StepHandler handler;
        std::string usage;
    };
    friend struct StandardSteps;

    Window& window_;
    std::map<std::string, Entry> steps_;
    double scale_ = 2;
    std::string outputDir_;
    bool quit_ = false;
    bool background_ = false;
    std::string lastError_;
    std::function<void()> didEnterBackground_, willEnterForeground_;
    std::function<bool(std::string&)> backHandler_;
};

}  // namespace plat
