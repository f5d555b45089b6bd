/*
 * Gives both command collections RefuseNull as their check, which throws E_InvalidArg for a null
 * element.
 */
#include "platform/ui/flyouts/CommandBarFlyout.h"

namespace platform::ui {

namespace {
void RefuseNull(const ElementPtr& command) {
    if (!command) throw core::HResultError(core::E_InvalidArg, "a null command cannot be added");
}
}  // namespace

CommandBarFlyout::CommandBarFlyout() : primary_(RefuseNull), secondary_(RefuseNull) {}

}  // namespace platform::ui
