#pragma once
// Colours and palettes for the presenter's widgets: brushes as the colour they stand for, and
// a light or dark palette per theme.
#include <QColor>
#include <QPalette>

class QLayout;
class QWidget;

#include <memory>
#include <optional>

#include "platform/ui/Brush.h"
#include "platform/ui/FrameworkElement.h"
#include "platform/ui/Style.h"

namespace platform::qt::presenter {

QColor ToQColor(const ui::Color& color);

// The colour a widget shows for `brush` (none for no brush). A composition brush shows its
// colour brush's colour, else its fallback colour; a fully transparent fallback over a
// composition brush becomes a translucent tint of the window colour.
std::optional<QColor> ColorOfBrush(const std::shared_ptr<ui::Brush>& brush, const QColor& window);

// Every role of a palette for Light or Dark (Default counts as Light).
QPalette ThemePalette(ui::ElementTheme theme);

// Light or Dark: the theme in force at `element` (its own or its ancestors'), else the
// application's.
ui::ElementTheme ThemeAt(const ui::UIElement* element);

// The application's palette in the application's theme, so that windows of their own (menus,
// flyouts, dialogs, tool tips) follow it as the element tree does. Cheap when nothing changed.
void FollowApplicationTheme();

// A flyout's presenter style on its popup window: the theme it requests (else `theme`) as the
// palette, its background, and its padding as the margins of `layout` (when there is one).
void ApplyPresenterStyle(QWidget& popup, QLayout* layout, const std::shared_ptr<ui::Style>& style,
                         ui::ElementTheme theme);

}  // namespace platform::qt::presenter
