#pragma once
// The XAML print document: the program lays out pages as elements when the print system asks
// (Paginate, GetPreviewPage, AddPages); the backend reads them through the members below.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/printing/PrintManager.h"

namespace platform::ui {
class UIElement;
}

namespace platform::system {

enum class PreviewPageCountType { Final = 0, Intermediate = 1 };

struct PaginateEventArgs {};
struct GetPreviewPageEventArgs {
    std::int32_t PageNumber = 1;  // from 1
};
struct AddPagesEventArgs {};

using PageElement = std::shared_ptr<ui::UIElement>;

class PrintDocument : public std::enable_shared_from_this<PrintDocument> {
public:
    PrintDocument() = default;
    PrintDocument(const PrintDocument&) = delete;
    PrintDocument& operator=(const PrintDocument&) = delete;

    // The same source each time; it keeps only a weak reference to the document.
    std::shared_ptr<IPrintDocumentSource> DocumentSource();

    core::Event<PrintDocument&, PaginateEventArgs&> Paginate;
    core::Event<PrintDocument&, GetPreviewPageEventArgs&> GetPreviewPage;
    core::Event<PrintDocument&, AddPagesEventArgs&> AddPages;

    // A negative count is taken as none.
    void SetPreviewPageCount(std::int32_t count, PreviewPageCountType type);
    void SetPreviewPage(std::int32_t pageNumber, PageElement page);
    void InvalidatePreview() {}
    void AddPage(PageElement page);
    void AddPagesComplete();

    // Backend side, on the program's UI thread.
    // The document a source stands for, or null (another kind of source, or the document is gone).
    static std::shared_ptr<PrintDocument> FromSource(const std::shared_ptr<IPrintDocumentSource>& source);
    struct Pagination {
        std::int32_t count = 0;
        PreviewPageCountType type = PreviewPageCountType::Intermediate;
    };
    // Raises Paginate; the count the handlers set.
    Pagination RequestPagination();
    // Raises GetPreviewPage for the page; the element the handlers set for it, or null.
    PageElement RequestPreviewPage(std::int32_t pageNumber);
    // Raises AddPages; `done` runs with the pages added once AddPagesComplete is called (maybe
    // later than the handlers). A new request drops one still waiting.
    void RequestPages(std::function<void(std::vector<PageElement>)> done);

private:
    mutable std::mutex mutex_;
    std::shared_ptr<IPrintDocumentSource> source_;
    Pagination pagination_;
    std::map<std::int32_t, PageElement> preview_;
    std::vector<PageElement> pages_;
    std::function<void(std::vector<PageElement>)> pagesDone_;
};

}  // namespace platform::system
