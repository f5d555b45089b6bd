/*
 * Composes the message of a markup failure while its pieces stay readable apart; a line of 0
 * leaves the place out, as in "a.xaml: reason".
 */
#include "platform/ui/markup/MarkupError.h"

namespace platform::ui::markup {

namespace {
std::string Describe(const std::string& file, int line, int column, const std::string& reason) {
    std::string text = file;
    if (line > 0) text += ":" + std::to_string(line) + ":" + std::to_string(column);
    return text + ": " + reason;
}
}  // namespace

// The base is initialised before the members, so Describe reads file and reason before they are
// moved from.
MarkupError::MarkupError(std::string file, int line, int column, std::string reason)
    : core::HResultError(core::E_Fail, Describe(file, line, column, reason)),
      file_(std::move(file)),
      line_(line),
      column_(column),
      reason_(std::move(reason)) {}

}  // namespace platform::ui::markup
