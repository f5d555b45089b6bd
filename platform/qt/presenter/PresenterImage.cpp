/*
 * Loads a picture by the scheme of its address, through storage or over HTTP, and hands it over on
 * the GUI thread. Both ways are asynchronous: their completion callbacks decode the bytes and pass
 * either an image or a null image with a reason to Deliver. Deliver queues the call, so the
 * receiver hears back after LoadImage has returned, even when the load fails at once. The receiver
 * is watched through a QPointer and may go away while a load is running.
 */
#include "platform/qt/presenter/PresenterImage.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QPointer>

#include <exception>
#include <memory>
#include <vector>

#include "platform/core/Async.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpResponseMessage.h"
#include "platform/storage/StorageFile.h"

namespace platform::qt::presenter {

namespace {

using Done = std::function<void(const QImage&, const std::string&)>;

// Runs on whatever thread finished the load: the application object (on the GUI thread, and
// alive as long as the program) carries the result over; the guard says whether its receiver
// is still there.
void Deliver(const QPointer<QObject>& context, std::shared_ptr<Done> done, QImage image, std::string error) {
    // With no application object there is no GUI thread to carry the result to, and it is dropped.
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    QMetaObject::invokeMethod(
        application,
        [context, done, image = std::move(image), error = std::move(error)] {
            // The guard is tested inside the queued call, just before use: the receiver may have
            // been deleted while the call waited in the queue.
            if (context) (*done)(image, error);
        },
        Qt::QueuedConnection);
}

// The format is recognised from the bytes themselves; data that is no known picture gives a null
// image, which the callers turn into an error.
QImage Decode(const QByteArray& bytes) { return QImage::fromData(bytes); }

// Rethrowing is the way to reach the text inside an exception_ptr. A null pointer or an exception
// of another type falls through to the general text.
std::string Message(const std::exception_ptr& failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
    }
    return "the picture cannot be loaded";
}

}  // namespace

void LoadImage(const core::Uri& uri, QObject* receiver, Done done) {
    const QPointer<QObject> context(receiver);
    // The callbacks below are copied and passed between threads; sharing one function object
    // spares copying what it has captured.
    auto shared = std::make_shared<Done>(std::move(done));
    const std::string scheme = uri.SchemeName();
    if (scheme == "ms-appx" || scheme == "ms-appx-web" || scheme == "ms-appdata") {
        try {
            auto operation = storage::StorageFile::GetFileFromApplicationUriAsync(uri);
            operation.Completed([context, shared](const core::IAsyncOperation<storage::StorageFile>& op,
                                                  core::AsyncStatus status) {
                if (status != core::AsyncStatus::Completed) {
                    std::string error = "the picture cannot be loaded";
                    // The results are asked for just to make the operation throw its stored
                    // failure, whose text is better than the general one. If nothing is thrown the
                    // general text stays.
                    try {
                        (void)op.GetResults();
                    } catch (...) {
                        error = Message(std::current_exception());
                    }
                    Deliver(context, shared, QImage(), error);
                    return;
                }
                QFile file(QString::fromStdString(op.GetResults().Path()));
                // The size is checked before reading, so an oversized file is not taken into
                // memory. The limit is 4 << 20 = 4194304 bytes; a file of exactly that size still
                // passes.
                if (!file.open(QIODevice::ReadOnly) || file.size() > static_cast<qint64>(MaxImageBytes)) {
                    Deliver(context, shared, QImage(), "the picture cannot be read");
                    return;
                }
                QImage image = Decode(file.readAll());
                Deliver(context, shared, image, image.isNull() ? "the picture cannot be decoded" : "");
            });
        } catch (...) {
            // Failing to start the operation is reported the same way as failing later, so the
            // caller needs no handler of its own.
            Deliver(context, shared, QImage(), Message(std::current_exception()));
        }
        return;
    }
    if (scheme == "http" || scheme == "https") {
        try {
            net::HttpClient client;
            // The net layer is given the same limit as files on disk.
            client.SetMaxResponseContentBufferSize(MaxImageBytes);
            auto request = client.GetAsync(uri);
            request.Completed([context, shared](const core::IAsyncOperation<std::shared_ptr<net::HttpResponseMessage>>& op,
                                                core::AsyncStatus status) {
                // Stays null when the request failed, was cancelled or threw; the one test below
                // covers these together with an error status.
                std::shared_ptr<net::HttpResponseMessage> response;
                try {
                    if (status == core::AsyncStatus::Completed) response = op.GetResults();
                } catch (...) {
                }
                if (!response || !response->IsSuccessStatusCode()) {
                    Deliver(context, shared, QImage(), "the picture cannot be fetched");
                    return;
                }
                auto body = response->Content().ReadAsBufferAsync();
                // The response is captured to keep it alive until its body has been read.
                body.Completed([context, shared, response](const core::IAsyncOperation<std::vector<std::uint8_t>>& read,
                                                           core::AsyncStatus readStatus) {
                    // A failed read leaves the image null and so ends in the same error as bytes
                    // that cannot be decoded.
                    QImage image;
                    try {
                        if (readStatus == core::AsyncStatus::Completed) {
                            const std::vector<std::uint8_t> bytes = read.GetResults();
                            image = Decode(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<qsizetype>(bytes.size())));
                        }
                    } catch (...) {
                    }
                    Deliver(context, shared, image, image.isNull() ? "the picture cannot be decoded" : "");
                });
            });
        } catch (...) {
            Deliver(context, shared, QImage(), Message(std::current_exception()));
        }
        return;
    }
    // Any scheme not taken above ends here: "file" gives "pictures are not loaded from file
    // addresses".
    Deliver(context, shared, QImage(), "pictures are not loaded from " + scheme + " addresses");
}

}  // namespace platform::qt::presenter
