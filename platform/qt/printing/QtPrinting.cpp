/*
 * Prints a web view through Qt WebEngine, hopping between the view's UI thread and the
 * application's GUI thread. ShowPrintUI gets the document on the view's thread, then queues the
 * dialog or the installed chooser on the GUI thread. Once accepted, it returns to the view's
 * thread for the pages and again to the GUI thread, where a PrintJob prints the first one. Shared
 * pointers carry the task and document across these hops, while QPointers watch widgets that may
 * go away. The outcome reaches the task through CompleteTask.
 */
#include "platform/qt/printing/QtPrinting.h"

#include <QApplication>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QWebEngineView>

#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/ThreadPool.h"
#include "platform/qt/web/WebViewWidget.h"
#include "platform/ui/printing/PrintDocument.h"
#include "platform/ui/views/CoreApplication.h"
#include "platform/web/WebView.h"

namespace platform::qt {

using system::PrintTaskCompletion;

namespace {

std::mutex chooserMutex;
// Hold chooserMutex while using the returned reference: printing copies from it and
// SetQtPrinterChooser writes to it.
QtPrinterChooser& Chooser() {
    static QtPrinterChooser chooser;
    return chooser;
}

// The platform raises Completed away from the UI thread.
void CompleteTask(const std::shared_ptr<system::PrintTask>& task, PrintTaskCompletion completion) {
    (void)core::ThreadPool::RunAsync([task, completion] { task->Complete(completion); });
}

// Null when the page is no WebView or its widget is no QWebEngineView; callers must check.
QWebEngineView* WebViewOf(const system::PageElement& page) {
    auto* view = dynamic_cast<web::WebView*>(page.get());
    return view ? qobject_cast<QWebEngineView*>(WebViewWidget(*view)) : nullptr;
}

// One print of a web view: lives with the view, so a view that goes first abandons the task.
class PrintJob final : public QObject {
public:
    // Connects before printing starts so that the finish signal cannot be missed. The job keeps
    // the printer because print() is asynchronous and needs it until printFinished.
    PrintJob(QWebEngineView* view, std::unique_ptr<QPrinter> printer, std::shared_ptr<system::PrintTask> task)
        : QObject(view), printer_(std::move(printer)), task_(std::move(task)) {
        connect(view, &QWebEngineView::printFinished, this, [this](bool success) {
            Done(success ? PrintTaskCompletion::Submitted : PrintTaskCompletion::Failed);
            deleteLater();
        });
        view->print(printer_.get());
    }
    // After a finished print the task is already released, so this reports nothing; it counts only
    // when the view takes the job down first.
    ~PrintJob() override { Done(PrintTaskCompletion::Abandoned); }

private:
    // The first outcome wins: after Submitted, the destructor's Abandoned finds task_ null and
    // returns.
    void Done(PrintTaskCompletion completion) {
        if (!task_) return;
        CompleteTask(task_, completion);
        task_.reset();
    }
    std::unique_ptr<QPrinter> printer_;
    std::shared_ptr<system::PrintTask> task_;
};

// Runs document work where the program expects it: on the view's UI thread.
void OnViewThread(const std::shared_ptr<system::PrintManager>& manager, std::function<void()> work) {
    const auto view = manager->View();
    if (!view) return work();
    (void)view->Dispatcher()->RunAsync(core::CoreDispatcherPriority::Normal, std::move(work));
}

class QtPrintBackend final : public system::PrintBackend {
public:
    bool IsSupported() override { return true; }  // printing to a file is always there

    // The returned operation completes at once with true, even on failure; the real result arrives
    // later through the task.
    core::IAsyncOperation<bool> ShowPrintUI(std::shared_ptr<system::PrintManager> manager,
                                           std::shared_ptr<system::PrintTask> task) override {
        // Called on the view's UI thread: the source, pagination and preview are asked for here.
        auto document = system::PrintDocument::FromSource(task->RequestSource());
        if (!document) {
            CompleteTask(task, PrintTaskCompletion::Failed);
            return core::MakeCompletedOperation(true);
        }
        const auto pagination = document->RequestPagination();
        // The preview page serves to find the window the dialog belongs to. The window may close
        // before the queued call runs, and the dialog then gets a null parent.
        QPointer<QWidget> window;
        if (pagination.count > 0) {
            if (auto* view = WebViewOf(document->RequestPreviewPage(1))) window = view->window();
        }
        const QString title = QString::fromStdString(task->Title());
        QMetaObject::invokeMethod(qApp, [manager, task, document, window, title] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setDocName(title);
            QtPrinterChooser chooser;
            {
                // Copies the chooser and lets go of the lock before calling it, so a slow chooser,
                // or one that sets another, does not block on the mutex.
                std::lock_guard lock(chooserMutex);
                chooser = Chooser();
            }
            bool accepted = false;
            if (chooser) {
                accepted = chooser(*printer, window.data());
            } else {
                QPrintDialog dialog(printer.get(), window.data());
                dialog.setWindowTitle(title);
                dialog.setWindowModality(Qt::WindowModal);
                accepted = dialog.exec() == QDialog::Accepted;
            }
            if (!accepted) return CompleteTask(task, PrintTaskCompletion::Canceled);
            // The document is one page, whatever range was picked.
            printer->setFromTo(1, 1);
            // std::function needs a copyable callable and a unique_ptr is not, so the printer
            // travels in a shared box.
            auto shared = std::make_shared<std::unique_ptr<QPrinter>>(std::move(printer));
            OnViewThread(manager, [task, document, shared] {
                document->RequestPages([task, shared](std::vector<system::PageElement> pages) {
                    QPointer<QWebEngineView> view = pages.empty() ? nullptr : WebViewOf(pages.front());
                    QMetaObject::invokeMethod(qApp, [task, shared, view] {
                        // Fails when there was no page, the view has gone, or an earlier callback
                        // already took the printer out of the box.
                        if (!view || !*shared) return CompleteTask(task, PrintTaskCompletion::Failed);
                        new PrintJob(view, std::move(*shared), task);
                    }, Qt::QueuedConnection);
                });
            });
        }, Qt::QueuedConnection);
        return core::MakeCompletedOperation(true);
    }
};

}  // namespace

std::shared_ptr<system::PrintBackend> InstallQtPrinting() {
    // One backend for the whole process, so repeated calls install the same object.
    static const auto backend = std::make_shared<QtPrintBackend>();
    system::InstallPrintBackend(backend);
    return backend;
}

// A print that has already copied the previous chooser goes on with that one.
void SetQtPrinterChooser(QtPrinterChooser chooser) {
    std::lock_guard lock(chooserMutex);
    Chooser() = std::move(chooser);
}

}  // namespace platform::qt
