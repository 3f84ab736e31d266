/*
 * Runs driver scripts. runFile reads a file into one string. runScript makes a first parse pass
 * that only checks step names, then a second that runs each step through runStep, which looks the
 * name up in the step table and calls its handler. The remaining helpers serve handlers: settle
 * and waitForTouches let the window catch up, findText and notFoundMessage locate views and word
 * failures. The quit flag is read after every step.
 */
#include "platform/driver/ScriptDriver.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessSignals.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewTree.h"
#include "platform/ui/Window.h"

namespace plat {

ScriptDriver::ScriptDriver(Window& window) : window_(window) {}

void ScriptDriver::registerStep(const std::string& name, StepHandler handler,
                                const std::string& usage) {
    steps_[name] = Entry{std::move(handler), usage};
}

std::string ScriptDriver::usageOf(const std::string& name) const {
    auto it = steps_.find(name);
    return it == steps_.end() ? std::string() : it->second.usage;
}

void ScriptDriver::setLifecycleHandlers(std::function<void()> didEnterBackground,
                                        std::function<void()> willEnterForeground) {
    didEnterBackground_ = std::move(didEnterBackground);
    willEnterForeground_ = std::move(willEnterForeground);
}

// The end check turns down trailing characters such as "3px", errno turns down overflow such as
// "1e999", and isfinite turns down "inf" and "nan", which strtod would otherwise accept.
std::optional<double> ScriptDriver::number(const std::string& word, std::string& error) {
    if (word.empty()) {
        error = "expected a number";
        return std::nullopt;
    }
    // strtod sets errno only on error, so a value left over from earlier calls must be cleared
    // first.
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    if (errno != 0 || end != word.c_str() + word.size() || !std::isfinite(v)) {
        error = "not a number: " + word;
        return std::nullopt;
    }
    return v;
}

void ScriptDriver::settle() {
    RunLoop::main().drain();
    window_.layoutIfNeeded();
}

// left is the time still to go. On the manual clock it is skipped exactly: ignoring until 0.35 s
// from now moves the clock by 0.35. On the real clock the loop runs until touches are taken again,
// with a one-second margin on the limit (here 1.35 s).
void ScriptDriver::waitForTouches() {
    const double left = window_.touchesIgnoredUntil() - Clock::now();
    if (left <= 0) return;
    if (Clock::isManual())
        Clock::advance(left);
    else
        RunLoop::main().runUntil([this] { return !window_.isIgnoringTouches(); }, left + 1);
    settle();
}

std::shared_ptr<View> ScriptDriver::findText(const std::string& text) {
    settle();
    return findViewWithText(window_, text);
}

Point ScriptDriver::centerInWindow(const View& view) const {
    Rect r = visibleRectInWindow(view);
    // A view wholly clipped or off screen has an empty visible rectangle; its full bounds,
    // converted with a null target, give the point instead.
    if (r.isEmpty()) r = view.convertRect(view.bounds(), nullptr);
    return r.center();
}

std::string ScriptDriver::notFoundMessage(const std::string& text) {
    std::string message = "no visible view shows \"" + text + "\"";
    auto texts = visibleTexts(window_);
    if (texts.empty()) return message + " (no text is visible)";
    message += " (visible:";
    size_t shown = 0;
    for (const auto& t : texts) {
        // At most 12 texts are listed; the 13th is replaced by " ..." and the rest are dropped.
        if (++shown > 12) {
            message += " ...";
            break;
        }
        message += " \"" + t + "\"";
    }
    return message + ")";
}

// Settles after a successful step, so the next step sees its effects.
bool ScriptDriver::runStep(const ScriptStep& step, std::string& error) {
    auto it = steps_.find(step.name);
    if (it == steps_.end()) {
        error = "unknown step";
        return false;
    }
    // Copy: a handler may register steps.
    StepHandler handler = it->second.handler;
    // The copy keeps the callable alive even if the handler replaces its own entry; map iterators
    // stay valid on insertion, so `it` is still usable below.
    bool ok = handler(*this, step, error);
    if (ok) settle();
    if (!ok && error.empty()) error = "failed";
    // The usage is added only to messages that begin with "expected" and carry none yet: "expected
    // 1 argument, got 0" becomes "expected 1 argument, got 0 (usage: type "TEXT")".
    if (!ok && !it->second.usage.empty() && error.find("usage:") == std::string::npos &&
        error.rfind("expected", 0) == 0) {
        error += " (usage: " + it->second.usage + ")";
    }
    return ok;
}

int ScriptDriver::runScript(const std::string& text, const std::string& scriptName) {
    auto fail = [&](const std::string& message) {
        lastError_ = scriptName + ":" + message;
        std::fprintf(stderr, "%s\n", lastError_.c_str());
        return 1;
    };
    // The whole script is read through once before anything runs, so a syntax error or a typo in
    // a step's name at the end does not waste a run. Each pass holds one step at a time: a
    // script of tens of thousands of drags costs its text, not a parsed copy of every step.
    std::string error;
    // The check pass stops at the first unknown name or syntax error, and either one makes known
    // false.
    const bool known = script_parser::forEachStep(
        text,
        [&](const ScriptStep& step) {
            if (hasStep(step.name)) return true;
            error = std::to_string(step.line) + ": " + step.source + ": unknown step \"" +
                    step.name + "\"";
            return false;
        },
        error);
    if (!known) return fail(error);
    settle();
    bool failed = false;
    // The result here is not needed. A syntax error cannot occur because the same text passed the
    // first pass, and a step failure is recorded in failed. A stop for a signal or quit leaves
    // failed false, so the script ends with 0.
    script_parser::forEachStep(
        text,
        [&](const ScriptStep& step) {
            // Asked to end (SIGTERM, SIGINT): the app ends as when quitting, with no further step.
            if (process_signals::terminationSignal()) return false;
            std::string reason;
            log::debug("driver: " + step.source);
            if (!runStep(step, reason)) {
                failed = true;
                error = std::to_string(step.line) + ": " + step.source + ": " + reason;
                return false;
            }
            // Returning false after `quit` ends the loop with success.
            return !quit_;
        },
        error);
    if (failed) return fail(error);
    lastError_.clear();
    return 0;
}

std::string ScriptDriver::outputPath(const std::string& path, std::string& error) const {
    namespace fs = std::filesystem;
    // With outputDir "out", the path "shots/a.png" becomes "out/shots/a.png", after out/shots has
    // been made.
    if (outputDir_.empty() || fs::path(path).is_absolute()) return path;
    const fs::path target = fs::path(outputDir_) / path;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
        error = "cannot make the folder " + target.parent_path().string() + ": " + ec.message();
        return {};
    }
    return target.string();
}

int ScriptDriver::runFile(const std::string& path) {
    // Binary mode keeps the bytes as written. A CRLF file's '\r' survives here and the parser
    // treats it as a blank.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        lastError_ = path + ": cannot read the script";
        std::fprintf(stderr, "%s\n", lastError_.c_str());
        return 1;
    }
    // Read straight into one string (a stream's buffer and its copy would hold it twice).
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return runScript(text, path);
}

}  // namespace plat
