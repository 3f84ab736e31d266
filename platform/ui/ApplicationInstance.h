#pragma once
// One app per data folder, as desktop apps are: the app with a window holds the folder, and a
// second start on it hands its request over to that app and ends instead of opening a second
// window over the same files.
//
// In the data folder:
//  - kLockFile: the app with a window holds an exclusive flock on it for its whole life (the
//    kernel lets go when the process ends, however it ends); a run without a window (a script)
//    holds a shared one, so several scripts may share a folder, and a window and a script never
//    do. The holder's process number is written into it, for messages.
//  - kSocketFile: a Unix socket the app with a window listens on. A second start connects,
//    sends one line ("open" or "open ID" with a scheduled notification's identifier) and waits
//    for "ok". Only a peer of the same user is answered. A socket left by an app that died is
//    taken over by the next app that gets the lock.
//
// The running app's requests arrive on the main thread through the request handler; those that
// come before it is set wait for it.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>

namespace plat {

class ApplicationInstance {
  public:
    static constexpr const char* kLockFile = "Tarvio.lock";
    static constexpr const char* kSocketFile = "Tarvio.socket";
    // How long a second start waits for the app that holds the folder to answer (it may be
    // between taking the lock and listening).
    static constexpr double kAnswerSeconds = 10;

    enum class Outcome {
        Running,     // this process has the folder (and listens)
        HandedOver,  // the app that has it took the request; this process should end
        Busy,        // a run without a window uses the folder
        Failed,      // the folder cannot be used, or its app did not answer
    };

    explicit ApplicationInstance(std::string dataDir);
    // Stops listening and removes the socket; the lock goes with the process's descriptor.
    ~ApplicationInstance();
    ApplicationInstance(const ApplicationInstance&) = delete;
    ApplicationInstance& operator=(const ApplicationInstance&) = delete;

    // A start with a window: takes the folder, or hands the request (a scheduled notification's
    // identifier, or empty: only to come to the front) to the app that has it. `message` says
    // what happened for every outcome but Running.
    Outcome start(const std::string& notificationId, std::string& message);
    // A run without a window: shares the folder with other such runs; false (with the reason)
    // while an app with a window has it.
    bool startWithoutWindow(std::string& message);

    // Where a running app's requests go, on the main thread: the notification's identifier (or
    // empty). Requests already received are handed over at once. An empty function stops it.
    void setRequestHandler(std::function<void(const std::string& notificationId)> handler);

    // The process number written in the lock file (0 when none can be read).
    static pid_t holder(const std::string& dataDir);

  private:
    struct Listener;
    bool listen(std::string& message);
    std::string lockPath() const;

    std::string dataDir_;
    int lockFd_ = -1;
    std::shared_ptr<Listener> listener_;
};

}  // namespace plat
