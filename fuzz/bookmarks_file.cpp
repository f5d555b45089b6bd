// The bookmarks file: whatever "favorites.json" may hold; a list read back from its own text is
// the same list.
#include "app/BookmarkStore.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto list = brivel::BookmarkStore::Parse(brivel::fuzz::Text(data, size));
    if (!list) return 0;
    const std::string text = brivel::BookmarkStore::Serialize(*list);
    const auto again = brivel::BookmarkStore::Parse(text);
    brivel::fuzz::Check(again.has_value() && again->size() == list->size(), "a written list reads back whole");
    for (std::size_t i = 0; i < list->size(); ++i)
        brivel::fuzz::Check((*again)[i]->SiteURL == (*list)[i]->SiteURL && (*again)[i]->Title == (*list)[i]->Title,
                            "a written entry reads back as it was");
    brivel::fuzz::Check(brivel::BookmarkStore::Serialize(*again) == text, "writing is stable");
    return 0;
}
