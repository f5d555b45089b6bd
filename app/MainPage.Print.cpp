// Printing the selected tab: a print document of one page, the tab's web view itself, registered
// from an arrival to the next departure; the print command opens the system's print UI.
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "app/DialogTurn.h"
#include "app/MainPage.h"
#include "app/WindowQueue.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/Errors.h"

namespace brivel {

namespace core = platform::core;
namespace system = platform::system;
namespace ui = platform::ui;
using core::FireAndForget;

namespace {

constexpr std::string_view PrintTaskTitle = "Print";
constexpr std::string_view ErrorTitle = "Printing error";
constexpr std::string_view CannotShowText = "\r\nSorry, printing can't proceed at this time.";
constexpr std::string_view FailedText = "\nSorry, failed to print.";

}  // namespace

// Sets up two independent halves, the view's print manager and the print document, each skipped
// when its member is already set. If the manager succeeds and the document then throws, the next
// call keeps the manager and builds only the document.
void MainPage::RegisterForPrinting() {
    // The handlers hold the page weakly because the page owns the document that stores them: a
    // strong pointer there would form a cycle and keep the window alive.
    std::weak_ptr<MainPage> weak = std::static_pointer_cast<MainPage>(shared_from_this());
    // A failure leaves printing unavailable until a later arrival registers; an arrival that no
    // departure followed finds it registered already.
    try {
        if (!printMan) {
            auto manager = system::PrintManager::GetForCurrentView();
            printTaskRequestedToken_ = manager->PrintTaskRequested +=
                [weak](system::PrintManager& sender, system::PrintTaskRequestedEventArgs& args) {
                    if (const auto page = weak.lock()) page->PrintTaskRequested(sender, args);
                };
            // The member is set only after the handler is attached, so a non-null printMan means
            // the subscription and its token exist. printDoc below follows the same order.
            printMan = std::move(manager);
        }
        if (!printDoc) {
            auto document = std::make_shared<system::PrintDocument>();
            printDocSource = document->DocumentSource();
            paginateToken_ = document->Paginate += [weak](system::PrintDocument& sender, system::PaginateEventArgs& e) {
                if (const auto page = weak.lock()) page->Paginate(sender, e);
            };
            getPreviewPageToken_ = document->GetPreviewPage +=
                [weak](system::PrintDocument& sender, system::GetPreviewPageEventArgs& e) {
                    if (const auto page = weak.lock()) page->GetPreviewPage(sender, e);
                };
            addPagesToken_ = document->AddPages += [weak](system::PrintDocument& sender, system::AddPagesEventArgs& e) {
                if (const auto page = weak.lock()) page->AddPages(sender, e);
            };
            printDoc = std::move(document);
        }
    } catch (...) {
        core::ReportUnhandledFailure("MainPage arrival: printing", std::current_exception());
    }
}

// Undoes whatever part of RegisterForPrinting succeeded; after a partial registration or a second
// call, the null checks skip what is not there.
void MainPage::UnregisterForPrinting() {
    // The handler comes off before the pointer is dropped: the manager belongs to the view, and
    // releasing this reference alone would not end the subscription.
    if (printMan) core::RemoveHandler(printMan->PrintTaskRequested, printTaskRequestedToken_);
    if (printDoc) {
        core::RemoveHandler(printDoc->Paginate, paginateToken_);
        core::RemoveHandler(printDoc->GetPreviewPage, getPreviewPageToken_);
        core::RemoveHandler(printDoc->AddPages, addPagesToken_);
    }
    printTaskRequestedToken_ = paginateToken_ = getPreviewPageToken_ = addPagesToken_ = {};
    // Null pointers are what make the next RegisterForPrinting build both halves again.
    printMan.reset();
    printDoc.reset();
    printDocSource.reset();
}

void MainPage::PrintButton_Click(ui::ButtonBase&, ui::RoutedEventArgs&) { Print(); }

FireAndForget MainPage::Print() {
    // The contract is tested first, so IsSupported is not called on a platform without it. Either
    // refusal ends the command silently, with no notice.
    if (!core::ApiInformation::IsApiContractPresent(core::UniversalApiContract, 3) ||
        !system::PrintManager::IsSupported())
        co_return;
    // C++ allows no co_await inside a catch block, so the failure is only noted there and the
    // notice is awaited after it.
    bool failed = false;
    try {
        auto showing = system::PrintManager::ShowPrintUIAsync();
        (void)co_await showing;
    } catch (...) {
        failed = true;
    }
    if (failed) {
        auto error = ShowNoticeInTurn(std::string(ErrorTitle), std::string(CannotShowText));
        co_await error;
    }
}

// Creates the task for a print request; its source is asked for later, through the callback, which
// does nothing if the page is gone by then.
void MainPage::PrintTaskRequested(system::PrintManager&, system::PrintTaskRequestedEventArgs& args) {
    std::weak_ptr<MainPage> weak = std::static_pointer_cast<MainPage>(shared_from_this());
    const auto task = args.Request->CreatePrintTask(std::string(PrintTaskTitle),
                                                    [weak](system::PrintTaskSourceRequestedArgs& source) {
                                                        if (const auto page = weak.lock())
                                                            page->PrintTaskSourceRequrested(source);
                                                    });
    // Raised off the UI thread: the page is only touched, and let go, on its own thread. The
    // task is held by the dispatched step alone, not by its own event.
    std::weak_ptr<core::CoreDispatcher> dispatcher = Dispatcher();
    std::weak_ptr<system::PrintTask> weakTask = task;
    task->Completed += [weak, dispatcher, weakTask](system::PrintTask&, system::PrintTaskCompletedEventArgs& e) {
        // Other outcomes, such as a cancelled or submitted job, stop here and queue nothing on the
        // window.
        if (e.Completion != system::PrintTaskCompletion::Failed) return;
        auto held = weakTask.lock();
        if (!held) return;
        // The arguments are copied into the queued step, since the reference is only good during
        // the event. The lambda is mutable because PrintTaskCompleted takes that copy by non-const
        // reference.
        QueueOnWindow(dispatcher.lock(), core::CoreDispatcherPriority::Normal, [weak, held = std::move(held), e]() mutable {
            if (const auto page = weak.lock()) page->PrintTaskCompleted(*held, e);
        });
    };
}

void MainPage::PrintTaskSourceRequrested(system::PrintTaskSourceRequestedArgs& args) { args.SetSource(printDocSource); }

void MainPage::PrintTaskCompleted(system::PrintTask&, system::PrintTaskCompletedEventArgs& args) {
    if (args.Completion != system::PrintTaskCompletion::Failed) return;
    // The lambda captures nothing and takes the text as a parameter, which lives in the
    // coroutine's frame; a capture would die with the temporary lambda at the first wait. The view
    // stays valid because FailedText is a constant with static storage.
    [](std::string_view content) -> FireAndForget {
        auto error = ShowNoticeInTurn(std::string(ErrorTitle), std::string(content));
        co_await error;
    }(FailedText);
}

void MainPage::Paginate(system::PrintDocument& sender, system::PaginateEventArgs&) {
    // One page, whatever the print options.
    sender.SetPreviewPageCount(1, system::PreviewPageCountType::Final);
}

void MainPage::GetPreviewPage(system::PrintDocument& sender, system::GetPreviewPageEventArgs& e) {
    // The web view is read at the time of the call, so the preview shows the one that is current
    // then. With the count of 1 set in Paginate, the page asked for is page 1.
    sender.SetPreviewPage(e.PageNumber, currentWebView);
}

void MainPage::AddPages(system::PrintDocument& sender, system::AddPagesEventArgs&) {
    sender.AddPage(currentWebView);
    // Tells the print system that no further page follows, so it has to come after the single
    // AddPage.
    sender.AddPagesComplete();
}

}  // namespace brivel
