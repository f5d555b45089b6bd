#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/app/InstanceMessage.h"
#include "platform/core/Errors.h"
#include "platform/qt/core/QtCore.h"
#include "platform/storage/StorageFile.h"

namespace platform::qt {

namespace {

namespace message = app::InstanceMessage;

// Later starts that may be heard at once, and the bytes all of them may hold meanwhile: a start
// sends its message at once and is answered, so these only bound what a stuck or hostile
// sender can take.
constexpr std::size_t MaximumPendingStarts = 8;
constexpr std::size_t MaximumPendingBytes = 4 << 20;
constexpr auto PendingStartTimeout = std::chrono::seconds(5);

bool SameUser(QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    const auto fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// A folder that is this user's alone: a real folder (not a link), owned by them, open to
// nobody else. Only such a folder keeps other users from posing as the running instance.
bool IsPrivateFolder(const std::string& folder) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 077) == 0;
}

// Without a runtime folder: "brivel-<uid>" in the temporary folder, made private when missing,
// and refused when someone else's or open to others.
std::string FallbackFolder() {
    const char* temporary = std::getenv("TMPDIR");
    const std::string base = temporary && temporary[0] == '/' ? temporary : "/tmp";
    const std::string folder = base + "/brivel-" + std::to_string(::geteuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return IsPrivateFolder(folder) ? folder : std::string();
}

void Refuse(QLocalSocket* socket, std::string_view why) {
    const std::string reply = message::RefusedReply(why);
    socket->write(reply.data(), static_cast<qint64>(reply.size()));
    socket->flush();
    socket->disconnectFromServer();
}

}  // namespace

struct QtApplication::Backend final : app::ApplicationBackend {
    std::vector<std::string> arguments;
    std::atomic<bool> exitRequested{false};
    // Before the server: its sockets, and what they hold, go first.
    std::size_t pendingStarts = 0;
    std::size_t pendingBytes = 0;
    std::unique_ptr<QLocalServer> server;
    // The socket's name, removed at the end unless another instance has taken it since.
    struct SocketFile {
        std::string path;
        dev_t device = 0;
        ino_t inode = 0;
    } socketFile;

    void RemoveSocketFile() const {
        struct stat info {};
        if (!socketFile.path.empty() && ::lstat(socketFile.path.c_str(), &info) == 0 &&
            info.st_dev == socketFile.device && info.st_ino == socketFile.inode)
            (void)::unlink(socketFile.path.c_str());
    }

    // One start being heard; what it holds counts until its socket goes.
    struct Pending {
        Backend& backend;
        std::string buffer;
        std::size_t expected = 0;  // the whole message's size, once its header is in
        bool done = false;
        explicit Pending(Backend& owner) : backend(owner) { ++backend.pendingStarts; }
        ~Pending() {
            --backend.pendingStarts;
            backend.pendingBytes -= buffer.size();
        }
        Pending(const Pending&) = delete;
        Pending& operator=(const Pending&) = delete;
    };

    std::shared_ptr<app::IActivatedEventArgs> FirstActivation() override {
        return app::ParseCommandLine(arguments).Activation;
    }

    bool Run() override {
        if (!exitRequested.load()) QCoreApplication::exec();
        return true;
    }

    void Exit() override {
        exitRequested.store(true);
        // Queued: exit() does nothing before exec runs, and Exit may come from a pool thread.
        if (auto* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(application, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }

    void Accept(QLocalSocket* socket) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!SameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        if (pendingStarts >= MaximumPendingStarts) return Refuse(socket, "too many starts at once; try again");
        auto pending = std::make_shared<Pending>(*this);
        // Qt buffers no more than is read: the rest waits in the system's socket.
        socket->setReadBufferSize(64 * 1024);
        // A start that never finishes its message is dropped, and what it held with it.
        QTimer::singleShot(PendingStartTimeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, pending] { Read(*socket, *pending); });
    }

