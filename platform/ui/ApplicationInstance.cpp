/*
 * Keeps one windowed instance per data folder, using an exclusive flock on the lock file in it.
 * The winner writes its process number into the lock file and listens on a Unix socket in the
 * folder. A later start connects, sends one line ("open" or "open <id>"), and leaves once it reads
 * "ok". A listener thread accepts each connection, checks the peer's user, and posts the
 * identifier to the main run loop. There the request handler takes it, or it waits in a list until
 * setRequestHandler installs one. Runs without a window take a shared lock instead, so they block
 * windowed starts and are blocked by them.
 */
#include "platform/ui/ApplicationInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StringFormat.h"

namespace plat {
namespace {

// A request line longer than this, with no newline yet, is refused by readLine. fitsOnTheLine
// keeps 8 bytes of it for "open " and the newline.
constexpr std::size_t kMaxLine = 512;
// The whole budget for one line, over every read. It serves both the listener reading a request
// and a starter reading the answer.
constexpr int kReadMillis = 2000;

// The socket's address: its path in the folder, or, when that is longer than an address holds,
// the same file reached through an open descriptor of the folder (dirFd, kept open by the
// caller while the address is used).
bool socketAddress(const std::string& dir, int& dirFd, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    std::string path = dir + "/" + ApplicationInstance::kSocketFile;
    // sun_path is a fixed array, and the path also needs room for its terminating NUL, hence >=.
    // For a long folder, the /proc/self/fd form grows only by the descriptor number, so it usually
    // fits where the full path does not.
    if (path.size() >= sizeof address.sun_path) {
        // O_PATH opens the folder only as a reference, which is enough for /proc/self/fd to
        // resolve through. dirFd is handed back even when the second length check fails, so the
        // caller's Fd still closes it.
        dirFd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0) return false;
        path = "/proc/self/fd/" + std::to_string(dirFd) + "/" + ApplicationInstance::kSocketFile;
        if (path.size() >= sizeof address.sun_path) return false;
    }
    // Copies the terminating NUL too.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Closes its descriptor once, when it goes out of scope. Copies are deleted so no second close can
// happen.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// Reads one line (without its end) within the time; false when none came whole.
bool readLine(int fd, std::string& line, int millis) {
    line.clear();
    // One deadline for the whole line. Each pass hands poll only the milliseconds still left, so
    // slow dribbles of bytes cannot stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    while (line.size() <= kMaxLine) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(left));
        // Signal interruptions retry with the remaining time and are not treated as failure.
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char buffer[128];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        // The peer closing before a newline (n == 0) counts as no line.
        if (n <= 0) return false;
        for (ssize_t i = 0; i < n; ++i) {
            // Bytes after the newline in the same read are dropped. The protocol sends one line
            // per connection.
            if (buffer[i] == '\n') return true;
            line.push_back(buffer[i]);
        }
    }
    return false;
}

bool sendAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // MSG_NOSIGNAL makes a peer that has hung up report an error here instead of raising
        // SIGPIPE. The loop resends whatever a partial send left over.
        const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// An identifier travels on one line: printable, without spaces.
bool fitsOnTheLine(const std::string& id) {
    // With kMaxLine 512, identifiers of up to 504 bytes pass, so "open " + id + "\n" takes at most
    // 510 bytes. An empty identifier passes; it stands for a plain "open".
    if (id.size() > kMaxLine - 8) return false;
    for (unsigned char c : id)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

}  // namespace

// The listening side: a thread accepts, reads the one line and posts the request to the main
// thread, where the handler takes it (or it waits for one).
struct ApplicationInstance::Listener {
    int socketFd = -1;
    // The destructor writes to it, which wakes the poll in run.
    int stopFd = -1;  // an eventfd: written to stop the thread
    std::thread thread;
    // Main thread only.
    std::function<void(const std::string&)> handler;
    // Identifiers that arrived while no handler was set, in arrival order.
    std::vector<std::string> pending;

    ~Listener() {
        // The thread is woken and joined before the descriptors are closed, so it never polls a
        // closed or reused descriptor.
        if (thread.joinable()) {
            const std::uint64_t one = 1;
            [[maybe_unused]] ssize_t n = ::write(stopFd, &one, sizeof one);
            thread.join();
        }
        if (socketFd >= 0) ::close(socketFd);
        if (stopFd >= 0) ::close(stopFd);
    }

