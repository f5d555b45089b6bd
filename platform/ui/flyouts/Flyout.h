/*
 * Adds a content element and a presenter style to FlyoutBase, both kept in dependency properties,
 * and leaves showing and closing to the base.
 */
#pragma once
// A flyout that shows one element.
#include <memory>

#include "platform/ui/Style.h"
#include "platform/ui/flyouts/FlyoutBase.h"

namespace platform::ui {

class Flyout : public FlyoutBase {
public:
    static const DependencyProperty& ContentProperty();
    static const DependencyProperty& FlyoutPresenterStyleProperty();

    Flyout() = default;
    std::string_view TypeName() const override { return "Flyout"; }

    ElementPtr Content() const { return Get<ElementPtr>(ContentProperty()); }
    void Content(ElementPtr content) { SetValue(ContentProperty(), std::move(content)); }
    std::shared_ptr<Style> FlyoutPresenterStyle() const {
        return Get<std::shared_ptr<Style>>(FlyoutPresenterStyleProperty());
    }
    void FlyoutPresenterStyle(std::shared_ptr<Style> style) {
        SetValue(FlyoutPresenterStyleProperty(), std::move(style));
    }

    // Light dismiss in the base asks for this: a new target inside the content leaves this flyout
    // open.
    ElementPtr PresentedContent() const override { return Content(); }
};

}  // namespace platform::ui
