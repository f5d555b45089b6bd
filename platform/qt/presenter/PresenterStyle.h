#pragma once
// Colours and palettes for the presenter's widgets: brushes as the colour they stand for, and
// a light or dark palette per theme.
#include <QColor>
#include <QPalette>

#include <memory>
#include <optional>

#include "platform/ui/Brush.h"
#include "platform/ui/FrameworkElement.h"

namespace platform::qt::presenter {

QColor ToQColor(const ui::Color& color);

// The colour a widget shows for `brush` (none for no brush). A composition brush shows its
// colour brush's colour, else its fallback colour; a fully transparent fallback over a
// composition brush becomes a translucent tint of the window colour.
std::optional<QColor> ColorOfBrush(const std::shared_ptr<ui::Brush>& brush, const QColor& window);

// Every role of a palette for Light or Dark (Default counts as Light).
QPalette ThemePalette(ui::ElementTheme theme);

}  // namespace platform::qt::presenter
