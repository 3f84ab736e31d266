// The built-in steps of the driver (see docs/driver.md).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>

#include "platform/core/Clock.h"
#include "platform/core/ProcessSignals.h"
#include "platform/core/RunLoop.h"
#include "platform/driver/NavigationBack.h"
#include "platform/driver/ScriptDriver.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewTree.h"
#include "platform/ui/Window.h"

namespace plat {

// The built-in step handlers as static functions; as a friend of ScriptDriver they read and set
// its private back handler, background flag and lifecycle handlers directly.
struct StandardSteps {
    // Builds the "expected" message that runStep extends with the usage. Min 1 and max 2 with no
    // arguments give "expected 1 to 2 arguments, got 0"; min and max 1 give "expected 1 argument,
    // got 0".
    static bool expectArgs(const ScriptStep& s, size_t min, size_t max, std::string& error) {
        if (s.args.size() < min || s.args.size() > max) {
            error = "expected " +
                    (min == max ? std::to_string(min)
                                : std::to_string(min) + " to " + std::to_string(max)) +
                    " argument" + (max == 1 ? "" : "s") + ", got " + std::to_string(s.args.size());
            return false;
        }
        return true;
    }

    // One argument taps the centre of the visible view showing that text; two are window
    // coordinates, which must lie inside the window bounds.
    static bool tap(ScriptDriver& d, const ScriptStep& s, std::string& error) {
        if (!expectArgs(s, 1, 2, error)) return false;
        // The wait comes before the target is found, so a screen still sliding in is hit at its
        // final position while the window takes touches.
        d.waitForTouches();
        Point p;
        if (s.args.size() == 2) {
            auto x = ScriptDriver::number(s.args[0], error);
            if (!x) return false;
            auto y = ScriptDriver::number(s.args[1], error);
            if (!y) return false;
            p = {*x, *y};
            Rect screen = d.window().bounds();
            if (!screen.contains(p)) {
                error = "the point is outside the window";
                return false;
            }
        } else {
            auto v = d.findText(s.args[0]);
            if (!v) {
                error = d.notFoundMessage(s.args[0]);
                return false;
            }
            p = d.centerInWindow(*v);
        }
        // A real touch sequence, so touch-down and touch-up-inside both happen as on the phone.
        d.window().sendTouch(TouchPhase::Began, p);
        // The settle between the phases runs what touch-down posted before touch-up arrives.
        d.settle();
        d.window().sendTouch(TouchPhase::Ended, p);
        return true;
    }

    static bool type(ScriptDriver& d, const ScriptStep& s, std::string& error) {
        if (!expectArgs(s, 1, 1, error)) return false;
        // Unlike the touch steps, type and key do not wait for touches first.
        if (!d.window().sendText(s.args[0])) {
            error = "nothing has the keyboard (no text input is first responder)";
            return false;
        }
        return true;
    }

    static bool key(ScriptDriver& d, const ScriptStep& s, std::string& error) {
        if (!expectArgs(s, 1, 1, error)) return false;
        // Only these five names are accepted, matched exactly; any other word gets the list in its
        // error.
        static const std::pair<const char*, Key> keys[] = {{"return", Key::Return},
                                                           {"backspace", Key::Backspace},
                                                           {"delete", Key::Delete},
                                                           {"tab", Key::Tab},
                                                           {"escape", Key::Escape}};
        for (const auto& [name, k] : keys) {
            if (s.args[0] == name) {
                if (!d.window().sendKey(k)) {
                    error = "nothing has the keyboard (no text input is first responder)";
                    return false;
                }
                return true;
            }
        }
        error = "unknown key \"" + s.args[0] + "\" (return, backspace, delete, tab, escape)";
        return false;
    }

    // The first argument is the text and the second an optional time-out, 10 s by default. Each
    // check calls findText, which settles the window before searching.
    static bool wait(ScriptDriver& d, const ScriptStep& s, std::string& error) {
        if (!expectArgs(s, 1, 2, error)) return false;
        double seconds = 10;
        if (s.args.size() == 2) {
            auto v = ScriptDriver::number(s.args[1], error);
            if (!v) return false;
            if (*v < 0) {
                error = "the time-out must not be negative";
                return false;
            }
            seconds = *v;
        }
        const std::string& text = s.args[0];
        // A signal that ends the app ends the wait too; the script stops there.
        bool found = RunLoop::main().runUntil(
            [&] { return process_signals::terminationSignal() || d.findText(text) != nullptr; },
            seconds);
        // After a termination signal the step reports success, and runScript, which checks the
        // signal before each step, then ends the script with status 0.
        if (process_signals::terminationSignal()) return true;
        if (!found) {
            char limit[32];
            // %g keeps the limit short in the message: 10 prints as 10 and 2.5 as 2.5.
            std::snprintf(limit, sizeof limit, "%g", seconds);
            error = "\"" + text + "\" did not become visible within " + limit + " s; " +
                    d.notFoundMessage(text);
        }
        return found;
    }

