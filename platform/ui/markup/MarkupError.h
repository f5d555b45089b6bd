#pragma once
// A failure to build from markup: which file, where in it, and what is wrong.
#include <string>

#include "platform/core/Errors.h"

namespace platform::ui::markup {

class MarkupError : public core::HResultError {
public:
    // Line and column count from 1; 0 when the failure has no place in the file (it cannot be read).
    MarkupError(std::string file, int line, int column, std::string reason);

    const std::string& File() const noexcept { return file_; }
    int Line() const noexcept { return line_; }
    int Column() const noexcept { return column_; }
    // The message without the place.
    const std::string& Reason() const noexcept { return reason_; }

private:
    std::string file_;
    int line_;
    int column_;
    std::string reason_;
};

}  // namespace platform::ui::markup
