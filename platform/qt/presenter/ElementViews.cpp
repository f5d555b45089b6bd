// The table of element kinds: each element gets the view of the first kind it is, so a kind
// stands before the kinds it derives from.
#include <QWidget>

#include "platform/qt/presenter/ElementView.h"
#include "platform/qt/presenter/PresenterSupport.h"
#include "platform/qt/presenter/ViewKinds.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/CommandBar.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/IconElement.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/Popup.h"
#include "platform/ui/controls/ProgressRing.h"
#include "platform/ui/controls/RichEditBox.h"
#include "platform/ui/controls/SplitView.h"
#include "platform/ui/controls/StackPanel.h"
#include "platform/ui/controls/TextBlock.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/controls/ToggleButton.h"
#include "platform/ui/controls/ToggleSwitch.h"
#include "platform/ui/items/ComboBox.h"
#include "platform/ui/items/ItemsControl.h"
#include "platform/ui/items/Pivot.h"
#include "platform/web/WebView.h"

namespace platform::qt::presenter {

namespace {

// Picks, builds and starts the view for an element. A table of predicate and maker pairs is walked
// from the top; the first predicate that accepts the element supplies the maker, and an element
// that none accepts gets the container view. The maker returns a view that does not follow its
// element yet, so the widget is named first and the view started last. The caller gets just the
// widget back.
struct ViewKind {
    bool (*matches)(const ui::UIElement&);
    ViewFactory make;
};

template <class E>
bool Is(const ui::UIElement& element) {
    // A pointer cast gives null on a mismatch, where a reference cast would throw. It also
    // succeeds for classes derived from E, so a base class's row moved up would take over their
    // elements.
    return dynamic_cast<const E*>(&element) != nullptr;
}

const ViewKind Kinds[] = {
    {Is<ui::TextBlock>, MakeTextBlockView},
    {Is<ui::Image>, MakeImageView},
    {Is<ui::IconElement>, MakeIconView},
    {Is<ui::RichEditBox>, MakeRichEditView},
    {Is<ui::TextBox>, MakeTextBoxView},
    {Is<ui::CheckBox>, MakeCheckBoxView},
    {Is<ui::RadioButton>, MakeRadioButtonView},
    {Is<ui::ToggleSwitch>, MakeToggleSwitchView},
    {Is<ui::ProgressRing>, MakeProgressRingView},
    {Is<ui::ComboBox>, MakeComboBoxView},
    {Is<ui::Popup>, MakePopupView},
    {Is<ui::SplitView>, MakeSplitViewView},
    {Is<ui::ButtonBase>, MakeButtonView},
    {Is<ui::Pivot>, MakePivotView},
    {Is<web::WebView>, MakeWebView},
    {Is<ui::CommandBar>, MakeCommandBarView},
    {Is<ui::Grid>, MakeGridView},
    {Is<ui::ItemsControl>, MakeItemsView},
    {Is<ui::StackPanel>, MakeStackPanelView},
};

}  // namespace

QWidget* BuildView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget) {
    ViewFactory make = MakeContainerView;
    for (const auto& kind : Kinds)
        if (kind.matches(*element)) {
            make = kind.make;
            break;
        }
    ElementView* view = make(element, parentView, parentWidget);
    if (auto* framework = dynamic_cast<ui::FrameworkElement*>(element.get()); framework && !framework->Name().empty())
        view->Widget()->setObjectName(ToQ(framework->Name()));
    // Until this call the widget neither follows the element nor shows its children.
    view->Start();
    return view->Widget();
}

}  // namespace platform::qt::presenter