    // Runs on the main thread, through the closure answer posts, which is why handler and pending
    // need no lock.
    void take(const std::string& id) {
        if (handler)
            handler(id);
        else
            pending.push_back(id);
    }

    void answer(int client, const std::weak_ptr<Listener>& self) {
        // Only the user's own processes may ask (the folder is private to them as well).
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
            peer.uid != ::getuid()) {
            log::error("App: a request from another user's process was refused");
            return;
        }
        std::string line;
        if (!readLine(client, line, kReadMillis)) return;
        std::string id;
        if (line == "open") {
        } else if (line.rfind("open ", 0) == 0 && fitsOnTheLine(line.substr(5))) {
            id = line.substr(5);
        } else {
            sendAll(client, "unknown request\n");
            return;
        }
        log::info(strformat("App: another start (process %d) handed over %s", int(peer.pid),
                            id.empty() ? "no reminder" : id.c_str()));
        // The closure holds only a weak pointer. When the instance has dropped its listener before
        // the main loop gets to it, the request is silently dropped.
        RunLoop::main().post([self, id] {
            if (auto listener = self.lock()) listener->take(id);
        });
        // "ok" means the request has been queued for the main thread, not that it has been handled
        // yet.
        sendAll(client, "ok\n");
    }

    void run(std::weak_ptr<Listener> self) {
        for (;;) {
            pollfd p[2] = {{socketFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
            if (::poll(p, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // Checked before the socket, so a stop request wins even when a client is waiting.
            if (p[1].revents) return;
            if (!(p[0].revents & POLLIN)) continue;
            // Connections are answered one at a time on this thread. Each client descriptor is
            // closed as soon as its answer ends.
            Fd client(::accept4(socketFd, nullptr, nullptr, SOCK_CLOEXEC));
            if (client.fd >= 0) answer(client.fd, self);
        }
    }
};

ApplicationInstance::ApplicationInstance(std::string dataDir) : dataDir_(std::move(dataDir)) {}

ApplicationInstance::~ApplicationInstance() {
    if (listener_) {
        // Resetting joins the listener thread before the socket file is unlinked. The lock is only
        // released afterwards, when lockFd_ closes.
        listener_.reset();
        // Ours to remove: the lock is still held, so no other app listens there.
        ::unlink((dataDir_ + "/" + kSocketFile).c_str());
    }
    if (lockFd_ >= 0) ::close(lockFd_);
}

std::string ApplicationInstance::lockPath() const {
    return dataDir_ + "/" + kLockFile;
}

pid_t ApplicationInstance::holder(const std::string& dataDir) {
    // O_NOFOLLOW refuses a lock path that is a symlink. Returns 0 when the file is missing, empty
    // or unreadable.
    Fd fd(::open((dataDir + "/" + kLockFile).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.fd < 0) return 0;
    char text[32] = {};
    const ssize_t n = ::pread(fd.fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    // strtol stops at the newline listen writes after the number.
    return pid_t(std::strtol(text, nullptr, 10));
}

bool ApplicationInstance::listen(std::string& message) {
    // The number of the holder, for the messages of other starts.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Runs only with the exclusive lock held. Truncating first keeps a longer number left by an
    // earlier holder from trailing behind. A failure is only logged, since the number is used just
    // for messages.
    if (::ftruncate(lockFd_, 0) != 0 || ::pwrite(lockFd_, pid.data(), pid.size(), 0) < 0)
        log::info("App: cannot write the process number into " + lockPath());

    auto listener = std::make_shared<Listener>();
    int dirFd = -1;
    sockaddr_un address;
    const bool addressed = socketAddress(dataDir_, dirFd, address);
    // The folder descriptor must stay open through bind, because a /proc/self/fd address resolves
    // through it. It closes when listen returns.
    Fd dir(dirFd);
    if (!addressed) {
        message = "cannot name a socket in the data folder " + dataDir_;
        return false;
    }
    // A socket an app that died left behind: the lock says nobody listens on it.
    ::unlink(address.sun_path);
    listener->socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener->socketFd < 0 ||
        ::bind(listener->socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener->socketFd, 8) != 0) {
        message = "cannot listen on " + dataDir_ + "/" + kSocketFile + ": " + std::strerror(errno);
        return false;
    }
    listener->stopFd = ::eventfd(0, EFD_CLOEXEC);
    if (listener->stopFd < 0) {
        message = std::string("cannot make an event descriptor: ") + std::strerror(errno);
        return false;
    }
    std::weak_ptr<Listener> weak = listener;
    // The thread uses the raw pointer, which stays valid because ~Listener joins the thread before
    // the object is freed. If an earlier step fails, no thread exists and the half-built listener
    // just closes its descriptors.
    listener->thread = std::thread([raw = listener.get(), weak] { raw->run(weak); });
    listener_ = std::move(listener);
    return true;
}

ApplicationInstance::Outcome ApplicationInstance::start(const std::string& notificationId,
                                                        std::string& message) {
    // Checked first, so a bad identifier never touches the lock file.
    if (!fitsOnTheLine(notificationId)) {
        message = "not a reminder identifier: " + notificationId;
        return Outcome::Failed;
    }
    lockFd_ = ::open(lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
        message = "cannot open " + lockPath() + ": " + std::strerror(errno);
        return Outcome::Failed;
    }
    const std::string request = notificationId.empty() ? "open\n" : "open " + notificationId + "\n";
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kAnswerSeconds);
    for (;;) {
        // Taking the exclusive lock means no windowed or windowless run holds the folder, so this
        // start becomes the listening instance.
        if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0)
            return listen(message) ? Outcome::Running : Outcome::Failed;
        // Another process has the folder: the app with a window, listening (or about to).
        int dirFd = -1;
        sockaddr_un address;
        const bool addressed = socketAddress(dataDir_, dirFd, address);
        Fd dir(dirFd);
        Fd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (addressed && socket.fd >= 0 &&
            ::connect(socket.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            std::string answer;
            if (sendAll(socket.fd, request) && readLine(socket.fd, answer, kReadMillis) &&
                answer == "ok") {
                const pid_t pid = holder(dataDir_);
                message = strformat(
                    "the app is already open on %s (process %d): %s", dataDir_.c_str(), int(pid),
                    notificationId.empty()
                        ? "brought it to the front"
                        : ("handed the reminder " + notificationId + " to it").c_str());
                return Outcome::HandedOver;
            }
        } else if (::flock(lockFd_, LOCK_SH | LOCK_NB) == 0) {
            // Only runs without a window hold it (or its app just ended: then look again).
            ::flock(lockFd_, LOCK_UN);
            // Retried once at once, in case the other holder has just let go.
            if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0)
                return listen(message) ? Outcome::Running : Outcome::Failed;
            message = "a run without a window (tarvio --headless) uses the data folder " +
                      dataDir_ + "; open the app when it has ended";
            return Outcome::Busy;
        }
        // Covers a holder that locked the folder but is not listening yet, and one that connects
        // but never says "ok". Both are retried every 50 ms until the deadline passes.
        if (std::chrono::steady_clock::now() > deadline) {
            message = strformat("the app open on %s (process %d) does not answer", dataDir_.c_str(),
                                int(holder(dataDir_)));
            return Outcome::Failed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool ApplicationInstance::startWithoutWindow(std::string& message) {
    lockFd_ = ::open(lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
        message = "cannot open " + lockPath() + ": " + std::strerror(errno);
        return false;
    }
    // Several windowless runs can share the lock. Only a windowed instance's exclusive lock makes
    // this fail, and that is not waited for. No socket is opened, so these runs receive no
    // requests.
    if (::flock(lockFd_, LOCK_SH | LOCK_NB) == 0) return true;
    message = strformat(
        "the app is open on the data folder %s (process %d); a run without a window needs a "
        "data folder of its own (TARVIO_HOME)",
        dataDir_.c_str(), int(holder(dataDir_)));
    return false;
}

void ApplicationInstance::setRequestHandler(
    std::function<void(const std::string& notificationId)> handler) {
    // Ignored, and the handler dropped, unless start returned Running. Main thread only, like the
    // fields it touches.
    if (!listener_) return;
    listener_->handler = std::move(handler);
    if (!listener_->handler) return;
    // Installing a handler replays the waiting identifiers in arrival order. An empty handler
    // makes later requests queue again.
    auto waiting = std::move(listener_->pending);
    listener_->pending.clear();
    for (const auto& id : waiting) listener_->handler(id);
}

}  // namespace plat
