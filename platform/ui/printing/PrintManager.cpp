/*
 * Connects a program that wants to print with the installed print backend. ShowPrintUIAsync checks
 * the backend, finds the current view's manager, raises its event to obtain a task and passes both
 * to the backend. The backend later asks the task for its source and reports the outcome through
 * Complete. Requests and tasks guard their state with their own mutexes.
 */
#include "platform/ui/printing/PrintManager.h"

#include <utility>
#include <vector>

#include "platform/core/BackendSlot.h"
#include "platform/core/Errors.h"
#include "platform/core/PerView.h"
#include "platform/ui/views/CoreApplication.h"

namespace platform::system {

namespace {

constinit core::BackendSlot<PrintBackend> installed;

core::PerView<PrintManager, ui::CoreApplicationView>& Managers() {
    static core::PerView<PrintManager, ui::CoreApplicationView> managers;
    return managers;
}

}  // namespace

void InstallPrintBackend(std::shared_ptr<PrintBackend> backend) noexcept { installed.Install(std::move(backend)); }
void UninstallPrintBackend(const std::shared_ptr<PrintBackend>& expected) noexcept { installed.Uninstall(expected); }

PrintTask::PrintTask(std::string title, PrintTaskSourceRequestedHandler source)
    : title_(std::move(title)), source_(std::move(source)) {}

// The arguments live only for this call, so the handler has to set the source before it returns.
// An exception from it is reported and becomes a null source.
std::shared_ptr<IPrintDocumentSource> PrintTask::RequestSource() {
    PrintTaskSourceRequestedArgs args;
    try {
        if (source_) source_(args);
    } catch (...) {
        core::ReportUnhandledFailure("PrintTask source request", std::current_exception());
        return nullptr;
    }
    return args.Source();
}

void PrintTask::Complete(PrintTaskCompletion completion) {
    {
        std::lock_guard lock(mutex_);
        // The first outcome wins: Submitted followed by Failed raises the event once, with
        // Submitted. The flag is set under the lock, but the event is raised outside it, so a
        // handler can call IsCompleted without deadlock.
        if (completed_) return;
        completed_ = true;
    }
    PrintTaskCompletedEventArgs args{completion};
    Completed.RaiseGuarded("PrintTask.Completed", *this, args);
}

bool PrintTask::IsCompleted() const {
    std::lock_guard lock(mutex_);
    return completed_;
}

std::shared_ptr<PrintTask> PrintTaskRequest::CreatePrintTask(std::string title, PrintTaskSourceRequestedHandler source) {
    // Rejected before anything is stored, so the request can still take a valid task afterwards.
    if (!source) throw core::HResultError(core::E_InvalidArg, "CreatePrintTask: no source handler");
    std::lock_guard lock(mutex_);
    if (task_) throw core::HResultError(core::E_IllegalMethodCall, "CreatePrintTask: the request has its task");
    task_ = std::make_shared<PrintTask>(std::move(title), std::move(source));
    return task_;
}

std::shared_ptr<PrintTask> PrintTaskRequest::Task() const {
    std::lock_guard lock(mutex_);
    return task_;
}

std::shared_ptr<PrintManager> PrintManager::GetForCurrentView() {
    auto view = ui::CoreApplication::RequireCurrentView("PrintManager");
    return Managers().GetOrMake(view, [&] { return std::make_shared<PrintManager>(view); });
}

bool PrintManager::IsSupported() {
    const auto backend = installed.Get();
    return backend && backend->IsSupported();
}

// Every exception thrown in the body, including a missing view, comes back as a failed operation
// instead of leaving the call. Backend support is checked first, so the program is not asked for a
// task that could not be printed.
core::IAsyncOperation<bool> PrintManager::ShowPrintUIAsync() {
    try {
        auto backend = installed.Require("PrintManager");
        if (!backend->IsSupported()) throw core::HResultError(core::E_Fail, "ShowPrintUIAsync: printing is not supported");
        auto manager = GetForCurrentView();
        auto task = manager->RequestPrintTask();
        if (!task) throw core::HResultError(core::E_Fail, "ShowPrintUIAsync: the program made no print task");
        return backend->ShowPrintUI(std::move(manager), std::move(task));
    } catch (...) {
        return core::MakeFailedOperation<bool>(std::current_exception());
    }
}

std::shared_ptr<PrintTask> PrintManager::RequestPrintTask() {
    PrintTaskRequestedEventArgs args{std::make_shared<PrintTaskRequest>()};
    PrintTaskRequested.RaiseGuarded("PrintManager.PrintTaskRequested", *this, args);
    // The request is shared with the handlers and read once the event has been raised; a task
    // created later is not seen by this call.
    return args.Request->Task();
}

}  // namespace platform::system
