#include "Tessaline/helpers/DeviceDetails.h"

#include <re2/re2.h>

#include <array>

#include "platform/app/Package.h"
#include "platform/core/Text.h"
#include "platform/system/DeviceInformation.h"

namespace Tessaline::Classes {

namespace {

using detail::PhoneTable;

// Keys are the product names and model codes the phones report, upper case.
struct Tables {
    Tables() = default;
    // inLookupOrder points into the object itself.
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;

    PhoneTable huawei{
        {"H883G", "Ascend W1"},
        {"W1", "Ascend W1"},
        {"W2", "Ascend W2"},
    };

    PhoneTable lg{
        {"LG-C900", "Optimus 7Q/Quantum"},
        {"LG-E900", "Optimus 7"},
        {"LG-E906", "Jil Sander"},
        {"LGVW820", "Lancet"},
    };

    PhoneTable samsung{
        {"GT-I8350", "Omnia W"},
        {"GT-I8350T", "Omnia W"},
        {"OMNIA W", "Omnia W"},
        {"GT-I8700", "Omnia 7"},
        {"OMNIA7", "Omnia 7"},
        {"GT-S7530", "Omnia 7"},
        {"I917", "Focus"},
        {"SGH-I917", "Focus"},
        {"SGH-I667", "Focus 2"},
        {"SGH-I677", "Focus Flash"},
        {"HADEN", "Focus S"},
        {"SGH-I937", "Focus S"},
        {"GT-I8750", "ATIV S"},
        {"SGH-T899M", "ATIV S"},
        {"SCH-I930", "ATIV Odyssey"},
        {"SCH-R860U", "ATIV Odyssey"},
        {"SPH-I800", "ATIV S Neo"},
        {"SGH-I187", "ATIV S Neo"},
        {"GT-I8675", "ATIV S Neo"},
        {"SM-W750V", "ATIV SE"},
    };

    PhoneTable htc{
        {"7 MONDRIAN T8788", "Surround"},
        {"T8788", "Surround"},
        {"SURROUND", "Surround"},
        {"SURROUND T8788", "Surround"},

        {"7 MOZART", "Mozart"},
        {"7 MOZART T8698", "Mozart"},
        {"HTC MOZART", "Mozart"},
        {"MERSAD 7 MOZART T8698", "Mozart"},
        {"MOZART", "Mozart"},
        {"MOZART T8698", "Mozart"},
        {"PD67100", "Mozart"},
        {"T8697", "Mozart"},

        {"7 PRO T7576", "7 Pro"},
        {"MWP6885", "7 Pro"},
        {"USCCHTC-PC93100", "7 Pro"},

        {"PC93100", "Arrive"},
        {"T7575", "Arrive"},

        {"HD2", "HD2"},
        {"HD2 LEO", "HD2"},
        {"LEO", "HD2"},

        {"7 SCHUBERT T9292", "HD7"},
        {"GOLD", "HD7"},
        {"HD7", "HD7"},
        {"HD7 T9292", "HD7"},
        {"MONDRIAN", "HD7"},
        {"SCHUBERT", "HD7"},
        {"SCHUBERT T9292", "HD7"},
        {"T9296", "HD7"},
        {"TOUCH-IT HD7", "HD7"},

        {"T9295", "HD7S"},

        {"7 TROPHY", "Trophy"},
        {"7 TROPHY T8686", "Trophy"},
        {"PC40100", "Trophy"},
        {"SPARK", "Trophy"},
        {"TOUCH-IT TROPHY", "Trophy"},
        {"MWP6985", "Trophy"},

        {"A620", "8S"},
        {"WINDOWS PHONE 8S BY HTC", "8S"},

        {"C620", "8X"},
        {"C625", "8X"},
        {"HTC6990LVW", "8X"},
        {"PM23300", "8X"},
        {"WINDOWS PHONE 8X BY HTC", "8X"},

        {"HTCPO881", "8XT"},
        {"HTCPO881 SPRINT", "8XT"},
        {"HTCPO881 HTC", "8XT"},

        {"ETERNITY", "Titan"},
        {"PI39100", "Titan"},
        {"TITAN X310E", "Titan"},
        {"ULTIMATE", "Titan"},
        {"X310E", "Titan"},
        {"X310E TITAN", "Titan"},

        {"PI86100", "Titan II"},
        {"RADIANT", "Titan II"},

        {"RADAR", "Radar"},
        {"RADAR 4G", "Radar"},
        {"RADAR C110E", "Radar"},

        {"HTC6995LVW", "One (M8)"},
        {"0P6B180", "One (M8)"},
        {"0P6B140", "One (M8) Dual SIM?"},
    };

