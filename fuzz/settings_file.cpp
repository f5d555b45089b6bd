// The settings file: whatever "settings.json" may hold.
#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "platform/storage/ApplicationDataContainer.h"

using platform::storage::ApplicationDataContainer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string problem;
    const auto values = ApplicationDataContainer::Parse(brivel::fuzz::Text(data, size), &problem);
    brivel::fuzz::Check(values.has_value() || !problem.empty(), "a refused file says why");
    if (!values) return 0;
    // Starts as an object because a default json value is null: an empty set of settings would be
    // written as "null" instead of "{}".
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : *values) document[key] = value;
    // Both sides are optionals, so a refused second parse compares unequal and fails the check
    // just as a changed value does.
    brivel::fuzz::Check(ApplicationDataContainer::Parse(document.dump(2)) == values, "written settings read back");
    return 0;
}
