/*
 * Declares the table of known types, members and contracts and the static queries over it.
 * SetFeatureTable replaces the table for the whole process, and the queries then read it by exact,
 * case-sensitive name.
 */
#pragma once
// Feature tests of the platform, answered from a table that the backend fills.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace platform::core {

struct FeatureTable {
    // `std::less<>` lets a string_view be looked up without building a string first.
    std::set<std::string, std::less<>> types;       // "Windows.Phone.UI.Input.HardwareButtons"
    std::set<std::string, std::less<>> methods;     // "Type.Method"
    std::set<std::string, std::less<>> properties;  // "Type.Property"
    std::set<std::string, std::less<>> events;      // "Type.Event"
    std::map<std::string, std::uint16_t, std::less<>> contracts;  // contract name -> highest major version
};

class ApiInformation {
public:
    static bool IsTypePresent(std::string_view typeName);
    static bool IsMethodPresent(std::string_view typeName, std::string_view methodName);
    static bool IsPropertyPresent(std::string_view typeName, std::string_view propertyName);
    static bool IsEventPresent(std::string_view typeName, std::string_view eventName);
    static bool IsApiContractPresent(std::string_view contractName, std::uint16_t majorVersion,
                                     std::uint16_t minorVersion = 0);

    // Replaces the table rather than merging; to add an entry, start from a copy given by
    // CurrentFeatureTable.
    static void SetFeatureTable(FeatureTable table);
    static FeatureTable CurrentFeatureTable();
};

inline constexpr std::string_view UniversalApiContract = "Windows.Foundation.UniversalApiContract";

}  // namespace platform::core