    PhoneTable nokia{
        {"LUMIA 620", "Lumia 620"},
        {"RM-846", "Lumia 620"},

        {"RM-878", "Lumia 810"},

        {"RM-824", "Lumia 820"},
        {"RM-825", "Lumia 820"},
        {"RM-826", "Lumia 820"},

        {"RM-845", "Lumia 822"},

        {"NOKIA 920", "Lumia 920"},
        {"LUMIA 920", "Lumia 920"},
        {"RM-820", "Lumia 920"},
        {"RM-821", "Lumia 920"},
        {"RM-822", "Lumia 920"},
        {"RM-867", "Lumia 920"},

        {"RM-914", "Lumia 520"},
        {"RM-915", "Lumia 520"},
        {"RM-913", "Lumia 520"},

        {"RM-917", "Lumia 521"},

        {"RM-885", "Lumia 720"},
        {"RM-887", "Lumia 720"},

        {"RM-860", "Lumia 928"},

        {"RM-892", "Lumia 925"},
        {"RM-893", "Lumia 925"},
        {"RM-910", "Lumia 925"},
        {"RM-955", "Lumia 925"},

        {"RM-875", "Lumia 1020"},
        {"RM-876", "Lumia 1020"},
        {"RM-877", "Lumia 1020"},

        {"RM-941", "Lumia 625"},
        {"RM-942", "Lumia 625"},
        {"RM-943", "Lumia 625"},

        {"RM-937", "Lumia 1520"},
        {"RM-938", "Lumia 1520"},
        {"RM-939", "Lumia 1520"},
        {"RM-940", "Lumia 1520"},

        {"RM-998", "Lumia 525"},

        {"RM-994", "Lumia 1320"},
        {"RM-995", "Lumia 1320"},
        {"RM-996", "Lumia 1320"},

        {"RM-927", "Lumia Icon"},

        {"RM-976", "Lumia 630"},
        {"RM-977", "Lumia 630"},
        {"RM-978", "Lumia 630"},
        {"RM-979", "Lumia 630"},

        {"RM-974", "Lumia 635"},
        {"RM-975", "Lumia 635"},
        {"RM-1078", "Lumia 635"},

        {"RM-997", "Lumia 526"},

        {"RM-1045", "Lumia 930"},
        {"RM-1087", "Lumia 930"},

        {"RM-1027", "Lumia 636"},

        {"RM-1010", "Lumia 638"},

        {"RM-1017", "Lumia 530"},
        {"RM-1018", "Lumia 530"},
        {"RM-1019", "Lumia 530 Dual SIM"},
        {"RM-1020", "Lumia 530 Dual SIM"},

        {"RM-1040", "Lumia 730"},

        {"RM-1038", "Lumia 735"},
        {"RM-1039", "Lumia 735"},
        {"RM-1041", "Lumia 735"},

        {"RM-983", "Lumia 830"},
        {"RM-984", "Lumia 830"},
        {"RM-985", "Lumia 830"},
        {"RM-1049", "Lumia 830"},

        {"RM-1089", "Lumia 535"},
        {"RM-1090", "Lumia 535"},
        {"RM-1091", "Lumia 535"},
        {"RM-1092", "Lumia 535"},

        {"RM-1068", "Lumia 435"},
        {"RM-1069", "Lumia 435"},
        {"RM-1070", "Lumia 435"},
        {"RM-1071", "Lumia 435"},
        {"RM-1114", "Lumia 435"},

        {"RM-1031", "Lumia 532"},
        {"RM-1032", "Lumia 532"},
        {"RM-1034", "Lumia 532"},
        {"RM-1115", "Lumia 532"},

        {"RM-1072", "Lumia 640"},
        {"RM-1073", "Lumia 640"},
        {"RM-1074", "Lumia 640"},
        {"RM-1075", "Lumia 640"},
        {"RM-1077", "Lumia 640"},
        {"RM-1109", "Lumia 640"},
        {"RM-1113", "Lumia 640"},

        {"RM-1062", "Lumia 640 XL"},
        {"RM-1063", "Lumia 640 XL"},
        {"RM-1064", "Lumia 640 XL"},
        {"RM-1065", "Lumia 640 XL"},
        {"RM-1066", "Lumia 640 XL"},
        {"RM-1067", "Lumia 640 XL"},
        {"RM-1096", "Lumia 640 XL"},

        {"RM-1140", "Lumia 540"},
        {"RM-1141", "Lumia 540"},

        {"RM-1099", "Lumia 430"},

        {"RM-1104", "Lumia 950"},
        {"RM-1105", "Lumia 950"},
        {"RM-1118", "Lumia 950 Dual SIM"},

        {"RM-1085", "Lumia 950 XL"},
        {"RM-1116", "Lumia 950 XL Dual SIM"},

        {"RM-1127", "Lumia 550"},
        {"RM-1128", "Lumia 550"},

        {"RM-1150", "Lumia 650"},
        {"RM-1152", "Lumia 650"},
        {"RM-1153", "Lumia 650"},
        {"RM-1154", "Lumia 650 Dual SIM"},
    };

