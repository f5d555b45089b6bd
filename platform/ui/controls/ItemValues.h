#pragma once
// How presenters and suggestion boxes read the values they show.
#include <string>

#include "platform/ui/UIElement.h"

namespace platform::ui {

// Text and numbers as they are shown; a content control's text content; empty for anything else.
std::string ItemText(const Value& item);

}  // namespace platform::ui
