#pragma once

namespace platform::ui::markup {

// Registers every type of the runtime that markup may name, with its content and events, and
// lends the loader what other areas provide (bindings, data templates, visual states, resource
// lookup). The loader calls it once, before its first load; calling it again does nothing.
void RegisterKnownTypes();

}  // namespace platform::ui::markup