    // Pending work runs before time jumps. The first call freezes the clock at the present moment
    // and later calls only move it on; 0 just freezes it.
    static bool advance(ScriptDriver& d, const ScriptStep& s, std::string& error) {
        if (!expectArgs(s, 1, 1, error)) return false;
        auto v = ScriptDriver::number(s.args[0], error);
        if (!v) return false;
        if (*v < 0) {
            error = "time only moves forward";
            return false;
        }
        d.settle();
        if (!Clock::isManual()) Clock::setManual(Clock::now());
        Clock::advance(*v);
        return true;
    }

    static bool back(ScriptDriver& d, const ScriptStep& s, std::string& error) {
        if (!expectArgs(s, 0, 0, error)) return false;
        // A back handler set by the app replaces the default popping entirely, and its result and
        // error are passed on unchanged.
        if (d.backHandler_) return d.backHandler_(error);
        return navigation_back::popTopNavigationController(d.window(), error);
    }

    // Drags from the centre of the view showing the text, half the window width sideways or 40% of
    // its height vertically. In a 390-point-wide window, a view centred at x 300 swiped right
    // would end at 495, clamped to 389.
    static bool swipe(ScriptDriver& d, const ScriptStep& s, std::string& error) {
        if (!expectArgs(s, 2, 2, error)) return false;
        d.waitForTouches();
        auto v = d.findText(s.args[0]);
        if (!v) {
            error = d.notFoundMessage(s.args[0]);
            return false;
        }
        Point from = d.centerInWindow(*v);
        Rect screen = d.window().bounds();
        // A finger's swipe: most of the way across the screen, kept on the screen.
        double dx = 0, dy = 0;
        const std::string& dir = s.args[1];
        if (dir == "left")
            dx = -screen.width() * 0.5;
        else if (dir == "right")
            dx = screen.width() * 0.5;
        else if (dir == "up")
            dy = -screen.height() * 0.4;
        else if (dir == "down")
            dy = screen.height() * 0.4;
        else {
            error = "unknown direction \"" + dir + "\" (left, right, up, down)";
            return false;
        }
        Point to{std::clamp(from.x + dx, screen.minX() + 1, screen.maxX() - 1),
                 std::clamp(from.y + dy, screen.minY() + 1, screen.maxY() - 1)};
        d.window().drag(from, to, 10);
        return true;
    }

    // Window points from two arguments, inside the window.
    static std::optional<Point> pointArgs(ScriptDriver& d, const ScriptStep& s, std::size_t at,
                                          std::string& error) {
        auto x = ScriptDriver::number(s.args[at], error);
        if (!x) return std::nullopt;
        auto y = ScriptDriver::number(s.args[at + 1], error);
        if (!y) return std::nullopt;
        const Point p{*x, *y};
        if (!d.window().bounds().contains(p)) {
            error = "the point is outside the window";
            return std::nullopt;
        }
        return p;
    }

    static bool drag(ScriptDriver& d, const ScriptStep& s, std::string& error) {
        if (!expectArgs(s, 4, 4, error)) return false;
        auto from = pointArgs(d, s, 0, error);
        if (!from) return false;
        auto to = pointArgs(d, s, 2, error);
        if (!to) return false;
        // The points are checked before waiting, so bad arguments fail at once.
        d.waitForTouches();
        d.window().drag(*from, *to, 10);
        return true;
    }

    // Moves the content of the scroll view under a point by DY points, TIMES times, laying the
    // window out after each move: a long fling through a list, without the touches.
    static bool scroll(ScriptDriver& d, const ScriptStep& s, std::string& error) {
        if (!expectArgs(s, 3, 4, error)) return false;
        auto at = pointArgs(d, s, 0, error);
        if (!at) return false;
        auto dy = ScriptDriver::number(s.args[2], error);
        if (!dy) return false;
        double times = 1;
        if (s.args.size() == 4) {
            auto t = ScriptDriver::number(s.args[3], error);
            if (!t) return false;
            // Fractional counts round up, because the loop runs while i < times: 2.5 moves three
            // times.
            if (*t < 1 || *t > 10000000) {
                error = "the count must be from 1 to 10000000";
                return false;
            }
            times = *t;
        }
        d.waitForTouches();
        d.window().layoutIfNeeded();
        ScrollView* scrollView = nullptr;
        // Walks up from the hit view to the first view that is a ScrollView, so a point over a
        // cell still finds its list.
        for (View* v = d.window().hitTest(*at); v && !scrollView; v = v->superview())
            scrollView = dynamic_cast<ScrollView*>(v);
        if (!scrollView) {
            error = "no scroll view at that point";
            return false;
        }
        for (double i = 0; i < times; ++i) {
            Point o = scrollView->contentOffset();
            const double top = scrollView->minimumContentOffset().y;
            const double bottom = scrollView->maximumContentOffset().y;
            // max(top, bottom) keeps the range valid when the content is shorter than the view.
            // With offset 900, DY 200 and bottom 1000 the result is 1000; the next move changes
            // nothing and the loop stops early.
            o.y = std::clamp(o.y + *dy, top, std::max(top, bottom));
            if (o == scrollView->contentOffset()) break;  // at an end
            scrollView->setContentOffset(o);
            d.window().layoutIfNeeded();
        }
        d.settle();
        return true;
    }