    void Read(QLocalSocket& socket, Pending& pending) {
        while (!pending.done && socket.bytesAvailable() > 0) {
            // Never more than the message still needs, so nothing is held that would be dropped.
            const std::size_t target = pending.expected ? pending.expected : message::HeaderSize;
            const std::size_t chunk = std::min<std::size_t>(target - pending.buffer.size(), 64 * 1024);
            const QByteArray bytes = socket.read(static_cast<qint64>(chunk));
            if (bytes.isEmpty()) break;
            if (pendingBytes + static_cast<std::size_t>(bytes.size()) > MaximumPendingBytes)
                return Finish(socket, pending, "the running instance is busy with other starts; try again");
            pending.buffer.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            pendingBytes += static_cast<std::size_t>(bytes.size());
            if (!pending.expected) {
                std::string problem;
                const auto size = message::MessageSize(pending.buffer, &problem);
                if (!size && !problem.empty()) return Finish(socket, pending, problem);
                if (!size) continue;  // the header is not whole yet
                pending.expected = *size;
            }
            if (pending.buffer.size() == pending.expected) return Finish(socket, pending, {});
        }
        if (pending.done) socket.readAll();
    }

    // Answers the start: Accepted only for a message that was decoded and whose activation is
    // on its way; otherwise why not.
    void Finish(QLocalSocket& socket, Pending& pending, std::string problem) {
        pending.done = true;
        std::optional<std::vector<std::string>> decoded;
        if (problem.empty()) decoded = message::Decode(pending.buffer, &problem);
        pendingBytes -= pending.buffer.size();
        std::string().swap(pending.buffer);
        if (decoded) problem = Deliver(*decoded);
        if (!problem.empty()) return Refuse(&socket, problem);
        const std::string reply = message::AcceptedReply();
        socket.write(reply.data(), static_cast<qint64>(reply.size()));
        socket.flush();
        socket.disconnectFromServer();
    }

    // Empty when the activation is on its way, else why not.
    static std::string Deliver(const std::vector<std::string>& arguments) {
        const auto parsed = app::ParseCommandLine(arguments);
        if (!parsed.Activation) return "the start asks for nothing to open";
        try {
            (void)app::Application::Activate(parsed.Activation);
        } catch (const core::HResultError&) {
            return "the running instance is ending";
        }
        return {};
    }
};

std::shared_ptr<QtApplication> QtApplication::Install(std::vector<std::string> arguments) {
    std::shared_ptr<QtApplication> application(new QtApplication());
    application->backend_ = std::make_shared<Backend>();
    application->backend_->arguments = std::move(arguments);
    app::InstallApplicationBackend(application->backend_);
    return application;
}

QtApplication::~QtApplication() {
    if (auto running = app::Application::Current()) running->NotifyEnded();
    if (backend_->server) {
        backend_->server.reset();
        backend_->RemoveSocketFile();
    }
    app::UninstallApplicationBackend(backend_);
}

std::string QtApplication::InstanceSocketPath() {
    std::string path;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && IsPrivateFolder(runtime)) {
        path = std::string(runtime) + "/brivel-" + std::to_string(::geteuid()) + ".socket";
    } else {
        const std::string folder = FallbackFolder();
        if (folder.empty()) return {};
        path = folder + "/instance.socket";
    }
    // The limit of a local socket's address.
    if (path.size() >= 100) return {};
    return path;
}

namespace {

// A file descriptor closed at the end of its scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// The address of a socket at `path`; none for a path too long for one.
std::optional<sockaddr_un> SocketAddress(const std::string& path) {
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path) return std::nullopt;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    return address;
}

void SetTimeout(int fd, int option, std::chrono::milliseconds timeout) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    timeval value{};
    value.tv_sec = static_cast<time_t>(seconds.count());
    value.tv_usec = static_cast<suseconds_t>(std::chrono::microseconds(timeout - seconds).count());
    (void)::setsockopt(fd, SOL_SOCKET, option, &value, sizeof value);
}

}  // namespace

