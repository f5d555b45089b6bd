/*
 * Compares the view's full-screen mode with the wanted one and passes the result to the state
 * trigger base. View events, window events and changes of the property all lead to that
 * comparison.
 */
#include "Tessaline/triggers/FullScreenModeTrigger.h"

#include "platform/ui/views/ApplicationView.h"
#include "platform/ui/views/CoreWindow.h"
#include "platform/ui/views/Window.h"

namespace Tessaline::Triggers {

using namespace platform;

const ui::DependencyProperty& FullScreenModeTrigger::IsFullScreenProperty() {
    static const auto& p = ui::DependencyProperty::Register("IsFullScreen", "FullScreenModeTrigger", false,
                                                            &OnIsFullScreenPropertyChanged);
    return p;
}

// The platform's design mode never runs here, so the trigger always subscribes.
FullScreenModeTrigger::FullScreenModeTrigger() : self_(std::make_shared<FullScreenModeTrigger*>(this)) {
    // The constructor only subscribes; the state is first worked out at the first event or
    // property change.
    const auto view = ui::ApplicationView::GetForCurrentView();
    const auto window = ui::Window::Current();
    // The handlers hold a weak pointer, as a shared one would keep self_ alive beyond the trigger.
    // Once the trigger is destroyed, lock() gives null and the handlers do nothing.
    const std::weak_ptr<FullScreenModeTrigger*> weak = self_;
    view->VisibleBoundsChanged.Add([weak](ui::ApplicationView& sender) {
        if (auto self = weak.lock()) (*self)->SetActive(sender.IsFullScreenMode() == (*self)->IsFullScreen());
    });
    // The generic second parameter lets one handler serve three events whatever their argument
    // types.
    const auto coreWindowChanged = [weak](ui::CoreWindow&, auto&) {
        if (auto self = weak.lock()) (*self)->Evaluate();
    };
    const auto& coreWindow = window->CoreWindow();
    coreWindow->SizeChanged.Add(coreWindowChanged);
    coreWindow->Activated.Add(coreWindowChanged);
    coreWindow->VisibilityChanged.Add(coreWindowChanged);
}

FullScreenModeTrigger::~FullScreenModeTrigger() = default;

void FullScreenModeTrigger::OnIsFullScreenPropertyChanged(ui::DependencyObject& owner, const ui::Value&,
                                                          const ui::Value&) {
    if (auto* trigger = dynamic_cast<FullScreenModeTrigger*>(&owner)) trigger->Evaluate();
}

void FullScreenModeTrigger::Evaluate() {
    // With IsFullScreen at its default of false, a windowed view gives false == false, so the
    // trigger is active.
    SetActive(ui::ApplicationView::GetForCurrentView()->IsFullScreenMode() == IsFullScreen());
}

}  // namespace Tessaline::Triggers