    std::array<detail::MakerTable, 5> inLookupOrder{{
        {"Nokia", &nokia},
        {"Huawei", &huawei},
        {"Samsung", &samsung},
        {"HTC", &htc},
        {"LG", &lg},
    }};
};

// Built once, race-free, before the first lookup; read-only afterwards.
const Tables& TheTables() {
    static const Tables tables;
    return tables;
}

const RE2& ModelCodePattern() {
    static const RE2 pattern("(RM-)([0-9]+)");
    return pattern;
}

// The bytes of the UTF-8 sequence that starts the text; one for a stray byte.
std::size_t FirstCharacterLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    std::size_t length = 1;
    if ((lead & 0xE0) == 0xC0) length = 2;
    else if ((lead & 0xF0) == 0xE0) length = 3;
    else if ((lead & 0xF8) == 0xF0) length = 4;
    return length <= text.size() ? length : 1;
}

}  // namespace

std::string DeviceDetails::PhoneName() {
    using namespace platform::core;
    const std::string name = ToUpper(Trim(platform::system::EasClientDeviceInformation().SystemProductName()));

    std::string_view key = name;
    if (name.starts_with("RM-")) {
        re2::StringPiece match;
        key = ModelCodePattern().Match(name, 0, name.size(), RE2::UNANCHORED, &match, 1)
                  ? std::string_view(match.data(), match.size())
                  : std::string_view();
    }

    for (const auto& table : TheTables().inLookupOrder) {
        if (const auto found = table.rows->find(key); found != table.rows->end()) return found->second;
    }
    return UppercaseFirst(ToLower(name));
}

std::string DeviceDetails::Manufacturer() {
    using namespace platform::core;
    std::string maker = ToUpper(Trim(platform::system::EasClientDeviceInformation().SystemManufacturer()));
    if (maker == "MICROSOFT" || maker == "MICROSOFTMDG") return "Microsoft";
    return maker;
}

std::string DeviceDetails::ProcessorArchitecture() {
    using namespace platform::app;
    return detail::ArchitectureName(ProcessorArchitectureName(Package::Current().Id().Architecture()));
}

std::string DeviceDetails::UppercaseFirst(std::string_view text) {
    if (text.empty()) return {};
    const std::size_t first = FirstCharacterLength(text);
    return platform::core::ToUpper(text.substr(0, first)).append(text.substr(first));
}

namespace detail {

std::span<const MakerTable> PhoneTables() { return TheTables().inLookupOrder; }

std::string ArchitectureName(std::string_view platformName) {
    using namespace platform::core;
    return platformName.starts_with('A') ? ToUpper(platformName) : ToLower(platformName);
}

}  // namespace detail

}  // namespace Tessaline::Classes
