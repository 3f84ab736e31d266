#pragma once
// A private session bus with a desktop notification service of the tests' own on it
// (dbus-run-session running tests/support/notifications/FakeNotificationServer.cpp). What the
// service was asked to show is read back as JSON objects, one per notification. With `click`,
// the service answers each notification with a click on it (ActionInvoked "default").
//
// The bus runs on a configuration of its own, not the system's session one: it knows no service
// the machine has installed (a notification daemon there would otherwise be started on demand in
// place of the tests' service), so what a test sees does not depend on the machine.
#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testing_support {

class NotificationBus {
  public:
    // Why the bus cannot be had here (dbus-run-session missing); empty when it can.
    static std::string unavailableReason();

    // lateSeconds: the service takes its name only this long after the bus is up.
    // failingStart: until then the bus knows a notification service it starts on demand and
    // whose start fails (as a daemon that needs a display it does not have).
    explicit NotificationBus(bool click = false, double lateSeconds = 0, bool failingStart = false);
    ~NotificationBus();
    NotificationBus(const NotificationBus&) = delete;
    NotificationBus& operator=(const NotificationBus&) = delete;

    // False (with the reason in error()) when the bus or the service did not come up.
    bool ok() const { return !address_.empty(); }
    const std::string& error() const { return error_; }
    // The bus address (DBUS_SESSION_BUS_ADDRESS for the programs under test).
    const std::string& address() const { return address_; }
    // The notifications shown so far.
    std::vector<nlohmann::json> shown() const;
    // Waits (in wall time) until at least `count` were shown; true when so.
    bool waitForShown(std::size_t count, double seconds = 10) const;

  private:
    std::string dir_;
    std::string log_;
    std::string address_;
    std::string error_;
    pid_t group_ = -1;
};

}  // namespace testing_support
