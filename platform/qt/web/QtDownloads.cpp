#include "platform/qt/web/QtDownloads.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/EventLog.h"
#include "platform/core/ThreadPool.h"
#include "platform/qt/services/QtServicesInternal.h"
#include "platform/storage/ApplicationData.h"
#include "platform/system/BackgroundDownloader.h"

namespace platform::qt::detail {

namespace fs = std::filesystem;

namespace {

std::string S(const QString& text) { return text.toUtf8().toStdString(); }

// A download of the engine's in the holding folder. GUI thread only.
struct Held {
    QPointer<QWebEngineDownloadRequest> download;
    core::Uri uri;
    QString name;  // its unique name in the holding folder
    quint32 downloadId = 0;  // the engine's, the same when it resumes the download
};

struct Job;

struct State {
    std::function<QWebEnginePage*()> anyPage;
    std::unique_ptr<QTemporaryDir> folder;
    std::vector<std::weak_ptr<Held>> held;
    // Transfers that asked the engine for a download of their own, oldest first.
    std::vector<std::shared_ptr<Job>> waiting;
    // Transfers that follow a download of the engine's, until they end.
    std::vector<std::weak_ptr<Job>> running;
};

State& Shared() {
    static State state;
    return state;
}

// The holding folder: private to the user and to this process, beside the program's other
// temporary files so that moving a file out is a rename. Removed at the end.
QTemporaryDir* Folder() {
    auto& state = Shared();
    if (state.folder) return state.folder.get();
    fs::path base = fs::temp_directory_path();
    if (storage::ApplicationData::IsConfigured()) base = storage::ApplicationData::Current().Paths().temporaryFolder;
    std::error_code ignored;
    fs::create_directories(base, ignored);
    auto folder = std::make_unique<QTemporaryDir>(QString::fromStdString((base / "held-XXXXXX").string()));
    if (!folder->isValid()) return nullptr;
    state.folder = std::move(folder);
    return state.folder.get();
}

// Everything the engine wrote for the download (its file and any partial file beside it).
void RemoveFiles(const QString& name) {
    auto& state = Shared();
    if (!state.folder || name.isEmpty()) return;
    QDir folder(state.folder->path());
    for (const auto& entry : folder.entryList({name + QLatin1Char('*')}, QDir::Files | QDir::Hidden))
        folder.remove(entry);
}

QString FileOf(const QWebEngineDownloadRequest& download) {
    return QDir(download.downloadDirectory()).filePath(download.downloadFileName());
}

// The engine may still make a canceled download's file a moment after the cancel (while the
// file is being set up): its files are removed again for a while.
constexpr int RemovalRetries = 10;
constexpr int RemovalRetryMs = 500;

void RemoveFilesForAWhile(const QString& name, int retries) {
    RemoveFiles(name);
    if (retries <= 0) return;
    QTimer::singleShot(RemovalRetryMs, qApp, [name, retries] { RemoveFilesForAWhile(name, retries - 1); });
}

// Let go of by everyone: a download still running is canceled, and its files go.
void Release(Held* held) {
    PostToGui([held] {
        if (auto* download = held->download.data(); download && !download->isFinished()) download->cancel();
        RemoveFilesForAWhile(held->name, RemovalRetries);
        delete held;
    });
}

void Place(QWebEngineDownloadRequest* download, const Held& held) {
    download->setDownloadDirectory(Folder()->path());
    download->setDownloadFileName(held.name);
}

std::shared_ptr<Held> MakeHeld(QWebEngineDownloadRequest* download, const core::Uri& uri) {
    auto held = std::shared_ptr<Held>(new Held{download, uri, QUuid::createUuid().toString(QUuid::Id128), download->id()},
                                      Release);
    Place(download, *held);
    return held;
}

// The whole file at the target: renamed over it, or copied beside it and renamed when the two
// folders are on different file systems.
void MoveInto(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::rename(from, to, error);
    if (!error) return;
    if (error != std::errc::cross_device_link)
        throw core::HResultError(core::E_Fail, "the download cannot be moved to its file: " + error.message());
    fs::path partial = to.parent_path() / ("." + to.filename().string() + ".partial");
    fs::copy_file(from, partial, fs::copy_options::overwrite_existing, error);
    if (!error) fs::rename(partial, to, error);
    if (error) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        throw core::HResultError(core::E_Fail, "the download cannot be copied to its file: " + error.message());
    }
    fs::remove(from, error);
}

// One transfer of the program's. GUI thread only, but for its source.
struct Job : std::enable_shared_from_this<Job> {
    Job(system::DownloadTransfer what, system::DownloadBackend::Progress reporter)
        : transfer(std::move(what)), progress(std::move(reporter)) {}

    system::DownloadTransfer transfer;
    system::DownloadBackend::Progress progress;
    core::AsyncSource<void> done;
    std::shared_ptr<Held> held;
    std::vector<QMetaObject::Connection> connections;
    bool ended = false;

    void Adopt(std::shared_ptr<Held> download) {
        held = std::move(download);
        Shared().running.push_back(weak_from_this());
        Watch();
        if (auto* request = held->download.data(); request && request->isPaused()) request->resume();
        Follow();
    }

    // The engine asks again for a download it resumes (one interrupted, for instance while it was
    // held): it goes on into the same holding file.
    void Resumed(QWebEngineDownloadRequest* download) {
        held->download = download;
        Watch();
        Follow();
    }

