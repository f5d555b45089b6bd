#pragma once
// A headless test of the device services (soft keyboard, clipboard, tiles, ...), with helpers.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Async.h"
#include "platform/core/Errors.h"
#include "platform/headless/HeadlessUiServices.h"
#include "tests/support/HeadlessTest.h"

namespace brivel::testing {

class UiServicesTest : public HeadlessTest {
protected:
    platform::headless::HeadlessUiServices& Services() { return UiServices(); }
};

// Sets an environment variable for the scope (only while no other thread reads the environment).
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        Apply(value);
    }
    ~ScopedEnvironment() { Apply(old_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace brivel::testing
