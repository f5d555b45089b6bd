#pragma once
// One bookmark: the page's title when it was added and the page's absolute address.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brivel {

// A plain record. It has no value equality on purpose: two bookmarks with the same texts are
// still two entries, told apart by their object (or their place in a list).
struct Bookmark {
    std::optional<std::string> Title;
    std::optional<std::string> SiteURL;
};

// Bookmarks in list order, oldest first. Entries are shared so that lists and rows can refer
// to the same entry by identity.
using BookmarkList = std::vector<std::shared_ptr<Bookmark>>;

}  // namespace brivel