    void Watch() {
        for (const auto& connection : connections) QObject::disconnect(connection);
        connections.clear();
        auto* request = held->download.data();
        if (!request) return;
        const std::weak_ptr<Job> weak = weak_from_this();
        const auto changed = [weak] {
            if (const auto job = weak.lock()) job->Follow();
        };
        connections.push_back(QObject::connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, request, changed));
        connections.push_back(QObject::connect(request, &QWebEngineDownloadRequest::totalBytesChanged, request, changed));
        connections.push_back(QObject::connect(request, &QWebEngineDownloadRequest::stateChanged, request, changed));
    }

    void Follow() {
        if (ended) return;
        auto* request = held ? held->download.data() : nullptr;
        if (!request) return Fail("the engine's download is gone");
        const auto received = static_cast<std::uint64_t>(std::max<qint64>(0, request->receivedBytes()));
        const auto total = static_cast<std::uint64_t>(std::max<qint64>(0, request->totalBytes()));
        if (progress) progress(received, total);
        switch (request->state()) {
        case QWebEngineDownloadRequest::DownloadCompleted: {
            End();
            const fs::path from = FileOf(*request).toStdString();
            (void)core::ThreadPool::RunAsync([self = shared_from_this(), from] {
                try {
                    MoveInto(from, self->transfer.Target);
                    self->done.SetResult();
                } catch (...) {
                    self->done.SetFailure(std::current_exception());
                }
            });
            break;
        }
        case QWebEngineDownloadRequest::DownloadInterrupted:
            Fail("the download was interrupted: " + S(request->interruptReasonString()));
            break;
        case QWebEngineDownloadRequest::DownloadCancelled:
            Fail("the download was canceled");
            break;
        default:
            break;
        }
    }

    void Fail(const std::string& why) {
        if (ended) return;
        End();
        if (held) RemoveFiles(held->name);
        done.SetFailure(std::make_exception_ptr(core::HResultError(core::E_Fail, why)));
    }

    void Cancel() {
        if (ended) return;
        End();
        if (auto* request = held ? held->download.data() : nullptr; request && !request->isFinished()) request->cancel();
        if (held) RemoveFiles(held->name);
        std::erase(Shared().waiting, shared_from_this());
    }

    void End() {
        ended = true;
        for (const auto& connection : connections) QObject::disconnect(connection);
        connections.clear();
        std::erase_if(Shared().running, [this](const std::weak_ptr<Job>& job) {
            const auto alive = job.lock();
            return !alive || alive.get() == this;
        });
    }

    void Start() {
        auto& state = Shared();
        for (auto it = state.held.begin(); it != state.held.end(); ++it) {
            auto candidate = it->lock();
            if (!candidate || !(candidate->uri == transfer.Uri)) continue;
            state.held.erase(it);
            return Adopt(std::move(candidate));
        }
        // Nothing held for the address: the engine downloads it now, in its session.
        QWebEnginePage* page = state.anyPage ? state.anyPage() : nullptr;
        if (!page || !Folder()) return Fail("no page of the engine can download the address");
        state.waiting.push_back(shared_from_this());
        page->download(QUrl(QString::fromStdString(transfer.Uri.AbsoluteUri())));
    }
};

class QtDownloadBackend final : public system::DownloadBackend {
public:
    core::IAsyncAction Transfer(system::DownloadTransfer transfer, Progress progress) override {
        auto job = std::make_shared<Job>(std::move(transfer), std::move(progress));
        auto operation = job->done.Operation();
        job->done.OnCancel([job] { PostToGui([job] { job->Cancel(); }); });
        PostToGui([job] { job->Start(); });
        return operation;
    }
};

}  // namespace

void InstallQtDownloads(std::function<QWebEnginePage*()> anyPage) {
    Shared().anyPage = std::move(anyPage);
    static const auto backend = std::make_shared<QtDownloadBackend>();
    system::InstallDownloadBackend(backend);
}

std::shared_ptr<void> HoldDownload(QWebEngineDownloadRequest* download, const core::Uri& uri) {
    auto& state = Shared();
    std::erase_if(state.held, [](const std::weak_ptr<Held>& held) { return held.expired(); });
    if (!Folder()) {
        download->cancel();
        return {};
    }
    // A download the engine resumes keeps its place: its job's, or its hold's.
    for (const auto& weak : state.running)
        if (const auto job = weak.lock(); job && job->held && job->held->download.data() != download &&
                                          job->held->downloadId == download->id()) {
            Place(download, *job->held);
            download->accept();
            job->Resumed(download);
            return {};
        }
    for (const auto& weak : state.held)
        if (const auto held = weak.lock(); held && held->downloadId == download->id()) {
            Place(download, *held);
            held->download = download;
            download->accept();
            download->pause();
            return {};
        }
    auto held = MakeHeld(download, uri);
    download->accept();
    const auto waiting = std::find_if(state.waiting.begin(), state.waiting.end(),
                                      [&](const std::shared_ptr<Job>& job) { return job->transfer.Uri == uri; });
    if (waiting != state.waiting.end()) {
        const auto job = *waiting;
        state.waiting.erase(waiting);
        job->Adopt(std::move(held));
        return {};
    }
    download->pause();
    state.held.push_back(held);
    return held;
}

}  // namespace platform::qt::detail