    static bool zoom(ScriptDriver& d, const ScriptStep& s, std::string& error) {
        if (!expectArgs(s, 3, 3, error)) return false;
        auto at = pointArgs(d, s, 0, error);
        if (!at) return false;
        auto factor = ScriptDriver::number(s.args[2], error);
        if (!factor) return false;
        // A factor above 1 zooms in and one below 1 zooms out; 0 and negatives have no meaning.
        if (*factor <= 0) {
            error = "the factor must be above 0 (2 zooms in, 0.5 out)";
            return false;
        }
        d.waitForTouches();
        if (!d.window().sendZoom(*at, *factor)) {
            error = "nothing zooms at that point";
            return false;
        }
        return true;
    }

    // The step does not settle itself; it relies on the settle that runStep makes after each step.
    static bool shot(ScriptDriver& d, const ScriptStep& s, std::string& error) {
        if (!expectArgs(s, 1, 1, error)) return false;
        const std::string path = d.outputPath(s.args[0], error);
        // An empty result means failure; outputPath sets error when the folder cannot be made.
        if (path.empty()) return false;
        if (!view_renderer::writeWindowPNG(d.window(), path, d.scale())) {
            error = "cannot write " + path;
            return false;
        }
        return true;
    }

    static bool dump(ScriptDriver& d, const ScriptStep& s, std::string& error) {
        if (!expectArgs(s, 1, 1, error)) return false;
        // Pending work and layout land first, so the dump shows the settled tree.
        d.settle();
        const std::string path = d.outputPath(s.args[0], error);
        if (path.empty()) return false;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "cannot write " + path;
            return false;
        }
        // A label may hold any bytes (a server's text, a file name): bytes that are not UTF-8
        // are written as U+FFFD, so the file stays JSON and the step never throws.
        out << dumpViewTree(d.window())
                   .dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
            << "\n";
        // A failed write shows only in the stream's state after the output, so the stream is
        // checked again.
        if (!out) {
            error = "cannot write " + path;
            return false;
        }
        return true;
    }

    static bool background(ScriptDriver& d, const ScriptStep& s, std::string& error) {
        if (!expectArgs(s, 0, 0, error)) return false;
        // background and foreground must alternate, so a repeat of either fails.
        if (d.background_) {
            error = "the app is already in the background";
            return false;
        }
        // The flag is set before the handler runs, so the handler already sees inBackground() as
        // true.
        d.background_ = true;
        if (d.didEnterBackground_) d.didEnterBackground_();
        return true;
    }

    static bool foreground(ScriptDriver& d, const ScriptStep& s, std::string& error) {
        if (!expectArgs(s, 0, 0, error)) return false;
        if (!d.background_) {
            error = "the app is not in the background";
            return false;
        }
        d.background_ = false;
        if (d.willEnterForeground_) d.willEnterForeground_();
        return true;
    }

    static bool quit(ScriptDriver& d, const ScriptStep& s, std::string& error) {
        if (!expectArgs(s, 0, 0, error)) return false;
        // Only sets the flag; runScript stops once this step returns and reports success.
        d.requestQuit();
        return true;
    }
};

// Registers the fifteen built-ins; a later registerStep with the same name replaces one of them.
void ScriptDriver::registerStandardSteps() {
    registerStep("tap", StandardSteps::tap, "tap \"TEXT\" | tap X Y");
    registerStep("type", StandardSteps::type, "type \"TEXT\"");
    registerStep("key", StandardSteps::key, "key return|backspace|delete|tab|escape");
    registerStep("wait", StandardSteps::wait, "wait \"TEXT\" [SECONDS]");
    registerStep("advance", StandardSteps::advance, "advance SECONDS");
    registerStep("back", StandardSteps::back, "back");
    registerStep("swipe", StandardSteps::swipe, "swipe \"TEXT\" left|right|up|down");
    registerStep("drag", StandardSteps::drag, "drag X1 Y1 X2 Y2");
    registerStep("scroll", StandardSteps::scroll, "scroll X Y DY [TIMES]");
    registerStep("zoom", StandardSteps::zoom, "zoom X Y FACTOR");
    registerStep("shot", StandardSteps::shot, "shot FILE.png");
    registerStep("dump", StandardSteps::dump, "dump FILE.json");
    registerStep("background", StandardSteps::background, "background");
    registerStep("foreground", StandardSteps::foreground, "foreground");
    registerStep("quit", StandardSteps::quit, "quit");
}

}  // namespace plat
