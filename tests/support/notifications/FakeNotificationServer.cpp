// A desktop notification service of the tests' own, run on a private session bus
// (dbus-run-session): it owns org.freedesktop.Notifications, answers Notify with increasing
// numbers and writes each notification as one JSON line to the log file. With --click it then
// emits ActionInvoked(id, "default") for it, as a user's click on the notification would.
//
// usage: tarvio-fake-notifications --ready FILE --log FILE [--click] [--late SECONDS]
//   FILE given to --ready receives the bus address once the name is owned (with --late, at
//   once: the name is owned SECONDS later, as a desktop's service that starts after the agent).
#include <gio/gio.h>
#include <glib-unix.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

const char* kIntrospection = R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>)";

std::string gReadyFile;
std::string gLogFile;
bool gClick = false;
double gLateSeconds = 0;  // owns the service's name only this long after the start
guint32 gNextId = 1;
GDBusConnection* gConnection = nullptr;
bool gOwned = false;

struct Click {
    guint32 id;
};

gboolean emitClick(gpointer data) {
    auto* click = static_cast<Click*>(data);
    g_dbus_connection_emit_signal(gConnection, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", "ActionInvoked",
                                  g_variant_new("(us)", click->id, "default"), nullptr);
    delete click;
    return G_SOURCE_REMOVE;
}

void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
            GVariant* params, GDBusMethodInvocation* invocation, gpointer) {
    if (std::strcmp(method, "Notify") == 0) {
        const gchar *app, *icon, *summary, *body;
        guint32 replaces = 0;
        gint32 timeout = 0;
        GVariantIter* actions = nullptr;
        GVariant* hints = nullptr;
        g_variant_get(params, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body,
                      &actions, &hints, &timeout);
        nlohmann::json line = {
            {"id", gNextId}, {"app", app}, {"icon", icon}, {"summary", summary}, {"body", body}};
        nlohmann::json list = nlohmann::json::array();
        const gchar* action = nullptr;
        while (g_variant_iter_next(actions, "&s", &action)) list.push_back(action);
        g_variant_iter_free(actions);
        line["actions"] = list;
        const gchar* sound = nullptr;
        if (g_variant_lookup(hints, "sound-name", "&s", &sound)) line["sound-name"] = sound;
        gboolean suppress = FALSE;
        if (g_variant_lookup(hints, "suppress-sound", "b", &suppress))
            line["suppress-sound"] = static_cast<bool>(suppress);
        g_variant_unref(hints);
        {
            std::ofstream out(gLogFile, std::ios::app);
            out << line.dump() << "\n";
        }
        const guint32 id = gNextId++;
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
        if (gClick) g_timeout_add(200, emitClick, new Click{id});
    } else if (std::strcmp(method, "GetCapabilities") == 0) {
        const gchar* caps[] = {"actions", "body", "sound", nullptr};
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (std::strcmp(method, "GetServerInformation") == 0) {
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(ssss)", "fake", "tarvio-tests", "1", "1.2"));
    } else {
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }
}

void writeReady() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    std::string tmp = gReadyFile + ".tmp";
    {
        std::ofstream out(tmp);
        out << (address ? address : "");
    }
    std::rename(tmp.c_str(), gReadyFile.c_str());
}

void onNameAcquired(GDBusConnection*, const gchar*, gpointer) {
    gOwned = true;
    if (gLateSeconds <= 0) writeReady();
}

void onNameLost(GDBusConnection*, const gchar* name, gpointer loop) {
    // Also called when the bus goes away at the end of a test; only a refusal is news.
    if (!gOwned) std::fprintf(stderr, "fake notifications: could not own %s\n", name);
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

gboolean ownName(gpointer loop) {
    g_bus_own_name_on_connection(gConnection, "org.freedesktop.Notifications",
                                 G_BUS_NAME_OWNER_FLAGS_NONE, onNameAcquired, onNameLost, loop,
                                 nullptr);
    return G_SOURCE_REMOVE;
}

gboolean onStop(gpointer loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--ready" && i + 1 < argc)
            gReadyFile = argv[++i];
        else if (a == "--log" && i + 1 < argc)
            gLogFile = argv[++i];
        else if (a == "--click")
            gClick = true;
        else if (a == "--late" && i + 1 < argc)
            gLateSeconds = std::atof(argv[++i]);
    }
    if (gReadyFile.empty() || gLogFile.empty()) {
        std::fprintf(stderr,
                     "usage: tarvio-fake-notifications --ready FILE --log FILE [--click]\n");
        return 2;
    }
    GError* error = nullptr;
    gConnection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!gConnection) {
        std::fprintf(stderr, "fake notifications: no session bus: %s\n", error->message);
        return 1;
    }
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {onCall, nullptr, nullptr, {}};
    g_dbus_connection_register_object(gConnection, "/org/freedesktop/Notifications",
                                      node->interfaces[0], &vtable, nullptr, nullptr, nullptr);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    if (gLateSeconds > 0) {
        // The bus is there at once, the service only later (a desktop still starting).
        writeReady();
        g_timeout_add(static_cast<guint>(gLateSeconds * 1000), ownName, loop);
    } else {
        ownName(loop);
    }
    g_unix_signal_add(SIGTERM, onStop, loop);
    g_unix_signal_add(SIGINT, onStop, loop);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    g_dbus_node_info_unref(node);
    g_object_unref(gConnection);
    return 0;
}
