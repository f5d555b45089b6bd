/*
 * Hands a print system the pages a program lays out, by raising an event and then reading back
 * what the handlers stored. The Request methods reset or look up state around each event, while
 * the setters, called by handlers, fill that state. One non-recursive mutex guards it all and is
 * released while handlers run, because they call back into the setters.
 */
#include "platform/ui/printing/PrintDocument.h"

#include <utility>

#include "platform/ui/UIElement.h"

namespace platform::system {

namespace {

class DocumentSourceOf final : public IPrintDocumentSource {
public:
    explicit DocumentSourceOf(std::weak_ptr<PrintDocument> document) : document(std::move(document)) {}
    std::weak_ptr<PrintDocument> document;
};

}  // namespace

std::shared_ptr<IPrintDocumentSource> PrintDocument::DocumentSource() {
    std::lock_guard lock(mutex_);
    // The document owns this source, so a strong reference back would form a cycle and keep both
    // alive. A shared_ptr must already own the document on the first call, since the weak
    // reference taken here is cached.
    if (!source_) source_ = std::make_shared<DocumentSourceOf>(weak_from_this());
    return source_;
}

std::shared_ptr<PrintDocument> PrintDocument::FromSource(const std::shared_ptr<IPrintDocumentSource>& source) {
    const auto* of = dynamic_cast<const DocumentSourceOf*>(source.get());
    return of ? of->document.lock() : nullptr;
}

void PrintDocument::SetPreviewPageCount(std::int32_t count, PreviewPageCountType type) {
    std::lock_guard lock(mutex_);
    pagination_ = {count < 0 ? 0 : count, type};
}

void PrintDocument::SetPreviewPage(std::int32_t pageNumber, PageElement page) {
    std::lock_guard lock(mutex_);
    preview_[pageNumber] = std::move(page);
}

void PrintDocument::AddPage(PageElement page) {
    std::lock_guard lock(mutex_);
    pages_.push_back(std::move(page));
}

void PrintDocument::AddPagesComplete() {
    std::function<void(std::vector<PageElement>)> done;
    std::vector<PageElement> pages;
    {
        std::lock_guard lock(mutex_);
        // Taking both out under the lock makes the callback run at most once per request; calling
        // it after the lock is released lets it start a new request.
        done = std::exchange(pagesDone_, {});
        pages = std::exchange(pages_, {});
    }
    if (done) done(std::move(pages));
}

PrintDocument::Pagination PrintDocument::RequestPagination() {
    {
        std::lock_guard lock(mutex_);
        // Without an answer from a handler the result is therefore 0 pages, Intermediate.
        pagination_ = {};
        preview_.clear();
    }
    PaginateEventArgs args;
    Paginate.RaiseGuarded("PrintDocument.Paginate", *this, args);
    std::lock_guard lock(mutex_);
    return pagination_;
}

PageElement PrintDocument::RequestPreviewPage(std::int32_t pageNumber) {
    GetPreviewPageEventArgs args{pageNumber};
    GetPreviewPage.RaiseGuarded("PrintDocument.GetPreviewPage", *this, args);
    std::lock_guard lock(mutex_);
    // A page set earlier, since the last pagination, is found here even if this round's handlers
    // set nothing.
    const auto found = preview_.find(pageNumber);
    return found == preview_.end() ? nullptr : found->second;
}

void PrintDocument::RequestPages(std::function<void(std::vector<PageElement>)> done) {
    {
        std::lock_guard lock(mutex_);
        pages_.clear();
        // Stored before the event is raised, because a handler may call AddPagesComplete before it
        // returns.
        pagesDone_ = std::move(done);
    }
    AddPagesEventArgs args;
    AddPages.RaiseGuarded("PrintDocument.AddPages", *this, args);
}

}  // namespace platform::system
