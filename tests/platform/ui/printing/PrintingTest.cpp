// The print model on the headless backend, driven the way the browser's window drives it: one
// page, the element that is current when the pages are asked for, a dialog only on failure.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ThreadPool.h"
#include "platform/headless/HeadlessPrinting.h"
#include "platform/ui/printing/PrintDocument.h"
#include "platform/ui/printing/PrintManager.h"
#include "platform/web/WebView.h"
#include "tests/support/HeadlessTest.h"

namespace {

using namespace platform::system;
using platform::core::E_Fail;
using platform::core::E_IllegalMethodCall;
using platform::core::E_InvalidArg;
using platform::core::S_Ok;

// Installs a headless printer for each test. The handlers made by Register capture this, so they
// read current_ and deferPages_ when they are raised, not when they are added; a test steers a
// later print by changing those fields in between.
class Printing : public brivel::testing::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The printer goes in after the base is set up and comes out before the base is torn down,
        // so it is installed only while the base environment exists.
        printer_ = platform::headless::HeadlessPrinting::Install();
    }
    void TearDown() override {
        printer_->Uninstall();
        HeadlessTest::TearDown();
    }

    // The window's part: a task titled "Print" whose source is the document, one page.
    void Register() {
        manager_ = PrintManager::GetForCurrentView();
        document_ = std::make_shared<PrintDocument>();
        auto source = document_->DocumentSource();
        // The source is captured by value in both lambdas because they run after Register has
        // returned. The task is made inside the handler, so each print request gets a new task
        // with its own Completed subscription.
        manager_->PrintTaskRequested += [this, source](PrintManager&, PrintTaskRequestedEventArgs& args) {
            auto task = args.Request->CreatePrintTask("Print", [source](PrintTaskSourceRequestedArgs& a) { a.SetSource(source); });
            task->Completed += [this](PrintTask&, PrintTaskCompletedEventArgs& e) { completions_.push_back(e.Completion); };
        };
        document_->Paginate += [](PrintDocument& d, PaginateEventArgs&) { d.SetPreviewPageCount(1, PreviewPageCountType::Final); };
        document_->GetPreviewPage += [this](PrintDocument& d, GetPreviewPageEventArgs& e) { d.SetPreviewPage(e.PageNumber, current_); };
        document_->AddPages += [this](PrintDocument& d, AddPagesEventArgs&) {
            d.AddPage(current_);
            // The task cannot end before AddPagesComplete. With deferPages_ set, the test has to
            // make that call on the document itself.
            if (!deferPages_) d.AddPagesComplete();
        };
    }

    std::shared_ptr<platform::headless::HeadlessPrinting> printer_;
    std::shared_ptr<PrintManager> manager_;
    std::shared_ptr<PrintDocument> document_;
    std::shared_ptr<platform::web::WebView> current_ = std::make_shared<platform::web::WebView>();
    // Gets one entry per Completed event, in the order raised, so its size also shows whether a
    // task ended twice.
    std::vector<PrintTaskCompletion> completions_;
    bool deferPages_ = false;
};

TEST_F(Printing, OnePageOfTheCurrentViewIsPrintedAndTheTaskEndsAsTheUserChose) {
    struct Case {
        PrintTaskCompletion chosen;
        // The preview is made for every outcome, but the pages are requested only once the user
        // goes ahead. Submitted and Failed therefore have a page, Canceled and Abandoned have
        // none.
        bool pagesAsked;
    };
    Register();
    for (const Case c : {Case{PrintTaskCompletion::Submitted, true}, Case{PrintTaskCompletion::Failed, true},
                         Case{PrintTaskCompletion::Canceled, false}, Case{PrintTaskCompletion::Abandoned, false}}) {
        SCOPED_TRACE(static_cast<int>(c.chosen));
        // All four rounds share one fixture and one registration. Without clearing, the second
        // round would compare two completions with its single expected one.
        completions_.clear();
        printer_->CompleteWith(c.chosen);
        EXPECT_TRUE(Finish(PrintManager::ShowPrintUIAsync()));
        auto jobs = printer_->Jobs();
        ASSERT_FALSE(jobs.empty());
        // The printer keeps the jobs of earlier rounds, so only the newest is examined.
        jobs = {jobs.back()};
        EXPECT_EQ(jobs[0].title, "Print");
        EXPECT_TRUE(jobs[0].hadDocument);
        EXPECT_EQ(jobs[0].pagination.count, 1);
        EXPECT_EQ(jobs[0].pagination.type, PreviewPageCountType::Final);
        ASSERT_EQ(jobs[0].previewPages.size(), 1u);
        EXPECT_EQ(jobs[0].previewPages[0], current_);
        EXPECT_EQ(jobs[0].pages, c.pagesAsked ? std::vector<PageElement>{current_} : std::vector<PageElement>{});
        EXPECT_EQ(completions_, std::vector<PrintTaskCompletion>{c.chosen});
    }
}

