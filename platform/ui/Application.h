#pragma once
// The application object and its delegate: the app's lifecycle (launch, active / inactive,
// background / foreground, terminate), opening URLs, the icon badge number, the status bar and
// the key window. One application exists per process (sharedApplication()).
//
// ApplicationMain(argc, argv, principalClass, delegateClass) is the entry point: it makes the
// application and its delegate from their class names (ApplicationRegistry; the app registers
// its classes before calling it), launches, runs the main loop and, when the loop returns,
// terminates. The main loop itself is pluggable (setMainLoop): the tarvio binary runs a desktop
// window or a driver script there; the default runs the main run loop until quit().
//
// Local notifications reach the delegate: at launch the application becomes the delivery
// handler of LocalNotificationCenter::shared(), so every notification the clock fires (or the
// driver's `notify` step delivers) arrives at applicationDidReceiveLocalNotification on the
// main thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/services/LocalNotification.h"
#include "platform/ui/StatusBar.h"

namespace plat {

class Application;
class Window;

// What the app does at each step of its lifecycle. Every method has an empty default.
class ApplicationDelegate {
  public:
    virtual ~ApplicationDelegate() = default;
    virtual bool applicationDidFinishLaunchingWithOptions(Application& application,
                                                          const nlohmann::json& launchOptions);
    virtual void applicationWillResignActive(Application& application);
    virtual void applicationDidEnterBackground(Application& application);
    virtual void applicationWillEnterForeground(Application& application);
    virtual void applicationDidBecomeActive(Application& application);
    virtual void applicationWillTerminate(Application& application);
    virtual void applicationDidReceiveLocalNotification(Application& application,
                                                        const LocalNotification& notification);
    // The delegate's window, when it keeps one.
    virtual std::shared_ptr<Window> window() const { return nullptr; }
};

class Application {
  public:
    enum class State { NotRunning, Active, Inactive, Background };

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application of this process (the one made last that still lives), or null.
    static Application* sharedApplication();

    // Class name for logs and tests ("JK_BaseApplication").
    virtual std::string className() const;

    ApplicationDelegate* delegate() const { return delegate_.get(); }
    std::shared_ptr<ApplicationDelegate> delegateShared() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate);

    State applicationState() const { return state_; }
    bool isInBackground() const { return state_ == State::Background; }

    // ---- Lifecycle (the main loop and the driver call these) -------------------------------
    // didFinishLaunching, then the app becomes active. Returns the delegate's answer. Also
    // makes the application the notification center's delivery handler.
    bool launch(const nlohmann::json& launchOptions = nlohmann::json::object());
    // Active -> inactive -> background (willResignActive, didEnterBackground). False when the
    // app is not active.
    bool enterBackground();
    // Background -> inactive -> active (willEnterForeground, didBecomeActive). False when the
    // app is not in the background.
    bool enterForeground();
    // willTerminate once; afterwards the notification handler is cleared.
    void terminate();

    // ---- The first frame (main thread) -------------------------------------------------------
    // Work the first frame does not need (warm-ups for later taps): run once the main loop has
    // shown the first frame, so it does not compete with it; at once when the frame is already
    // up. Without a main loop that shows frames (a test that only launches) it does not run.
    void runAfterFirstFrame(std::function<void()> work);
    // Said by the main loop once the first frame is drawn (on screen, or in memory headless):
    // runs the work waiting for it, in the order it was given.
    void firstFrameShown();
    bool hasShownFirstFrame() const { return firstFrameShown_; }
    std::size_t workWaitingForFirstFrame() const { return afterFirstFrame_.size(); }

    // ---- Services --------------------------------------------------------------------------
    // Through plat::URLOpener (recorded; see URLOpener.h for what opens).
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    // Kept with the notification schedule, so it survives a restart.
    std::int64_t applicationIconBadgeNumber() const;
    void setApplicationIconBadgeNumber(std::int64_t number);
    // The notification center's schedule.
    void scheduleLocalNotification(const LocalNotification& notification);
    void cancelLocalNotification(const LocalNotification& notification);
    void cancelAllLocalNotifications();
    std::vector<LocalNotification> scheduledLocalNotifications() const;

    bool isStatusBarHidden() const;
    void setStatusBarHidden(bool hidden, bool animated = false);
    StatusBarStyle statusBarStyle() const;
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);

    // The key window (Window::keyWindow()), else the delegate's window.
    Window* keyWindow() const;

    // Hands a notification to the delegate as the center would (main thread).
    void deliverLocalNotification(const LocalNotification& notification);

  private:
    std::shared_ptr<ApplicationDelegate> delegate_;
    State state_ = State::NotRunning;
    bool terminated_ = false;
    bool firstFrameShown_ = false;
    std::vector<std::function<void()>> afterFirstFrame_;
};

// Application and delegate classes by name, for ApplicationMain. Registration is explicit (the
// app calls its registration function before ApplicationMain).
class ApplicationRegistry {
  public:
    using ApplicationFactory = std::function<std::shared_ptr<Application>()>;
    using DelegateFactory = std::function<std::shared_ptr<ApplicationDelegate>()>;

    static ApplicationRegistry& shared();

    void registerApplicationClass(const std::string& name, ApplicationFactory factory);
    void registerDelegateClass(const std::string& name, DelegateFactory factory);
    template <class T>
    void registerApplication(const std::string& name) {
        registerApplicationClass(name, [] { return std::make_shared<T>(); });
    }
    template <class T>
    void registerDelegate(const std::string& name) {
        registerDelegateClass(name, [] { return std::make_shared<T>(); });
    }
    // Null (logged) for an unknown name; an empty principal name gives a plain Application.
    std::shared_ptr<Application> makeApplication(const std::string& name) const;
    std::shared_ptr<ApplicationDelegate> makeDelegate(const std::string& name) const;

  private:
    ApplicationRegistry() = default;
    std::map<std::string, ApplicationFactory> applications_;
    std::map<std::string, DelegateFactory> delegates_;
};

// The main loop ApplicationMain runs after launching; it returns the process's exit code.
using ApplicationMainLoop = std::function<int(Application& application)>;
// Replaces the main loop (an empty function restores the default: RunLoop::main().run()).
void setApplicationMainLoop(ApplicationMainLoop loop);

// Makes the application and the delegate by class name, launches, runs the main loop, then
// terminates; returns the loop's code (1 when a class name is unknown). With signal handling
// installed (process_signals::install), SIGTERM or SIGINT ends the main loop and the same
// termination follows; the code is then 128 + the signal's number.
int ApplicationMain(int argc, char** argv, const std::string& principalClassName,
                    const std::string& delegateClassName);

}  // namespace plat
