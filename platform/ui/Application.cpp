/*
 * Drives the application lifecycle. launch goes from Inactive to Active, enterBackground and
 * enterForeground move between Active and Background by way of Inactive, and terminate ends at
 * NotRunning. Each step sets the new state, calls the delegate, then posts the matching
 * notification on the default center, so the delegate always hears first. The badge number, local
 * notifications, status bar and URL calls are handed to process-wide singletons. ApplicationMain
 * builds the application and delegate from the registry, launches, runs the pluggable main loop,
 * terminates, and turns a termination signal into an exit code.
 */
#include "platform/ui/Application.h"

#include "platform/core/BackgroundWrites.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessSignals.h"
#include "platform/core/RunLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/services/URLOpener.h"
#include "platform/ui/Window.h"

namespace plat {

namespace {

// Set by every constructor and cleared only by the destructor of that same object, so destroying
// an older application never clears the pointer to a newer one.
Application* gShared = nullptr;

// A function-local static, built on first use. It stays empty until setApplicationMainLoop
// installs a loop, and ApplicationMain tests exactly that emptiness to fall back to
// RunLoop::main().run().
ApplicationMainLoop& mainLoop() {
    static ApplicationMainLoop loop;
    return loop;
}

}  // namespace

// ---- ApplicationDelegate defaults ---------------------------------------------------------

bool ApplicationDelegate::applicationDidFinishLaunchingWithOptions(Application&,
                                                                   const nlohmann::json&) {
    // launch returns this answer as it is. It never stops the application from becoming active.
    return true;
}
void ApplicationDelegate::applicationWillResignActive(Application&) {}
void ApplicationDelegate::applicationDidEnterBackground(Application&) {}
void ApplicationDelegate::applicationWillEnterForeground(Application&) {}
void ApplicationDelegate::applicationDidBecomeActive(Application&) {}
void ApplicationDelegate::applicationWillTerminate(Application&) {}
void ApplicationDelegate::applicationDidReceiveLocalNotification(Application&,
                                                                 const LocalNotification&) {}

// ---- Application ---------------------------------------------------------------------------

Application::Application() {
    // A later Application replaces an earlier one here, so sharedApplication() gives the one built
    // last.
    gShared = this;
}

Application::~Application() {
    // The delivery handler was installed by launch and is cleared again by terminate, which also
    // sets NotRunning. So only a launched, not yet terminated, shared application has a handler
    // left to remove here.
    if (gShared == this) {
        gShared = nullptr;
        // The center outlives us; it must not call into a dead application.
        if (state_ != State::NotRunning && !terminated_)
            LocalNotificationCenter::shared().setDeliveryHandler(nullptr);
    }
}

Application* Application::sharedApplication() {
    return gShared;
}

std::string Application::className() const {
    return "Application";
}

void Application::setDelegate(std::shared_ptr<ApplicationDelegate> delegate) {
    delegate_ = std::move(delegate);
}

// Callable from any state. Resetting terminated_ lets a terminate after a second launch run its
// steps again.
bool Application::launch(const nlohmann::json& launchOptions) {
    state_ = State::Inactive;
    terminated_ = false;
    bool answer = true;
    if (delegate_)
        answer = delegate_->applicationDidFinishLaunchingWithOptions(*this, launchOptions);
    NotificationCenter::defaultCenter().post(kApplicationDidFinishLaunchingNotification, this);
    // From now on notifications the clock fires reach the delegate. Setting the handler also
    // creates the center, which arms its timer for the schedule on file.
    LocalNotificationCenter::shared().setDeliveryHandler([this](const LocalNotification& n) {
        // The lambda holds a raw this. This check drops deliveries once another Application has
        // been built or this one has been destroyed.
        if (gShared == this) deliverLocalNotification(n);
    });
    // Set before didBecomeActive, so the delegate and observers already read Active.
    state_ = State::Active;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    NotificationCenter::defaultCenter().post(kApplicationDidBecomeActiveNotification, this);
    return answer;
}

// Empty work is ignored. Once the first frame is up, work runs synchronously inside this call
// instead of being queued.
void Application::runAfterFirstFrame(std::function<void()> work) {
    if (!work) return;
    if (firstFrameShown_) {
        work();
        return;
    }
    afterFirstFrame_.push_back(std::move(work));
}

void Application::firstFrameShown() {
    // Only the first call runs the queue; later calls return at once.
    if (firstFrameShown_) return;
    firstFrameShown_ = true;
    // Moving the queue out before running it lets work call runAfterFirstFrame safely: the flag is
    // already set, so that work runs at once rather than joining the list being walked. clear()
    // leaves the moved-from vector surely empty.
    auto waiting = std::move(afterFirstFrame_);
    afterFirstFrame_.clear();
    for (auto& work : waiting) work();
}

// Called from Active, this returns true after two state changes. From Inactive or Background it
// returns false and nothing is called or posted. Observers of willResignActive see Inactive, and
// those of didEnterBackground see Background.
bool Application::enterBackground() {
    if (state_ != State::Active) return false;
    state_ = State::Inactive;
    if (delegate_) delegate_->applicationWillResignActive(*this);
    NotificationCenter::defaultCenter().post(kApplicationWillResignActiveNotification, this);
    state_ = State::Background;
    if (delegate_) delegate_->applicationDidEnterBackground(*this);
    NotificationCenter::defaultCenter().post(kApplicationDidEnterBackgroundNotification, this);
    return true;
}

bool Application::enterForeground() {
    // The mirror of enterBackground: only Background is accepted, passing through Inactive for
    // willEnterForeground before ending Active.
    if (state_ != State::Background) return false;
    state_ = State::Inactive;
    if (delegate_) delegate_->applicationWillEnterForeground(*this);
    NotificationCenter::defaultCenter().post(kApplicationWillEnterForegroundNotification, this);
    state_ = State::Active;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    NotificationCenter::defaultCenter().post(kApplicationDidBecomeActiveNotification, this);
    return true;
}

void Application::terminate() {
    // ApplicationMain always calls terminate after the loop, so a terminate already made from
    // inside the loop is not repeated.
    if (terminated_) return;
    terminated_ = true;
    if (delegate_) delegate_->applicationWillTerminate(*this);
    NotificationCenter::defaultCenter().post(kApplicationWillTerminateNotification, this);
    LocalNotificationCenter::shared().setDeliveryHandler(nullptr);
    // Saves handed to the background writer (defaults, the device identifier) are on disk
    // before the process ends, whichever way it was asked to (quitting, SIGTERM, SIGINT).
    file::flushPendingWrites();
    state_ = State::NotRunning;
}

bool Application::openURL(const std::string& url) {
    return URLOpener::shared().openURL(url);
}

bool Application::canOpenURL(const std::string& url) const {
    // Checks only the URL's form; nothing is asked of the opener and nothing is recorded.
    return URLOpener::isValidURL(url);
}

std::int64_t Application::applicationIconBadgeNumber() const {
    return LocalNotificationCenter::shared().applicationIconBadgeNumber();
}

void Application::setApplicationIconBadgeNumber(std::int64_t number) {
    LocalNotificationCenter::shared().setApplicationIconBadgeNumber(number);
}

void Application::scheduleLocalNotification(const LocalNotification& notification) {
    LocalNotificationCenter::shared().scheduleLocalNotification(notification);
}

void Application::cancelLocalNotification(const LocalNotification& notification) {
    LocalNotificationCenter::shared().cancelLocalNotification(notification);
}

void Application::cancelAllLocalNotifications() {
    LocalNotificationCenter::shared().cancelAllLocalNotifications();
}

std::vector<LocalNotification> Application::scheduledLocalNotifications() const {
    return LocalNotificationCenter::shared().scheduledLocalNotifications();
}

bool Application::isStatusBarHidden() const {
    return StatusBar::shared().isHidden();
}

void Application::setStatusBarHidden(bool hidden, bool animated) {
    StatusBar::shared().setHidden(hidden, animated);
}

StatusBarStyle Application::statusBarStyle() const {
    return StatusBar::shared().style();
}

void Application::setStatusBarStyle(StatusBarStyle style, bool animated) {
    StatusBar::shared().setStyle(style, animated);
}

Window* Application::keyWindow() const {
    if (Window* w = Window::keyWindow()) return w;
    // Used only when no window is key; null when there is no delegate or the delegate keeps no
    // window.
    if (delegate_) return delegate_->window().get();
    return nullptr;
}

void Application::deliverLocalNotification(const LocalNotification& notification) {
    // Without a delegate the notification is dropped.
    if (delegate_) delegate_->applicationDidReceiveLocalNotification(*this, notification);
}

// ---- Registry and entry point --------------------------------------------------------------

ApplicationRegistry& ApplicationRegistry::shared() {
    static ApplicationRegistry registry;
    return registry;
}

void ApplicationRegistry::registerApplicationClass(const std::string& name,
                                                   ApplicationFactory factory) {
    // Empty names and empty factories are ignored. Registering a name again replaces its factory.
    if (name.empty() || !factory) return;
    applications_[name] = std::move(factory);
}

void ApplicationRegistry::registerDelegateClass(const std::string& name, DelegateFactory factory) {
    if (name.empty() || !factory) return;
    delegates_[name] = std::move(factory);
}

std::shared_ptr<Application> ApplicationRegistry::makeApplication(const std::string& name) const {
    // An empty name never consults the registry. Any non-empty name must have been registered, or
    // the result is null.
    if (name.empty()) return std::make_shared<Application>();
    auto it = applications_.find(name);
    if (it == applications_.end()) {
        log::error("unknown application class \"" + name + "\"");
        return nullptr;
    }
    return it->second();
}

std::shared_ptr<ApplicationDelegate> ApplicationRegistry::makeDelegate(
    const std::string& name) const {
    // There is no empty-name case here: an empty name is looked up like any other. ApplicationMain
    // skips this call for an empty delegate name.
    auto it = delegates_.find(name);
    if (it == delegates_.end()) {
        log::error("unknown application delegate class \"" + name + "\"");
        return nullptr;
    }
    return it->second();
}

void setApplicationMainLoop(ApplicationMainLoop loop) {
    mainLoop() = std::move(loop);
}

int ApplicationMain(int /*argc*/, char** /*argv*/, const std::string& principalClassName,
                    const std::string& delegateClassName) {
    RunLoop::main();  // the calling thread is the main thread
    auto application = ApplicationRegistry::shared().makeApplication(principalClassName);
    if (!application) return 1;
    std::shared_ptr<ApplicationDelegate> delegate;
    // An empty delegate name runs the application with no delegate, and every delegate call is
    // then skipped.
    if (!delegateClassName.empty()) {
        delegate = ApplicationRegistry::shared().makeDelegate(delegateClassName);
        if (!delegate) return 1;
    }
    application->setDelegate(delegate);
    // SIGTERM and SIGINT (when the binary installed their handling) end the main loop, so they
    // take the same way out as quitting: the delegate's willTerminate, then the loop's return.
    process_signals::setTerminationHandler([](int) { RunLoop::main().quit(0); });
    application->launch();
    int code = 0;
    // When a signal came in during launch, the main loop is skipped entirely, but terminate below
    // still runs.
    if (!process_signals::terminationSignal()) {
        if (mainLoop())
            code = mainLoop()(*application);
        else
            code = RunLoop::main().run();
    }
    // Runs after every kind of loop return, whether quit(), a custom loop's code or a signal, so
    // willTerminate and the write flush always happen before the exit code is chosen.
    application->terminate();
    process_signals::setTerminationHandler(nullptr);
    // Ended by a signal: the shell's code for it (143 for SIGTERM, 130 for SIGINT).
    if (const int signal = process_signals::terminationSignal()) code = 128 + signal;
    return code;
}

}  // namespace plat
