/*
 * Turns theme and brush values of the element model into Qt colours and palettes, and puts them on
 * the whole application or on one popup. ThemePalette is the common source: FollowApplicationTheme
 * installs its result on the application, while ApplyPresenterStyle starts from it and lays a
 * style's background over some roles. ColorOfBrush needs the window colour of that palette, so a
 * popup's theme has to be settled before its brush is resolved. The only state kept between calls
 * is the theme last applied to the application.
 */
#include "platform/qt/presenter/PresenterStyle.h"

#include <QApplication>
#include <QIcon>
#include <QLayout>
#include <QWidget>

#include <any>
#include <cmath>

#include "platform/qt/presenter/GlyphIcons.h"
#include "platform/ui/views/XamlCompositionBrushBase.h"
#include "platform/ui/visualstates/ThemeResources.h"

namespace platform::qt::presenter {

QColor ToQColor(const ui::Color& color) { return QColor(color.R, color.G, color.B, color.A); }

std::optional<QColor> ColorOfBrush(const std::shared_ptr<ui::Brush>& brush, const QColor& window) {
    if (!brush) return std::nullopt;
    const QColor color = ToQColor(brush->RepresentativeColor());
    auto* composed = dynamic_cast<const ui::XamlCompositionBrushBase*>(brush.get());
    // All the conditions matter: a composition brush with a visible representative colour keeps
    // that colour, and a plain brush that is fully transparent stays transparent.
    if (composed && composed->CompositionBrush() && color.alpha() == 0) {
        // Blur and backdrop cannot be drawn here: a light veil over the window colour instead.
        QColor tint = window;
        // 204 of 255 is 80 percent opaque, so a fifth of what lies behind shows through.
        tint.setAlpha(204);
        return tint;
    }
    return color;
}

QPalette ThemePalette(ui::ElementTheme theme) {
    const bool dark = theme == ui::ElementTheme::Dark;
    const QColor window = dark ? QColor(0x20, 0x20, 0x20) : QColor(0xf3, 0xf3, 0xf3);
    const QColor base = dark ? QColor(0x2b, 0x2b, 0x2b) : QColor(0xff, 0xff, 0xff);
    const QColor button = dark ? QColor(0x2d, 0x2d, 0x2d) : QColor(0xfb, 0xfb, 0xfb);
    const QColor text = dark ? QColor(0xff, 0xff, 0xff) : QColor(0x00, 0x00, 0x00);
    const QColor disabled = dark ? QColor(0x78, 0x78, 0x78) : QColor(0xa0, 0xa0, 0xa0);
    const QColor accent(0x00, 0x78, 0xd4);
    QPalette palette(button, window);
    // setColor with a group touches that group alone, so the loop repeats the roles for each one.
    // Disabled differs only in the foreground of WindowText, Text and ButtonText.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor foreground = group == QPalette::Disabled ? disabled : text;
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, foreground);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, window);
        palette.setColor(group, QPalette::Text, foreground);
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, foreground);
        palette.setColor(group, QPalette::PlaceholderText, disabled);
        palette.setColor(group, QPalette::ToolTipBase, base);
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::Highlight, accent);
        palette.setColor(group, QPalette::HighlightedText, QColor(Qt::white));
        palette.setColor(group, QPalette::Link, dark ? QColor(0x99, 0xeb, 0xff) : QColor(0x00, 0x5a, 0x9e));
    }
    return palette;
}

ui::ElementTheme ThemeAt(const ui::UIElement* element) {
    // A null `element` fails the cast as an element of another type does, and both take the
    // application's theme.
    if (const auto* framework = dynamic_cast<const ui::FrameworkElement*>(element))
        return ui::ResourceLookup::EffectiveTheme(*framework);
    return ui::ApplicationResources::ActualTheme();
}

void FollowApplicationTheme() {
    static std::optional<ui::ElementTheme> applied;
    const ui::ElementTheme theme = ui::ApplicationResources::ActualTheme();
    // `applied` is empty at first, which equals no theme, so the first call goes on. Without an
    // application object the function leaves before recording the theme, so a later call still
    // applies it.
    if (applied == theme || !qApp) return;
    applied = theme;
    QApplication::setPalette(ThemePalette(theme));
    // The program's own icon theme has a dark kind whose icons show on dark surfaces; a theme
    // the desktop chose stays.
    const QString current = QIcon::themeName();
    // Either name may be current, since an earlier call may have switched it.
    if (current == QLatin1String(FallbackIconTheme) || current == QLatin1String(FallbackDarkIconTheme))
        QIcon::setThemeName(QString::fromLatin1(theme == ui::ElementTheme::Dark ? FallbackDarkIconTheme : FallbackIconTheme));
}

void ApplyPresenterStyle(QWidget& popup, QLayout* layout, const std::shared_ptr<ui::Style>& style,
                         ui::ElementTheme theme) {
    std::shared_ptr<ui::Brush> background;
    std::optional<ui::Thickness> padding;
    if (style)
        for (const ui::Setter& setter : style->EffectiveSetters()) {
            // Setters are matched by the address of their property, and a later setter for the
            // same property replaces the earlier value. The pointer form of any_cast gives null on
            // another type instead of throwing.
            if (setter.Property == &ui::FrameworkElement::RequestedThemeProperty()) {
                if (const auto* requested = std::any_cast<ui::ElementTheme>(&setter.Value);
                    requested && *requested != ui::ElementTheme::Default)
                    theme = *requested;
            } else if (setter.Property == &ui::Control::BackgroundProperty()) {
                if (const auto* brush = std::any_cast<std::shared_ptr<ui::Brush>>(&setter.Value)) background = *brush;
            } else if (setter.Property == &ui::Control::PaddingProperty()) {
                // A value of another type sets nothing, as a wrong-typed setter does.
                if (const auto* thickness = std::any_cast<ui::Thickness>(&setter.Value)) padding = *thickness;
            }
        }
    // Built only after the loop: a theme setter may come after the background setter, and the tint
    // below depends on the final window colour.
    QPalette palette = ThemePalette(theme);
    // Without a group, setColor covers active, inactive and disabled alike. The text roles stay
    // those of the theme.
    if (const auto color = ColorOfBrush(background, palette.color(QPalette::Window)))
        for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) palette.setColor(role, *color);
    popup.setPalette(palette);
    popup.setAutoFillBackground(true);
    if (layout && padding) {
        // Rounds to the nearest pixel, halves away from zero: 12.5 becomes 13.
        const auto px = [](double value) { return static_cast<int>(std::lround(value)); };
        layout->setContentsMargins(px(padding->Left), px(padding->Top), px(padding->Right), px(padding->Bottom));
    }
}

}  // namespace platform::qt::presenter
