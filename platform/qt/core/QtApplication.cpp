#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/core/Errors.h"
#include "platform/qt/core/QtCore.h"
#include "platform/storage/StorageFile.h"

namespace platform::qt {

namespace {

constexpr char Magic[8] = {'B', 'R', 'I', 'V', 'E', 'L', '1', '\n'};
constexpr std::size_t HeaderSize = sizeof(Magic) + 4;
// A command line is small; anything bigger is not one of ours.
constexpr std::size_t MaximumPayload = 1 << 20;
constexpr std::uint32_t MaximumArguments = 4096;

void PutLength(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

std::uint32_t GetLength(const char* in) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(in[i]);
    return value;
}

// Relative file paths mean the later start's working folder, not ours: a file activation goes
// over with absolute paths.
std::vector<std::string> AsSent(const std::vector<std::string>& arguments) {
    const auto parsed = app::ParseCommandLine(arguments);
    const auto files = std::dynamic_pointer_cast<app::FileActivatedEventArgs>(parsed.Activation);
    if (!files) return arguments;
    std::vector<std::string> absolute;
    for (const auto& item : files->Files()) {
        std::error_code error;
        auto path = std::filesystem::absolute(std::filesystem::path(item->Path()), error);
        absolute.push_back(error ? item->Path() : path.string());
    }
    return absolute;
}

bool SameUser(QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    const auto fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

}  // namespace

struct QtApplication::Backend final : app::ApplicationBackend {
    std::vector<std::string> arguments;
    std::atomic<bool> exitRequested{false};
    std::unique_ptr<QLocalServer> server;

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
        if (!SameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        auto buffer = std::make_shared<std::string>();
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A start that never finishes its message is dropped.
        QTimer::singleShot(std::chrono::seconds(5), socket, [socket] { socket->abort(); });
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
            const QByteArray bytes = socket->readAll();
            buffer->append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            if (buffer->size() >= HeaderSize) {
                const std::uint32_t length = GetLength(buffer->data() + sizeof(Magic));
                if (buffer->compare(0, sizeof(Magic), Magic, sizeof(Magic)) != 0 || length > MaximumPayload) {
                    socket->abort();
                    return;
                }
                if (buffer->size() < HeaderSize + length) return;
                const auto decoded = DecodeArguments(buffer->substr(0, HeaderSize + length));
                socket->write("1", 1);
                socket->flush();
                socket->disconnectFromServer();
                if (decoded) Deliver(*decoded);
            } else if (buffer->size() > 0 && buffer->compare(0, buffer->size(), Magic, buffer->size()) != 0) {
                socket->abort();
            }
        });
    }

    static void Deliver(const std::vector<std::string>& arguments) {
        const auto parsed = app::ParseCommandLine(arguments);
        if (!parsed.Activation) return;
        try {
            (void)app::Application::Activate(parsed.Activation);
        } catch (const core::HResultError&) {
            // No application runs (it is ending): the start is lost, as it would be on exit.
        }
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
    backend_->server.reset();
    app::UninstallApplicationBackend(backend_);
}

std::string QtApplication::InstanceSocketPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/') return {};
    struct stat info {};
    // Only a folder that is ours alone keeps other users from posing as the running instance.
    if (::stat(runtime, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 077) != 0)
        return {};
    std::string path = std::string(runtime) + "/brivel-" + std::to_string(::geteuid()) + ".socket";
    // The limit of a local socket's address.
    if (path.size() >= 100) return {};
    return path;
}

std::string QtApplication::EncodeArguments(const std::vector<std::string>& arguments) {
    std::string payload;
    PutLength(payload, static_cast<std::uint32_t>(arguments.size()));
    for (const auto& argument : arguments) {
        PutLength(payload, static_cast<std::uint32_t>(argument.size()));
        payload += argument;
    }
    std::string out(Magic, sizeof(Magic));
    PutLength(out, static_cast<std::uint32_t>(payload.size()));
    return out + payload;
}

std::optional<std::vector<std::string>> QtApplication::DecodeArguments(const std::string& bytes) {
    if (bytes.size() < HeaderSize + 4 || bytes.compare(0, sizeof(Magic), Magic, sizeof(Magic)) != 0)
        return std::nullopt;
    const std::size_t length = GetLength(bytes.data() + sizeof(Magic));
    if (length > MaximumPayload || bytes.size() != HeaderSize + length) return std::nullopt;
    std::size_t at = HeaderSize;
    const std::uint32_t count = GetLength(bytes.data() + at);
    at += 4;
    if (count > MaximumArguments) return std::nullopt;
    std::vector<std::string> arguments;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (bytes.size() - at < 4) return std::nullopt;
        const std::size_t size = GetLength(bytes.data() + at);
        at += 4;
        if (bytes.size() - at < size) return std::nullopt;
        arguments.push_back(bytes.substr(at, size));
        at += size;
    }
    if (at != bytes.size()) return std::nullopt;
    return arguments;
}

bool QtApplication::HandToRunningInstance(const std::vector<std::string>& arguments, const std::string& socketPath) {
    if (socketPath.empty()) return false;
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath));
    if (!socket.waitForConnected(1000)) return false;
    const std::string message = EncodeArguments(AsSent(arguments));
    socket.write(message.data(), static_cast<qint64>(message.size()));
    if (!socket.waitForBytesWritten(2000)) return false;
    // The running instance answers once it has the whole message.
    if (!socket.waitForReadyRead(5000)) return false;
    return socket.read(1) == "1";
}

bool QtApplication::ListenForLaterStarts(const std::string& socketPath) {
    if (socketPath.empty()) return false;
    const QString name = QString::fromStdString(socketPath);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(name)) {
        if (server->serverError() != QAbstractSocket::AddressInUseError) return false;
        // Someone answers there: another instance runs. Nobody: a crashed one left its socket.
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(500)) return false;
        QLocalServer::removeServer(name);
        if (!server->listen(name)) return false;
    }
    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(),
                     [raw = server.get(), backend = backend_.get()] {
                         while (QLocalSocket* socket = raw->nextPendingConnection()) backend->Accept(socket);
                     });
    backend_->server = std::move(server);
    return true;
}

}  // namespace platform::qt
