#pragma once
// The device as the user agent strings describe it: phone model, maker and the processor
// architecture of the installed package. Every read asks the platform anew.
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace Tessaline::Classes {

class DeviceDetails {
public:
    DeviceDetails() = delete;

    // The marketing name of the phone model, else the product name in a readable case.
    static std::string PhoneName();
    static std::string Manufacturer();
    static std::string ProcessorArchitecture();

private:
    static std::string UppercaseFirst(std::string_view text);
};

namespace detail {

using PhoneTable = std::map<std::string, std::string, std::less<>>;

struct MakerTable {
    std::string_view maker;
    const PhoneTable* rows;
};

// The phone tables in lookup order: Nokia, Huawei, Samsung, HTC, LG.
std::span<const MakerTable> PhoneTables();

// The platform's name of an architecture as the agents spell it: ARM and ARM64 in upper
// case, every other name (x86, x64, neutral) in lower case.
std::string ArchitectureName(std::string_view platformName);

}  // namespace detail

}  // namespace Tessaline::Classes
