#pragma once
// The print system of a view: the program answers PrintTaskRequested with a task whose source is
// the document to print; the backend shows the print UI, lays the document out and reports how
// the task ended. Built beside the element tree, whose elements it prints; the types keep the
// system's namespace.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/core/Async.h"
#include "platform/core/Event.h"

namespace platform::ui {
class CoreApplicationView;
}

namespace platform::system {

enum class PrintTaskCompletion { Abandoned = 0, Canceled = 1, Failed = 2, Submitted = 3 };

// What a task prints; the XAML PrintDocument gives one as its DocumentSource.
class IPrintDocumentSource {
public:
    virtual ~IPrintDocumentSource() = default;
};

class PrintTaskSourceRequestedArgs {
public:
    void SetSource(std::shared_ptr<IPrintDocumentSource> source) { source_ = std::move(source); }
    // Backend side: what the handler set (null when it set nothing).
    const std::shared_ptr<IPrintDocumentSource>& Source() const noexcept { return source_; }

private:
    std::shared_ptr<IPrintDocumentSource> source_;
};

using PrintTaskSourceRequestedHandler = std::function<void(PrintTaskSourceRequestedArgs& args)>;

struct PrintTaskCompletedEventArgs {
    PrintTaskCompletion Completion = PrintTaskCompletion::Abandoned;
};

class PrintTask {
public:
    PrintTask(std::string title, PrintTaskSourceRequestedHandler source);

    const std::string& Title() const noexcept { return title_; }
    core::Event<PrintTask&, PrintTaskCompletedEventArgs&> Completed;

    // Backend side. The source the program's handler gives (null when it gives none or fails).
    std::shared_ptr<IPrintDocumentSource> RequestSource();
    // Raises Completed once; later calls do nothing.
    void Complete(PrintTaskCompletion completion);
    bool IsCompleted() const;

private:
    std::string title_;
    PrintTaskSourceRequestedHandler source_;
    mutable std::mutex mutex_;
    bool completed_ = false;
};

class PrintTaskRequest {
public:
    // One task per request: a second call is an illegal call (HResultError E_IllegalMethodCall),
    // as is a null source handler (E_InvalidArg).
    std::shared_ptr<PrintTask> CreatePrintTask(std::string title, PrintTaskSourceRequestedHandler source);
    // Backend side: the task made, or null.
    std::shared_ptr<PrintTask> Task() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<PrintTask> task_;
};

struct PrintTaskRequestedEventArgs {
    std::shared_ptr<PrintTaskRequest> Request;
};

class PrintManager;

class PrintBackend {
public:
    virtual ~PrintBackend() = default;
    virtual bool IsSupported() = 0;
    // Shows the print UI for `task` of `manager`'s view; completes (true) once the UI is shown
    // and completes the task when the user is done with it.
    virtual core::IAsyncOperation<bool> ShowPrintUI(std::shared_ptr<PrintManager> manager,
                                                   std::shared_ptr<PrintTask> task) = 0;
};

// Process-wide; a null backend uninstalls.
void InstallPrintBackend(std::shared_ptr<PrintBackend> backend) noexcept;
void UninstallPrintBackend(const std::shared_ptr<PrintBackend>& expected) noexcept;

class PrintManager : public std::enable_shared_from_this<PrintManager> {
public:
    explicit PrintManager(std::weak_ptr<ui::CoreApplicationView> view) : view_(std::move(view)) {}

    // The current view's manager, the same one each time; HResultError(E_IllegalMethodCall) on a
    // thread without a view.
    static std::shared_ptr<PrintManager> GetForCurrentView();
    // False without a backend.
    static bool IsSupported();
    // Asks the current view's program for a task, then shows the print UI. Fails with an
    // HResultError when there is no view or backend, or when no handler made a task.
    static core::IAsyncOperation<bool> ShowPrintUIAsync();

    core::Event<PrintManager&, PrintTaskRequestedEventArgs&> PrintTaskRequested;

    std::shared_ptr<ui::CoreApplicationView> View() const { return view_.lock(); }
    // Backend side: raises PrintTaskRequested; the task a handler made, or null.
    std::shared_ptr<PrintTask> RequestPrintTask();

private:
    std::weak_ptr<ui::CoreApplicationView> view_;
};

}  // namespace platform::system