TEST_F(Printing, PagesAreTheElementCurrentWhenTheyAreAskedForAndMayComeLater) {
    Register();
    // The held job stops after its preview, as if the dialog were still open. That leaves room to
    // change current_ before Finish plays the user's choice and the pages are requested.
    printer_->HoldNext();
    EXPECT_TRUE(Finish(PrintManager::ShowPrintUIAsync()));
    const auto previewed = current_;
    current_ = std::make_shared<platform::web::WebView>();  // the user switched tabs meanwhile
    deferPages_ = true;
    EXPECT_TRUE(printer_->Finish(PrintTaskCompletion::Submitted));
    // The page has been added by now, but the document has not said that it was the last, so no
    // completion may be reported yet.
    EXPECT_TRUE(completions_.empty());
    document_->AddPagesComplete();
    const auto jobs = printer_->Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].previewPages, std::vector<PageElement>{previewed});
    EXPECT_EQ(jobs[0].pages, std::vector<PageElement>{current_});
    EXPECT_EQ(completions_, std::vector<PrintTaskCompletion>{PrintTaskCompletion::Submitted});
    // The held job has already ended, so there is nothing left to finish and the call returns
    // false.
    EXPECT_FALSE(printer_->Finish(PrintTaskCompletion::Submitted));

    // Each request makes a new task; the document is reused.
    deferPages_ = false;
    EXPECT_TRUE(Finish(PrintManager::ShowPrintUIAsync()));
    EXPECT_EQ(printer_->Jobs().size(), 2u);
    EXPECT_EQ(completions_.size(), 2u);
}

TEST_F(Printing, ManagerIsOnePerViewAndPrintingFailsWithoutWhatItNeeds) {
    EXPECT_EQ(PrintManager::GetForCurrentView(), PrintManager::GetForCurrentView());
    EXPECT_TRUE(PrintManager::IsSupported());
    printer_->Supported(false);
    EXPECT_FALSE(PrintManager::IsSupported());
    // Only some failure is required here, not a particular code, unlike the cases below.
    EXPECT_NE(FailureOf(PrintManager::ShowPrintUIAsync()), S_Ok);
    printer_->Supported(true);

    // Nobody made a task: the print UI cannot be shown.
    EXPECT_EQ(FailureOf(PrintManager::ShowPrintUIAsync()), E_Fail);
    EXPECT_TRUE(printer_->Jobs().empty());

    auto request = std::make_shared<PrintTaskRequest>();
    // An empty source handler is refused without using up the request, since the next call on it
    // succeeds. The call after that is illegal because a request makes at most one task.
    EXPECT_EQ(brivel::testing::CodeOfCall([&] { request->CreatePrintTask("Print", {}); }), E_InvalidArg);
    request->CreatePrintTask("Print", [](PrintTaskSourceRequestedArgs&) {});
    EXPECT_EQ(brivel::testing::CodeOfCall([&] { request->CreatePrintTask("Print", [](PrintTaskSourceRequestedArgs&) {}); }),
              E_IllegalMethodCall);

    // A task without a document fails.
    std::vector<PrintTaskCompletion> completions;
    PrintManager::GetForCurrentView()->PrintTaskRequested += [&](PrintManager&, PrintTaskRequestedEventArgs& args) {
        // This handler never calls SetSource, which leaves the task without a document to print.
        auto task = args.Request->CreatePrintTask("Print", [](PrintTaskSourceRequestedArgs&) {});
        task->Completed += [&](PrintTask&, PrintTaskCompletedEventArgs& e) { completions.push_back(e.Completion); };
    };
    // Showing the UI still succeeds. The missing document is reported only through the task's
    // Completed event, as Failed, and the job is recorded with hadDocument false.
    EXPECT_TRUE(Finish(PrintManager::ShowPrintUIAsync()));
    EXPECT_EQ(completions, std::vector<PrintTaskCompletion>{PrintTaskCompletion::Failed});
    ASSERT_EQ(printer_->Jobs().size(), 1u);
    EXPECT_FALSE(printer_->Jobs()[0].hadDocument);

    // TearDown uninstalls the same printer again, so Uninstall has to accept a second call.
    printer_->Uninstall();
    EXPECT_FALSE(PrintManager::IsSupported());
    EXPECT_EQ(FailureOf(PrintManager::ShowPrintUIAsync()), E_IllegalMethodCall);
}

TEST_F(Printing, ManagerNeedsAView) {
    std::shared_ptr<PrintManager> found;
    auto op = platform::core::ThreadPool::RunAsync([&] {
        // The lambda runs on a pool thread, which has no view. The call throws before the
        // assignment, which is why found is still null at the end.
        EXPECT_EQ(brivel::testing::CodeOfCall([&] { found = PrintManager::GetForCurrentView(); }), E_IllegalMethodCall);
    });
    RunUntilIdle();
    EXPECT_FALSE(found);
}

}  // namespace
