#pragma once
// Printing without a printer: the print UI is shown at once, lays the document out as the
// platform would (pagination, the preview of each page, then the pages) and ends the task the
// way the test chose. Every print UI shown is recorded.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/printing/PrintDocument.h"
#include "platform/ui/printing/PrintManager.h"

namespace platform::headless {

class HeadlessPrinting final : public system::PrintBackend, public std::enable_shared_from_this<HeadlessPrinting> {
public:
    // Installs a new backend (supported, each task submitted) and returns it; released, it stays
    // installed until Uninstall.
    static std::shared_ptr<HeadlessPrinting> Install();
    void Uninstall();

    struct Job {
        std::string title;
        bool hadDocument = false;  // the task's source was a print document
        system::PrintDocument::Pagination pagination;
        std::vector<system::PageElement> previewPages;  // from page 1
        std::vector<system::PageElement> pages;
        std::optional<system::PrintTaskCompletion> completion;
    };

    void Supported(bool value);
    // How the next print UIs end: Canceled ends before the pages are asked for; the others
    // after. Submitted at first.
    void CompleteWith(system::PrintTaskCompletion completion);
    // The next print UI stays open after the preview until Finish.
    void HoldNext();
    // Ends the held print UI as CompleteWith would; false when none is held.
    bool Finish(system::PrintTaskCompletion completion);
    std::vector<Job> Jobs() const;

    // system::PrintBackend
    bool IsSupported() override;
    core::IAsyncOperation<bool> ShowPrintUI(std::shared_ptr<system::PrintManager> manager,
                                           std::shared_ptr<system::PrintTask> task) override;

private:
    struct Held {
        std::size_t job = 0;
        std::shared_ptr<system::PrintTask> task;
        std::shared_ptr<system::PrintDocument> document;
    };
    void End(Held held, system::PrintTaskCompletion completion);

    mutable std::mutex mutex_;
    bool supported_ = true;
    bool holdNext_ = false;
    system::PrintTaskCompletion completion_ = system::PrintTaskCompletion::Submitted;
    std::vector<Job> jobs_;
    std::optional<Held> held_;
};

}  // namespace platform::headless
