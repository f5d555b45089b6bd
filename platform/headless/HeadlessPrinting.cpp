/*
 * Plays the print UI's part for a test: showing it asks the task's source for a document,
 * paginates and previews it, then records a job and either ends the task at once or parks it for
 * Finish. Both ways meet in End, which completes the task straight away or asks for the pages
 * first. A job is known by its index in a list that only grows, so a later step still finds its
 * record. One mutex guards settings and records, and it is free whenever the document or the task
 * is called.
 */
#include "platform/headless/HeadlessPrinting.h"

#include <utility>

namespace platform::headless {

using system::PrintTaskCompletion;

std::shared_ptr<HeadlessPrinting> HeadlessPrinting::Install() {
    auto backend = std::make_shared<HeadlessPrinting>();
    system::InstallPrintBackend(backend);
    return backend;
}

void HeadlessPrinting::Uninstall() { system::UninstallPrintBackend(shared_from_this()); }

void HeadlessPrinting::Supported(bool value) {
    std::lock_guard lock(mutex_);
    supported_ = value;
}

void HeadlessPrinting::CompleteWith(PrintTaskCompletion completion) {
    std::lock_guard lock(mutex_);
    completion_ = completion;
}

void HeadlessPrinting::HoldNext() {
    std::lock_guard lock(mutex_);
    holdNext_ = true;
}

std::vector<HeadlessPrinting::Job> HeadlessPrinting::Jobs() const {
    std::lock_guard lock(mutex_);
    return jobs_;
}

bool HeadlessPrinting::IsSupported() {
    std::lock_guard lock(mutex_);
    return supported_;
}

core::IAsyncOperation<bool> HeadlessPrinting::ShowPrintUI(std::shared_ptr<system::PrintManager>,
                                                         std::shared_ptr<system::PrintTask> task) {
    Held held;
    held.task = task;
    held.document = system::PrintDocument::FromSource(task->RequestSource());
    Job job;
    job.title = task->Title();
    job.hadDocument = held.document != nullptr;
    if (held.document) {
        job.pagination = held.document->RequestPagination();
        // Pages count from 1: a count of 3 asks for pages 1, 2 and 3, and a count of 0 asks for
        // none.
        for (std::int32_t page = 1; page <= job.pagination.count; ++page)
            job.previewPages.push_back(held.document->RequestPreviewPage(page));
    }
    bool hold = false;
    PrintTaskCompletion completion;
    {
        std::lock_guard lock(mutex_);
        held.job = jobs_.size();
        jobs_.push_back(std::move(job));
        // Reading the flag also clears it, so one HoldNext holds a single print UI and the next
        // one ends by itself.
        hold = std::exchange(holdNext_, false);
        completion = completion_;
        if (hold) held_ = held;
    }
    if (!hold) End(std::move(held), completion);
    return core::MakeCompletedOperation(true);
}

bool HeadlessPrinting::Finish(PrintTaskCompletion completion) {
    std::optional<Held> held;
    {
        std::lock_guard lock(mutex_);
        // Taking the held print UI out under the lock means a second Finish finds nothing and
        // returns false.
        held.swap(held_);
    }
    if (!held) return false;
    End(std::move(*held), completion);
    return true;
}

void HeadlessPrinting::End(Held held, PrintTaskCompletion completion) {
    // Nothing to print is a failed task, whatever was chosen.
    if (!held.document) completion = PrintTaskCompletion::Failed;
    // A Failed completion with a document does not end here; it still goes on to ask for the
    // pages.
    if (completion == PrintTaskCompletion::Canceled || completion == PrintTaskCompletion::Abandoned || !held.document) {
        {
            std::lock_guard lock(mutex_);
            jobs_[held.job].completion = completion;
        }
        held.task->Complete(completion);
        return;
    }
    // The callback holds the backend weakly but the task strongly: if the backend is gone when the
    // pages arrive, only the record is skipped and the task still completes.
    std::weak_ptr<HeadlessPrinting> weak = weak_from_this();
    const auto task = held.task;
    const auto job = held.job;
    held.document->RequestPages([weak, task, job, completion](std::vector<system::PageElement> pages) {
        if (const auto self = weak.lock()) {
            std::lock_guard lock(self->mutex_);
            self->jobs_[job].pages = std::move(pages);
            self->jobs_[job].completion = completion;
        }
        task->Complete(completion);
    });
}

}  // namespace platform::headless
