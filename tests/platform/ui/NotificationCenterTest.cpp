/*
 * Checks the notification center from the outside. Observers register per name, and can be limited
 * to one sender and tagged with an owner. Posted notifications reach matching observers in the
 * order they registered, until they are removed by token or by owner. The keyboard case uses the
 * shared default center with an ObserverToken whose scope ends the registration, and reads the end
 * frame out of the user info.
 */
#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"

using namespace plat;

TEST(NotificationCenterTest, DeliversByNameAndSenderInOrderUntilRemoved) {
    NotificationCenter center;
    std::vector<std::string> got;
    int sender = 0, other = 0;
    auto a = center.addObserver("N", [&](const Notification& n) {
        got.push_back("a:" + n.userInfo.value("k", std::string()));
    });
    center.addObserver(
        "N", [&](const Notification&) { got.push_back("b"); }, &sender);
    center.addObserver("M", [&](const Notification&) { got.push_back("m"); });
    // A null callback is refused, and the token returned for it is 0.
    EXPECT_EQ(center.addObserver("N", nullptr), 0u);

    center.post("N", &sender, {{"k", "v"}});
    EXPECT_EQ(got, (std::vector<std::string>{"a:v", "b"}));
    got.clear();
    // Observer a still hears this post, and with no user info its lookup of "k" falls back to the
    // empty default, giving "a:".
    center.post("N", &other);  // b listens to sender only
    EXPECT_EQ(got, (std::vector<std::string>{"a:"}));
    got.clear();
    center.removeObserver(a);
    center.post("N", &sender);
    EXPECT_EQ(got, (std::vector<std::string>{"b"}));
    EXPECT_EQ(center.observerCount("N"), 1u);
}

TEST(NotificationCenterTest, ObserverRemovedDuringDeliveryIsNotCalledAndOwnersRemoveAll) {
    NotificationCenter center;
    int owner = 0;
    int calls = 0;
    NotificationCenter::Token second = 0;
    center.addObserver("N", [&](const Notification&) {
        ++calls;
        // Removing the second observer from inside the first one's callback takes effect within
        // the same post, so the count is 1 and not 101.
        center.removeObserver(second);
    });
    second = center.addObserver("N", [&](const Notification&) { calls += 100; });
    center.post("N");
    EXPECT_EQ(calls, 1);

    center.addObserver(
        "X", [&](const Notification&) { ++calls; }, nullptr, &owner);
    center.addObserver(
        "Y", [&](const Notification&) { ++calls; }, nullptr, &owner);
    center.removeObservers(&owner, "X");
    EXPECT_EQ(center.observerCount("X"), 0u);
    EXPECT_EQ(center.observerCount("Y"), 1u);
    center.removeObservers(&owner);
    EXPECT_EQ(center.observerCount("Y"), 0u);
}

TEST(NotificationCenterTest, KeyboardNotificationsCarryTheKeyboardFrame) {
    auto& center = NotificationCenter::defaultCenter();
    Rect shown;
    {
        ObserverToken token(
            center.addObserver(kKeyboardWillShowNotification,
                               [&](const Notification& n) { shown = keyboardFrameEnd(n); }));
        center.post(kKeyboardWillShowNotification, nullptr,
                    keyboardUserInfo(Rect(0, 568, 320, 216), Rect(0, 352, 320, 216), 0.25));
        EXPECT_EQ(shown, Rect(0, 352, 320, 216));
    }
    // The token removed its observer when it went.
    EXPECT_EQ(center.observerCount(kKeyboardWillShowNotification), 0u);
    Notification bad{kKeyboardWillHideNotification, nullptr, {{kKeyboardFrameEndUserInfoKey, "x"}}};
    // A frame entry that is not a rect reads back as the empty Rect.
    EXPECT_EQ(keyboardFrameEnd(bad), Rect());
}
