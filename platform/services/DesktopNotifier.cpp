#include "platform/services/DesktopNotifier.h"

#include <gio/gio.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/StringFormat.h"

namespace plat {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kObjectPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr int kCallTimeoutMs = 5000;
// A post the service did not take is tried again this far apart, for this long after the first
// try: the service may not own its name yet (the agent came up first at login), or its start on
// demand may have failed (a daemon started by the bus before the desktop is there gives up).
constexpr guint kRetryMs = 1000;
constexpr gint64 kRetryWindowUs = 10 * G_USEC_PER_SEC;

}  // namespace

// Everything below runs on the notifier's thread except post(), flush() and the handler's
// setter, which only touch the mutex-guarded fields and hand work to the thread's context.
struct DesktopNotifier::Impl {
    std::string address;
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    std::thread thread;
    bool started = false;

    // Thread only.
    GDBusConnection* connection = nullptr;
    guint subscription = 0;
    guint closedSubscription = 0;
    std::map<guint32, std::string> tags;  // the service's number -> our tag
    bool serviceMissingLogged = false;    // the thread's, or (no address, no thread) the mutex's

    mutable std::mutex mutex;
    std::condition_variable answered;
    int pending = 0;
    int posted = 0;
    ActivationHandler handler;

    void startLocked(std::shared_ptr<Impl> self);
    void connect();
    void disconnect();
};

namespace {

struct PostRequest {
    std::shared_ptr<DesktopNotifier::Impl> impl;
    std::string title;
    std::string body;
    bool withSound = false;
    std::string tag;
    DesktopNotifier::PostAnswer answer;
    gint64 firstTry = 0;  // monotonic, microseconds; 0 until the first try
};

void finishOne(PostRequest& request, bool accepted) {
    // Told before the post counts as answered, so a flush() sees what the answer did.
    if (request.answer) request.answer(accepted);
    auto& impl = *request.impl;
    std::lock_guard<std::mutex> lock(impl.mutex);
    --impl.pending;
    if (accepted) ++impl.posted;
    impl.answered.notify_all();
}

gboolean postOnThread(gpointer data);

void onNotifyAnswer(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PostRequest> request(static_cast<PostRequest*>(data));
    auto& impl = *request->impl;
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (!reply) {
        // Whatever the failure (no service yet, a service whose start failed, no answer in
        // time), the post is tried again until the window is over: a reminder is not given up
        // on the first refusal.
        const bool inWindow =
            g_get_monotonic_time() - request->firstTry + static_cast<gint64>(kRetryMs) * 1000 <=
            kRetryWindowUs;
        if (inWindow && impl.connection && !g_dbus_connection_is_closed(impl.connection)) {
            log::debug(strformat("Desktop notifications: %s not taken (%s); trying again",
                                 request->tag.c_str(), error ? error->message : "no answer"));
            if (error) g_error_free(error);
            GSource* retry = g_timeout_source_new(kRetryMs);
            g_source_set_callback(retry, postOnThread, request.release(), nullptr);
            g_source_attach(retry, g_main_context_get_thread_default());
            g_source_unref(retry);
            return;
        }
        if (!impl.serviceMissingLogged) {
            impl.serviceMissingLogged = true;
            log::info(
                strformat("Desktop notifications: the notification service did not take "
                          "the notification (%s); reminders show inside the app only",
                          error ? error->message : "no answer"));
        }
        if (error) g_error_free(error);
        finishOne(*request, false);
        return;
    }
    guint32 id = 0;
    g_variant_get(reply, "(u)", &id);
    g_variant_unref(reply);
    impl.tags[id] = request->tag;
    log::debug(strformat("Desktop notifications: posted %s as %u", request->tag.c_str(), id));
    finishOne(*request, true);
}

gboolean postOnThread(gpointer data) {
    auto* request = static_cast<PostRequest*>(data);
    auto& impl = *request->impl;
    if (!impl.connection) {
        finishOne(*request, false);
        delete request;
        return G_SOURCE_REMOVE;
    }
    if (request->firstTry == 0) request->firstTry = g_get_monotonic_time();
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    // The default action is what a click on the notification's body does.
    g_variant_builder_add(&actions, "s", "default");
    g_variant_builder_add(&actions, "s", "打开");
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("tarvio"));
    if (request->withSound)
        g_variant_builder_add(&hints, "{sv}", "sound-name",
                              g_variant_new_string(DesktopNotifier::kDefaultSoundName));
    else
        g_variant_builder_add(&hints, "{sv}", "suppress-sound", g_variant_new_boolean(TRUE));
    GVariant* params =
        g_variant_new("(susssasa{sv}i)", "Tarvio", 0u, "tarvio", request->title.c_str(),
                      request->body.c_str(), &actions, &hints, -1);
    g_dbus_connection_call(impl.connection, kService, kObjectPath, kInterface, "Notify", params,
                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
                           onNotifyAnswer, request);
    return G_SOURCE_REMOVE;
}

