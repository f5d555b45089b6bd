#pragma once
// A state trigger for page markup: active while the view's full-screen mode is IsFullScreen.
// It looks again at every visible-bounds change of the view and at every size change,
// activation and visibility change of the window.
#include <memory>

#include "platform/ui/StateTriggerBase.h"

namespace Tessaline::Triggers {

class FullScreenModeTrigger : public platform::ui::StateTriggerBase {
public:
    static const platform::ui::DependencyProperty& IsFullScreenProperty();

    // On a view's UI thread (HResultError(E_IllegalMethodCall) elsewhere).
    FullScreenModeTrigger();
    ~FullScreenModeTrigger() override;

    std::string_view TypeName() const override { return "FullScreenModeTrigger"; }

    bool IsFullScreen() const { return Get<bool>(IsFullScreenProperty()); }
    void IsFullScreen(bool value) { SetValue(IsFullScreenProperty(), value); }

    void UpdateTrigger(bool isFullScreen) { SetActive(isFullScreen == IsFullScreen()); }

private:
    static void OnIsFullScreenPropertyChanged(platform::ui::DependencyObject& owner, const platform::ui::Value&,
                                              const platform::ui::Value&);
    void Evaluate();

    // The subscriptions stay for good; they reach the trigger only while it lives.
    std::shared_ptr<FullScreenModeTrigger*> self_;
};

}  // namespace Tessaline::Triggers
