#pragma once
// The makers of each kind's view, for the table in ElementViews.cpp.
#include "platform/qt/presenter/ElementView.h"

namespace platform::web {
class WebView;
}

namespace platform::qt::presenter {

#define BRIVEL_VIEW_FACTORY(Name) \
    ElementView* Name(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget)

BRIVEL_VIEW_FACTORY(MakeTextBlockView);
BRIVEL_VIEW_FACTORY(MakeIconView);
BRIVEL_VIEW_FACTORY(MakeImageView);
BRIVEL_VIEW_FACTORY(MakeProgressRingView);
BRIVEL_VIEW_FACTORY(MakeTextBoxView);
BRIVEL_VIEW_FACTORY(MakeRichEditView);
BRIVEL_VIEW_FACTORY(MakeCheckBoxView);
BRIVEL_VIEW_FACTORY(MakeRadioButtonView);
BRIVEL_VIEW_FACTORY(MakeButtonView);
BRIVEL_VIEW_FACTORY(MakeToggleSwitchView);
BRIVEL_VIEW_FACTORY(MakeComboBoxView);
BRIVEL_VIEW_FACTORY(MakePopupView);
BRIVEL_VIEW_FACTORY(MakeSplitViewView);
BRIVEL_VIEW_FACTORY(MakePivotView);
BRIVEL_VIEW_FACTORY(MakeWebView);
BRIVEL_VIEW_FACTORY(MakeCommandBarView);
BRIVEL_VIEW_FACTORY(MakeGridView);
BRIVEL_VIEW_FACTORY(MakeItemsView);
BRIVEL_VIEW_FACTORY(MakeStackPanelView);
BRIVEL_VIEW_FACTORY(MakeContainerView);

#undef BRIVEL_VIEW_FACTORY

// The engine's widget for a web view's page (null: a blank placeholder), from the provider the
// program set on the presenter.
QWidget* WebViewWidgetFor(web::WebView& view);

}  // namespace platform::qt::presenter
