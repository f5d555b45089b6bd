#pragma once
// Flyouts: light-dismiss popups shown for a target element. A flyout is no element of the tree;
// the presenter of a view asks which flyouts are open there (GetOpenFlyouts) and follows
// OpenFlyoutsChanged. At most one flyout is open per view: showing one closes the others,
// except those whose content holds the new target (a flyout opened from inside another).
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Dispatcher.h"
#include "platform/core/Event.h"
#include "platform/ui/DependencyObject.h"
#include "platform/ui/Input.h"
#include "platform/ui/UIElement.h"

namespace platform::ui {

class FrameworkElement;

enum class FlyoutPlacementMode {
    Top = 0,
    Bottom = 1,
    Left = 2,
    Right = 3,
    Full = 4,
    TopEdgeAlignedLeft = 5,
    TopEdgeAlignedRight = 6,
    BottomEdgeAlignedLeft = 7,
    BottomEdgeAlignedRight = 8,
    LeftEdgeAlignedTop = 9,
    LeftEdgeAlignedBottom = 10,
    RightEdgeAlignedTop = 11,
    RightEdgeAlignedBottom = 12,
    Auto = 13,
};

enum class FlyoutShowMode { Auto = 0, Standard = 1, Transient = 2, TransientWithDismissOnPointerMoveAway = 3 };
enum class LightDismissOverlayMode { Auto = 0, On = 1, Off = 2 };

struct FlyoutShowOptions {
    // Relative to the target (to the window when there is no target); the placement's spot when empty.
    std::optional<ui::Point> Position;
    FlyoutShowMode ShowMode = FlyoutShowMode::Auto;
    // Auto keeps the flyout's own Placement.
    FlyoutPlacementMode Placement = FlyoutPlacementMode::Auto;
};

class FlyoutBaseClosingEventArgs {
public:
    bool Cancel = false;
};

class FlyoutBase : public DependencyObject {
public:
    static const DependencyProperty& PlacementProperty();
    static const DependencyProperty& ShowModeProperty();
    static const DependencyProperty& OverlayInputPassThroughElementProperty();
    static const DependencyProperty& LightDismissOverlayModeProperty();
    static const DependencyProperty& AreOpenCloseAnimationsEnabledProperty();
    static const DependencyProperty& AllowFocusOnInteractionProperty();
    // Attached to an element: the flyout that ShowAttachedFlyout opens for it.
    static const DependencyProperty& AttachedFlyoutProperty();

    ~FlyoutBase() override;
    std::string_view TypeName() const override { return "FlyoutBase"; }

    FlyoutPlacementMode Placement() const { return Get<FlyoutPlacementMode>(PlacementProperty()); }
    void Placement(FlyoutPlacementMode value) { SetValue(PlacementProperty(), value); }
    FlyoutShowMode ShowMode() const { return Get<FlyoutShowMode>(ShowModeProperty()); }
    void ShowMode(FlyoutShowMode value) { SetValue(ShowModeProperty(), value); }
    // Input on this element (and below it) reaches the page although the flyout is open.
    std::shared_ptr<DependencyObject> OverlayInputPassThroughElement() const {
        return Get<std::shared_ptr<DependencyObject>>(OverlayInputPassThroughElementProperty());
    }
    void OverlayInputPassThroughElement(std::shared_ptr<DependencyObject> element) {
        SetValue(OverlayInputPassThroughElementProperty(), std::move(element));
    }
    ui::LightDismissOverlayMode LightDismissOverlayMode() const {
        return Get<ui::LightDismissOverlayMode>(LightDismissOverlayModeProperty());
    }
    void LightDismissOverlayMode(ui::LightDismissOverlayMode value) {
        SetValue(LightDismissOverlayModeProperty(), value);
    }
    bool AreOpenCloseAnimationsEnabled() const { return Get<bool>(AreOpenCloseAnimationsEnabledProperty()); }
    void AreOpenCloseAnimationsEnabled(bool value) { SetValue(AreOpenCloseAnimationsEnabledProperty(), value); }
    bool AllowFocusOnInteraction() const { return Get<bool>(AllowFocusOnInteractionProperty()); }
    void AllowFocusOnInteraction(bool value) { SetValue(AllowFocusOnInteractionProperty(), value); }

