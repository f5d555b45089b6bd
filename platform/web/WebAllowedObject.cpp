/*
 * Turns a script value into text or a 32-bit integer. Each public function visits the variant and
 * passes numbers to the helpers; a string becomes an integer through StringToNumber and then
 * ToInt32.
 */
#include "platform/web/WebAllowedObject.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/core/Text.h"

namespace platform::web {

namespace {
std::string NumberToString(double number) {
    if (std::isnan(number)) return "NaN";
    if (std::isinf(number)) return number > 0 ? "Infinity" : "-Infinity";
    // Catches negative zero too, which would otherwise print as "-0".
    if (number == 0) return "0";
    // Whole numbers below 1e21 are written without an exponent; at most 21 digits and a sign fit
    // the buffer.
    if (std::fabs(number) < 1e21 && number == std::trunc(number)) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.0f", number);
        return buffer;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", number);
    // Use the shortest text that reads back as the same number, as script does.
    for (int precision = 1; precision <= 17; ++precision) {
        // For 0.1 one digit is enough and gives "0.1", where 17 digits give "0.10000000000000001".
        char shorter[32];
        std::snprintf(shorter, sizeof shorter, "%.*g", precision, number);
        if (std::strtod(shorter, nullptr) == number) return shorter;
    }
    return buffer;
}

double StringToNumber(const std::string& text) {
    const std::string trimmed = core::Trim(text);
    if (trimmed.empty()) return 0;
    char* end = nullptr;
    const double value = std::strtod(trimmed.c_str(), &end);
    // The whole text must be a number: "12px" stops at "p" and gives NaN, which ToInt32 makes 0.
    if (end != trimmed.c_str() + trimmed.size()) return std::numeric_limits<double>::quiet_NaN();
    return value;
}

std::int32_t ToInt32(double number) {
    if (!std::isfinite(number)) return 0;
    const double truncated = std::trunc(number);
    // Wraps modulo 2^32. fmod keeps the sign, so -1 is shifted to 4294967295 and read back as -1;
    // 3000000000 becomes -1294967296. The shift also keeps the unsigned cast in range.
    const double modulo = std::fmod(truncated, 4294967296.0);
    const double positive = modulo < 0 ? modulo + 4294967296.0 : modulo;
    const auto bits = static_cast<std::uint32_t>(positive);
    return static_cast<std::int32_t>(bits);
}
}  // namespace

std::string ScriptToString(const ScriptValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(double d) const { return NumberToString(d); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, value);
}

std::int32_t ScriptToInt32(const ScriptValue& value) {
    struct Visitor {
        std::int32_t operator()(std::monostate) const { return 0; }
        std::int32_t operator()(bool b) const { return b ? 1 : 0; }
        std::int32_t operator()(double d) const { return ToInt32(d); }
        std::int32_t operator()(const std::string& s) const { return ToInt32(StringToNumber(s)); }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace platform::web