// Plain system calls, without Qt: a later start hands over before it has made anything of Qt
// or of its web engine. The running instance's QLocalServer is a stream socket at this path.
QtApplication::HandOver QtApplication::HandToRunningInstance(const std::vector<std::string>& arguments,
                                                             const std::string& socketPath) {
    const auto address = SocketAddress(socketPath);
    if (!address) return {HandOver::Outcome::NoInstance, {}};
    Descriptor socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
    if (socket.fd < 0) return {HandOver::Outcome::NoInstance, {}};
    // A connect waits (as long as this) only while the instance's queue of starts is full.
    SetTimeout(socket.fd, SO_SNDTIMEO, std::chrono::seconds(1));
    if (::connect(socket.fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        return {HandOver::Outcome::NoInstance, {}};
    const auto sent = app::WithAbsolutePaths(arguments);
    if (auto why = message::WhyNotSendable(sent); !why.empty()) return {HandOver::Outcome::Refused, why};
    const std::string bytes = message::Encode(sent);
    SetTimeout(socket.fd, SO_SNDTIMEO, std::chrono::seconds(2));
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t n = ::send(socket.fd, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {HandOver::Outcome::Refused, "the running instance took no message"};
        written += static_cast<std::size_t>(n);
    }
    // The running instance answers once it has acted on the whole message, and then closes.
    SetTimeout(socket.fd, SO_RCVTIMEO, std::chrono::seconds(5));
    std::string reply;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(socket.fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        reply.append(buffer, static_cast<std::size_t>(n));
        if (reply.size() > message::MaximumPayload) break;  // no reply of ours is this long
    }
    if (reply == message::AcceptedReply()) return {HandOver::Outcome::Handed, {}};
    if (auto why = message::RefusalOf(reply)) return {HandOver::Outcome::Refused, *why};
    return {HandOver::Outcome::Refused, "the running instance did not answer"};
}

int QtApplication::ClaimInstanceSocket(const std::string& socketPath) {
    const auto address = SocketAddress(socketPath);
    if (!address) return -1;
    const auto* name = reinterpret_cast<const sockaddr*>(&*address);
    for (int attempt = 0; attempt < 2; ++attempt) {
        Descriptor socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
        if (socket.fd < 0) return -1;
        if (::bind(socket.fd, name, sizeof *address) == 0) {
            // The folder is the user's alone already; the socket is too.
            (void)::chmod(socketPath.c_str(), 0600);
            if (::listen(socket.fd, SOMAXCONN) != 0) return -1;
            return std::exchange(socket.fd, -1);
        }
        if (errno != EADDRINUSE || attempt > 0) return -1;
        // Someone answers there: another instance runs. Nobody: a crashed one left its socket.
        Descriptor probe{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)};
        if (probe.fd < 0 || ::connect(probe.fd, name, sizeof *address) == 0 || errno != ECONNREFUSED) return -1;
        struct stat info {};
        if (::lstat(socketPath.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || ::unlink(socketPath.c_str()) != 0)
            return -1;
    }
    return -1;
}

bool QtApplication::ListenForLaterStarts(int claimedSocket, const std::string& socketPath) {
    if (claimedSocket < 0) return false;
    struct stat info {};
    if (::lstat(socketPath.c_str(), &info) == 0) backend_->socketFile = {socketPath, info.st_dev, info.st_ino};
    auto server = std::make_unique<QLocalServer>();
    if (!server->listen(static_cast<qintptr>(claimedSocket))) {
        ::close(claimedSocket);
        return false;
    }
    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(),
                     [raw = server.get(), backend = backend_.get()] {
                         while (QLocalSocket* socket = raw->nextPendingConnection()) backend->Accept(socket);
                     });
    backend_->server = std::move(server);
    return true;
}

bool QtApplication::ListenForLaterStarts(const std::string& socketPath) {
    return ListenForLaterStarts(ClaimInstanceSocket(socketPath), socketPath);
}

}  // namespace platform::qt
