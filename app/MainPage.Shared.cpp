// What several of the window's features show the same way.
#include "app/MainPage.h"

#include "platform/app/Package.h"
#include "platform/core/ApiInformation.h"
#include "platform/core/Text.h"
#include "platform/ui/markup/ResourceLoader.h"
#include "platform/ui/views/StatusBar.h"

namespace brivel {

namespace ui = platform::ui;

namespace {

// The star character and a semicolon, as the icon font of the markup expects them: filled for
// a bookmarked page, outlined otherwise.
constexpr std::string_view BookmarkedGlyph = "\uE735;";
constexpr std::string_view NotBookmarkedGlyph = "\uE734;";

}  // namespace

void MainPage::ShowBookmarkState() {
    const bool bookmarked = IsBookmarkExist();
    if (BookamrkState) BookamrkState->Glyph(std::string(bookmarked ? BookmarkedGlyph : NotBookmarkedGlyph));
    if (BookmarkHyperlinkButton)
        BookmarkHyperlinkButton->Content(ui::BoxValue(ui::ResourceLoader::GetForCurrentView()->GetString(
            bookmarked ? "UnBookmarkHyperlinkText" : "BookmarkHyperlinkText")));
}

void MainPage::ShowBookmarkControls(std::string_view address) {
    if (!BookmarkButton || !BookmarkHyperlinkButton) return;
    if (address.starts_with("http://") || address.starts_with("https://")) {
        // On a phone the star keeps the visibility it has.
        if (!platform::core::ApiInformation::IsTypePresent(ui::StatusBarTypeName))
            BookmarkButton->Visibility(ui::Visibility::Visible);
        BookmarkHyperlinkButton->Visibility(ui::Visibility::Visible);
        ShowBookmarkState();
    } else {
        BookmarkButton->Visibility(ui::Visibility::Collapsed);
        BookmarkHyperlinkButton->Visibility(ui::Visibility::Collapsed);
    }
}

std::string MainPage::WindowTitleText() const {
    return platform::core::Format("{0} \u2013 {1}", {appView->Title(), platform::app::Package::Current().DisplayName()});
}

}  // namespace brivel
