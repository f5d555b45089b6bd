#pragma once
// An object that a web view exposes to page script under a name. Page script passes plain
// values; each object converts them to its parameters as script conversions do.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::web {

// undefined/null, a boolean, a number or a text, as page script passed it.
using ScriptValue = std::variant<std::monostate, bool, double, std::string>;

// Script conversions of an argument: ToString for a text parameter, ToInt32 for an integer one.
std::string ScriptToString(const ScriptValue& value);
std::int32_t ScriptToInt32(const ScriptValue& value);

class IWebAllowedObject {
public:
    virtual ~IWebAllowedObject() = default;
    // The method names page script may call.
    virtual std::vector<std::string> ScriptMethods() const = 0;
    // Calls `method` as page script does; missing arguments are undefined. False when the
    // object has no such method.
    virtual bool InvokeFromScript(std::string_view method, const std::vector<ScriptValue>& arguments) = 0;
};

}  // namespace platform::web
