#pragma once
// What the window does with a text typed into the address box (or handed to it by a new-window
// request, a bookmark or an activation): navigate to an address or give the text to the system
// launcher. Pure: it reads no settings and touches no view.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace brivel {

enum class AddressAction {
    // Text holds the address to open: what was typed, made absolute, or a web search.
    Navigate,
    // Text is for another application (mail, telephone, magnet, the program's own "brivel:" ...).
    Launch,
};

struct AddressClassification {
    AddressAction Action = AddressAction::Navigate;
    std::string Text;

    friend bool operator==(const AddressClassification&, const AddressClassification&) = default;
    friend std::ostream& operator<<(std::ostream& out, const AddressClassification& c);
};

// The typed text as it is tested: white space trimmed from both ends, backslashes turned into
// slashes.
std::string CleanAddressText(std::string_view typed);

// Classifies `typed`, with `searchEngine` the value of the "SearchEngine" setting (none when the
// key is missing; that and an unknown value search with the default engine). Only http and https
// addresses are made from host-like text; other schemes come only as typed in full (ms-appx-web,
// ms-appdata and about addresses) or for the launcher. Linear in the text's length whatever the
// text; never throws for any text.
AddressClassification ClassifyAddress(std::string_view typed, const std::optional<std::string>& searchEngine);

// Compiles the patterns on the thread pool (a few milliseconds), so that the first text
// classified, the start's own address among them, does not wait for them on a window's thread.
void PrepareAddressClassifier();

}  // namespace brivel
