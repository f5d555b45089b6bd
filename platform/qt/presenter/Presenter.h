#pragma once
// Shows an element tree with widgets: every element is mirrored by a widget that follows its
// properties as they change and sends input back to the element.
#include <memory>

#include "platform/ui/UIElement.h"

class QWidget;

namespace platform::qt {

class Presenter {
public:
    // The widget that shows `root` and everything below it, owned by `parent`. Called on the
    // GUI thread, which is every view's UI thread.
    static QWidget* Present(const ui::ElementPtr& root, QWidget* parent);
};

}  // namespace platform::qt
