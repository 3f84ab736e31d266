/*
 * Registers the app's script-driver steps: lifecycle handlers that move the shared application
 * into the background or the foreground, and the "notify" step. notifyStep takes one of two paths.
 * An unquoted index delivers a notification the shared center already has scheduled. Any other
 * first argument becomes the body of a new notification, which is scheduled and then delivered by
 * its schedule id. Both paths call driver.settle() only after a successful delivery; every failure
 * fills error and returns false without settling.
 */
#include "app/AppDriverSteps.h"

#include <cctype>
#include <cstdio>

#include "app/JK_AppDelegate.h"
#include "platform/core/Clock.h"
#include "platform/driver/ScriptDriver.h"
#include "platform/foundation/Calendar.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/Application.h"

namespace {

// True only for a non-empty run of digits, so an empty argument is never read as an index. The
// cast to unsigned char keeps isdigit defined for bytes above 127.
bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Whether the step's first argument was written in quotes (a body, not an index).
bool firstArgQuoted(const plat::ScriptStep& step) {
    const std::string& src = step.source;
    // Finds the step name in the raw source text and scans from just after it, or from the start
    // if the name is absent. For `notify "3"` the scan skips the space and finds the quote, so "3"
    // is a body, not index 3.
    std::size_t i = src.find(step.name);
    i = (i == std::string::npos) ? 0 : i + step.name.size();
    while (i < src.size() && std::isspace(static_cast<unsigned char>(src[i]))) ++i;
    return i < src.size() && src[i] == '"';
}

bool notifyStep(plat::ScriptDriver& driver, const plat::ScriptStep& step, std::string& error) {
    if (step.args.empty()) {
        error = "expected first, an index or a quoted text";
        return false;
    }
    auto& center = plat::LocalNotificationCenter::shared();
    const std::string& first = step.args[0];
    // An unquoted "first" or string of digits is an index. Anything else, including a quoted
    // "first", is a body.
    if (!firstArgQuoted(step) && (first == "first" || allDigits(first))) {
        if (step.args.size() != 1) {
            error = "expected nothing after the index";
            return false;
        }
        const std::size_t index = first == "first" ? 0 : std::stoul(first);
        // Read before delivering, so the error reports how many were scheduled at the time of the
        // attempt.
        const auto count = center.scheduledLocalNotifications().size();
        if (!center.deliverNow(index)) {
            error =
                "no scheduled notification " + first + " (" + std::to_string(count) + " scheduled)";
            return false;
        }
        driver.settle();
        return true;
    }

    plat::LocalNotification n;
    n.fireDate = plat::Date(plat::Clock::now());
    n.alertBody = first;
    n.soundName = plat::LocalNotification::kDefaultSoundName;
    // Only three shapes are accepted: body plus "endDate" and a date, body plus "nouserinfo", or
    // the body alone. Any other count or keyword falls through to the usage error.
    if (step.args.size() == 3 && step.args[1] == "endDate") {
        int y = 0, m = 0, d = 0;
        char tail = 0;
        std::optional<plat::Date> end;
        // sscanf must convert exactly three fields. A date followed by any extra character also
        // fills tail, makes the count 4, and is rejected.
        if (std::sscanf(step.args[2].c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) == 3)
            end = plat::Calendar().dateFromComponents(y, m, d);
        if (!end) {
            error = "endDate wants yyyy-MM-dd, not \"" + step.args[2] + "\"";
            return false;
        }
        n.userInfo = plat::UserInfo{{JK_AppDelegate::kDrugAlertEndDateKey, *end},
                                    {"alertId", std::string("driver")}};
    } else if (step.args.size() == 2 && step.args[1] == "nouserinfo") {
        n.userInfo.reset();
    } else if (step.args.size() == 1) {
        n.userInfo = plat::UserInfo{{"alertId", std::string("driver")}};
    } else {
        error = "expected notify \"BODY\" [endDate yyyy-MM-dd | nouserinfo]";
        return false;
    }
    // Scheduling first gives the notification an id. Delivery then picks it by that id rather than
    // by position, leaving other scheduled notifications untouched.
    const std::string id = center.scheduleLocalNotification(n);
    if (!center.deliverNow(
            [&id](const plat::LocalNotification& x) { return x.scheduleId() == id; })) {
        error = "the notification could not be delivered";
        return false;
    }
    driver.settle();
    return true;
}

}  // namespace

void registerAppDriverSteps(plat::ScriptDriver& driver) {
    // The first handler serves background and the second foreground. Each does nothing when there
    // is no shared application.
    driver.setLifecycleHandlers(
        [] {
            if (auto* app = plat::Application::sharedApplication()) app->enterBackground();
        },
        [] {
            if (auto* app = plat::Application::sharedApplication()) app->enterForeground();
        });
    driver.registerStep(
        "notify", notifyStep,
        "notify first | notify INDEX | notify \"BODY\" [endDate yyyy-MM-dd | nouserinfo]");
}
