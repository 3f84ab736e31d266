#include "platform/driver/ScriptDriver.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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

std::optional<double> ScriptDriver::number(const std::string& word, std::string& error) {
    if (word.empty()) {
        error = "expected a number";
        return std::nullopt;
    }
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
        if (++shown > 12) {
            message += " ...";
            break;
        }
        message += " \"" + t + "\"";
    }
    return message + ")";
}

bool ScriptDriver::runStep(const ScriptStep& step, std::string& error) {
    auto it = steps_.find(step.name);
    if (it == steps_.end()) {
        error = "unknown step";
        return false;
    }
    // Copy: a handler may register steps.
    StepHandler handler = it->second.handler;
    bool ok = handler(*this, step, error);
    if (ok) settle();
    if (!ok && error.empty()) error = "failed";
    if (!ok && !it->second.usage.empty() && error.find("usage:") == std::string::npos &&
        error.rfind("expected", 0) == 0) {
        error += " (usage: " + it->second.usage + ")";
    }
    return ok;
}

int ScriptDriver::runScript(const std::string& text, const std::string& scriptName) {
    std::vector<ScriptStep> steps;
    std::string error;
    if (!script_parser::parse(text, steps, error)) {
        lastError_ = scriptName + ":" + error;
        std::fprintf(stderr, "%s\n", lastError_.c_str());
        return 1;
    }
    // Every step name is checked before anything runs, so a typo at the end does not waste a run.
    for (const auto& step : steps) {
        if (!hasStep(step.name)) {
            lastError_ = scriptName + ":" + std::to_string(step.line) + ": " + step.source +
                         ": unknown step \"" + step.name + "\"";
            std::fprintf(stderr, "%s\n", lastError_.c_str());
            return 1;
        }
    }
    settle();
    for (const auto& step : steps) {
        // Asked to end (SIGTERM, SIGINT): the app ends as when quitting, with no further step.
        if (process_signals::terminationSignal()) break;
        std::string reason;
        log::debug("driver: " + step.source);
        if (!runStep(step, reason)) {
            lastError_ =
                scriptName + ":" + std::to_string(step.line) + ": " + step.source + ": " + reason;
            std::fprintf(stderr, "%s\n", lastError_.c_str());
            return 1;
        }
        if (quit_) break;
    }
    lastError_.clear();
    return 0;
}

std::string ScriptDriver::outputPath(const std::string& path, std::string& error) const {
    namespace fs = std::filesystem;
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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        lastError_ = path + ": cannot read the script";
        std::fprintf(stderr, "%s\n", lastError_.c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return runScript(text.str(), path);
}

}  // namespace plat
