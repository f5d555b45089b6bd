/*
 * Answers feature queries from one shared, immutable table. A query loads the current table and
 * looks a name up in it, while SetFeatureTable publishes a whole new one. Until that first happens
 * the table is empty and each query answers false.
 */
#include "platform/core/ApiInformation.h"

#include <memory>

#include "platform/core/Snapshot.h"

namespace platform::core {

namespace {
Snapshot<const FeatureTable> table{std::make_shared<const FeatureTable>()};

std::shared_ptr<const FeatureTable> Table() { return table.Load(); }

// Members are stored flat, so type "A.B" and member "C" are looked up as "A.B.C".
bool HasMember(const std::set<std::string, std::less<>>& set, std::string_view type, std::string_view member) {
    std::string key;
    key.reserve(type.size() + 1 + member.size());
    key.append(type).append(".").append(member);
    return set.contains(key);
}
}  // namespace

bool ApiInformation::IsTypePresent(std::string_view typeName) { return Table()->types.contains(typeName); }

bool ApiInformation::IsMethodPresent(std::string_view typeName, std::string_view methodName) {
    return HasMember(Table()->methods, typeName, methodName);
}

bool ApiInformation::IsPropertyPresent(std::string_view typeName, std::string_view propertyName) {
    return HasMember(Table()->properties, typeName, propertyName);
}

bool ApiInformation::IsEventPresent(std::string_view typeName, std::string_view eventName) {
    return HasMember(Table()->events, typeName, eventName);
}

bool ApiInformation::IsApiContractPresent(std::string_view contractName, std::uint16_t majorVersion,
                                          std::uint16_t /*minorVersion*/) {
    // Held in a local because `found` points into this table, which another thread may replace
    // meanwhile. With 5 in the table, asking for 4 succeeds and asking for 6 fails; the minor
    // version plays no part.
    const auto current = Table();
    const auto found = current->contracts.find(contractName);
    return found != current->contracts.end() && found->second >= majorVersion;
}

void ApiInformation::SetFeatureTable(FeatureTable next) {
    table.Store(std::make_shared<const FeatureTable>(std::move(next)));
}

FeatureTable ApiInformation::CurrentFeatureTable() { return *Table(); }

}  // namespace platform::core
