#pragma once
// Posts notifications on the desktop through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus) and hears when the user clicks one.
//
// GDBus (GLib's gio) speaks to the bus: GLib is on every desktop already and is pulled in by
// Pango, so nothing new is loaded. The notifier keeps a thread of its own with its own GLib main
// context: posting only hands the request to that thread, so the caller (the app's main thread)
// never waits for the bus. The answer to a post (the service's number for the notification) and
// the service's ActionInvoked signal arrive on that thread; a click on the "default" action of a
// notification this notifier posted calls the activation handler there with the tag it was
// posted with.
//
// The session bus is the one DBUS_SESSION_BUS_ADDRESS names, else $XDG_RUNTIME_DIR/bus; the
// notifier never starts a bus itself. A post the service does not take (none on the bus yet, one
// whose start failed, no answer) is tried again every second for ten seconds: at login the
// notifier may be up before the desktop's service. One that is still not taken then is given up,
// and the log says so once. Without a bus posting does nothing and says so once in the log.
#include <functional>
#include <memory>
#include <string>

namespace plat {

class DesktopNotifier {
  public:
    // Called on the notifier's thread with the tag of the clicked notification.
    using ActivationHandler = std::function<void(const std::string& tag)>;
    // Told once per post, on the notifier's thread: true when the service took the notification,
    // false when it was given up.
    using PostAnswer = std::function<void(bool taken)>;
    // The freedesktop sound name of the usual notification sound.
    static constexpr const char* kDefaultSoundName = "message-new-instant";

    // The notifier on the user's session bus.
    static DesktopNotifier& shared();
    // The address of the user's session bus; empty when there is none.
    static std::string sessionBusAddress();

    // A notifier on the bus at this address (empty: no bus; posting does nothing).
    explicit DesktopNotifier(std::string busAddress);
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // Posts a notification with a "default" action (a click on it); withSound asks for the
    // desktop's usual notification sound, else for none. Returns at once; false when there is
    // no bus address at all (then `answer` is not called).
    bool post(const std::string& title, const std::string& body, bool withSound,
              const std::string& tag, PostAnswer answer = {});
    void setActivationHandler(ActivationHandler handler);
    // Waits (at most `seconds`) until every post so far has had its answer; true when so.
    bool flush(double seconds);
    // Posts the service accepted so far.
    int postedCount() const;

    // The notifier's state, shared with its thread (opaque outside DesktopNotifier.cpp).
    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace plat
