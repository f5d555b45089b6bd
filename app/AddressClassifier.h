#pragma once
// What the window does with a text typed into the address box (or handed to it by a new-window
// request, a bookmark or an activation): navigate to an address, give the text to the system
// launcher, or nothing. Pure: it reads no settings and touches no view.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace brivel {

enum class AddressAction {
    // Text holds the address to open.
    Navigate,
    // Text is for another application (mail, telephone, magnet, the program's own "brivel:" ...).
    Launch,
    // The text cannot be opened (a search with an unknown engine that is no address either).
    None,
};

struct AddressClassification {
    AddressAction Action = AddressAction::None;
    std::string Text;

    friend bool operator==(const AddressClassification&, const AddressClassification&) = default;
    friend std::ostream& operator<<(std::ostream& out, const AddressClassification& c);
};

// The typed text as it is tested: white space trimmed from both ends, backslashes turned into
// slashes.
std::string CleanAddressText(std::string_view typed);

// Classifies `typed`, with `searchEngine` the value of the "SearchEngine" setting (none when the
// key is missing). Linear in the text's length whatever the text; never throws for any text.
AddressClassification ClassifyAddress(std::string_view typed, const std::optional<std::string>& searchEngine);

}  // namespace brivel