void onActionInvoked(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                     GVariant* parameters, gpointer data) {
    auto& impl = *static_cast<DesktopNotifier::Impl*>(data);
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) return;
    guint32 id = 0;
    const gchar* action = nullptr;
    g_variant_get(parameters, "(u&s)", &id, &action);
    auto it = impl.tags.find(id);
    if (it == impl.tags.end() || !action || std::string(action) != "default") return;
    const std::string tag = it->second;
    DesktopNotifier::ActivationHandler handler;
    {
        std::lock_guard<std::mutex> lock(impl.mutex);
        handler = impl.handler;
    }
    log::info(strformat("Desktop notifications: %s was clicked", tag.c_str()));
    if (handler) handler(tag);
}

void onClosed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
              GVariant* parameters, gpointer data) {
    auto& impl = *static_cast<DesktopNotifier::Impl*>(data);
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) return;
    guint32 id = 0, reason = 0;
    g_variant_get(parameters, "(uu)", &id, &reason);
    impl.tags.erase(id);
}

}  // namespace

void DesktopNotifier::Impl::connect() {
    GError* error = nullptr;
    connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!connection) {
        serviceMissingLogged = true;  // one message says it all
        log::info(
            strformat("Desktop notifications: no session bus at %s (%s); reminders show "
                      "inside the app only",
                      address.c_str(), error ? error->message : "unknown reason"));
        if (error) g_error_free(error);
        return;
    }
    g_dbus_connection_set_exit_on_close(connection, FALSE);
    subscription = g_dbus_connection_signal_subscribe(
        connection, kService, kInterface, "ActionInvoked", kObjectPath, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, onActionInvoked, this, nullptr);
    closedSubscription = g_dbus_connection_signal_subscribe(
        connection, kService, kInterface, "NotificationClosed", kObjectPath, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, onClosed, this, nullptr);
}

void DesktopNotifier::Impl::disconnect() {
    if (!connection) return;
    g_dbus_connection_signal_unsubscribe(connection, subscription);
    g_dbus_connection_signal_unsubscribe(connection, closedSubscription);
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
    connection = nullptr;
}

void DesktopNotifier::Impl::startLocked(std::shared_ptr<Impl> self) {
    if (started) return;
    started = true;
    context = g_main_context_new();
    loop = g_main_loop_new(context, FALSE);
    std::mutex readyMutex;
    std::condition_variable readyCv;
    bool ready = false;
    thread = std::thread([self, &readyMutex, &readyCv, &ready] {
        g_main_context_push_thread_default(self->context);
        self->connect();  // the subscriptions dispatch to this thread's context
        {
            // Told under the lock: the waiter's condition variable lives on its stack.
            std::lock_guard<std::mutex> lock(readyMutex);
            ready = true;
            readyCv.notify_all();
        }
        g_main_loop_run(self->loop);
        self->disconnect();
        g_main_context_pop_thread_default(self->context);
    });
    std::unique_lock<std::mutex> lock(readyMutex);
    readyCv.wait(lock, [&] { return ready; });
}

DesktopNotifier& DesktopNotifier::shared() {
    // Never destroyed: its thread may still be answering a post when the process ends.
    static DesktopNotifier* notifier = new DesktopNotifier(sessionBusAddress());
    return *notifier;
}

std::string DesktopNotifier::sessionBusAddress() {
    const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (env && *env) return env;
    // The per-user bus of a systemd login; anything else would mean starting a bus ourselves.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) {
        std::string socket = std::string(runtime) + "/bus";
        struct stat st {};
        if (::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return "unix:path=" + socket;
    }
    return {};
}

DesktopNotifier::DesktopNotifier(std::string busAddress) : impl_(std::make_shared<Impl>()) {
    impl_->address = std::move(busAddress);
}

DesktopNotifier::~DesktopNotifier() {
    if (!impl_->started) return;
    g_main_context_invoke(
        impl_->context,
        [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        impl_->loop);
    impl_->thread.join();
    g_main_loop_unref(impl_->loop);
    g_main_context_unref(impl_->context);
}

bool DesktopNotifier::post(const std::string& title, const std::string& body, bool withSound,
                           const std::string& tag, PostAnswer answer) {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        if (impl_->address.empty()) {
            if (!impl_->serviceMissingLogged) {
                impl_->serviceMissingLogged = true;
                log::info(
                    "Desktop notifications: no session bus (DBUS_SESSION_BUS_ADDRESS is not set); "
                    "reminders show inside the app only");
            }
            return false;
        }
        ++impl_->pending;
    }
    {
        // Started on first use, so a process that never posts never talks to the bus.
        static std::mutex startMutex;
        std::lock_guard<std::mutex> lock(startMutex);
        impl_->startLocked(impl_);
    }
    auto* request = new PostRequest{impl_, title, body, withSound, tag, std::move(answer)};
    g_main_context_invoke(impl_->context, postOnThread, request);
    return true;
}

void DesktopNotifier::setActivationHandler(ActivationHandler handler) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->handler = std::move(handler);
}

bool DesktopNotifier::flush(double seconds) {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    return impl_->answered.wait_for(lock, std::chrono::duration<double>(seconds),
                                    [&] { return impl_->pending == 0; });
}

int DesktopNotifier::postedCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->posted;
}

}  // namespace plat
