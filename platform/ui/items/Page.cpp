/*
 * Registers the cache mode property on first use, with Disabled as its default.
 */
#include "platform/ui/items/Page.h"

namespace platform::ui {

const DependencyProperty& Page::NavigationCacheModeProperty() {
    static const auto& p = DependencyProperty::Register("NavigationCacheMode", "Page", NavigationCacheMode::Disabled);
    return p;
}

}  // namespace platform::ui