    // The element the flyout was last shown for. Held while open; afterwards only known, so that
    // an element's own context flyout does not keep the element alive.
    ElementPtr Target() const { return target_ ? target_ : lastTarget_.lock(); }
    bool IsOpen() const noexcept { return state_ == State::Open; }
    // Where and how it was last shown; the placement in force (the options' or the flyout's own).
    const FlyoutShowOptions& ShownOptions() const noexcept { return shown_; }
    FlyoutPlacementMode EffectivePlacement() const;

    // Opening raises Opening, then (unless a handler hid it again) opens and raises Opened. An open
    // flyout shown for the same target only moves; for another target it closes and opens anew.
    // A null target is allowed with a position (the window's coordinates). Throws
    // HResultError(E_InvalidArg) for a null target without a position, E_IllegalMethodCall for a
    // flyout that was not made shared.
    void ShowAt(const ElementPtr& placementTarget);
    void ShowAt(const ElementPtr& placementTarget, const FlyoutShowOptions& options);
    // Raises Closing (whose handlers may cancel), closes, raises Closed. Nothing when not open.
    void Hide();

    static void SetAttachedFlyout(FrameworkElement& element, std::shared_ptr<FlyoutBase> flyout);
    static std::shared_ptr<FlyoutBase> GetAttachedFlyout(const FrameworkElement& element);
    // Throws HResultError(E_InvalidArg) for a null element or one without an attached flyout.
    static void ShowAttachedFlyout(const ElementPtr& element);

    // The flyouts open in the view of `view` (its dispatcher), oldest first.
    static std::vector<std::shared_ptr<FlyoutBase>> GetOpenFlyouts(const std::shared_ptr<core::CoreDispatcher>& view);
    // After a flyout opened or closed in a view; raised on that view's thread.
    static core::Event<const std::shared_ptr<core::CoreDispatcher>&>& OpenFlyoutsChanged();
    // The view a flyout opens in: its target's, else its own, else the calling thread's.
    std::shared_ptr<core::CoreDispatcher> View() const;
    // The element shown inside the flyout, if it is one (light dismiss keeps a flyout open when
    // the new target lies within it; its commands' keys work while it is closed).
    virtual ElementPtr PresentedContent() const { return nullptr; }

    core::Event<FlyoutBase&> Opening;
    core::Event<FlyoutBase&> Opened;
    core::Event<FlyoutBase&, FlyoutBaseClosingEventArgs&> Closing;
    core::Event<FlyoutBase&> Closed;

protected:
    FlyoutBase();
    // A flyout attached to an element (AttachedFlyout) inherits from it, as if it were part of
    // the element's tree: its entries see the element's data context.
    const DependencyObject* InheritanceParent() const override { return attachedTo_.lock().get(); }
private:
    enum class State { Closed, Opening, Open, Closing };
    // False when a Closing handler canceled (only when `canCancel`).
    bool Close(bool canCancel);
    bool HoldsElement(const ElementPtr& element) const;
    void ForgetTarget();
    void WatchTarget();
    void UnwatchTarget();

    State state_ = State::Closed;
    bool hideWhileOpening_ = false;
    ElementPtr target_;
    std::weak_ptr<UIElement> lastTarget_;
    FlyoutShowOptions shown_;
    std::weak_ptr<core::CoreDispatcher> view_;
    std::weak_ptr<UIElement> watched_;
    core::EventToken unloadedToken_;
    std::weak_ptr<DependencyObject> attachedTo_;
};

// Opens the context flyout of `element`, or of its nearest ancestor that has one, at `position`
// (none: a keyboard request, shown at the element). True when one was shown. This is what an
// unhandled ContextRequested does.
bool ShowContextFlyout(const ElementPtr& element, std::optional<Point> position);

}  // namespace platform::ui
