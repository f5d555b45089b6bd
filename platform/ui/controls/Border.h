/*
 * Declares a value type for four corner radii and an element that uses it. The element has no data
 * fields of its own: getters and setters go straight to the dependency properties, so each change
 * passes through OnPropertyChanged, where the child's parent link is kept. The child is the only
 * value checked before it is stored.
 */
#pragma once
// Draws a background, a frame and rounded corners around one child.
#include <memory>

#include "platform/ui/FrameworkElement.h"

namespace platform::ui {

// Each corner has its own radius; the zero defaults mean square corners.
struct CornerRadius {
    double TopLeft = 0, TopRight = 0, BottomRight = 0, BottomLeft = 0;
    // Equal only when all four radii match exactly.
    friend constexpr bool operator==(const CornerRadius&, const CornerRadius&) = default;
};

class Border : public FrameworkElement {
public:
    static const DependencyProperty& ChildProperty();
    static const DependencyProperty& BackgroundProperty();
    static const DependencyProperty& BorderBrushProperty();
    static const DependencyProperty& BorderThicknessProperty();
    static const DependencyProperty& CornerRadiusProperty();
    static const DependencyProperty& PaddingProperty();

    Border() = default;
    std::string_view TypeName() const override { return "Border"; }

    // Null while the border is empty.
    ElementPtr Child() const { return Get<ElementPtr>(ChildProperty()); }
    // Throws E_InvalidArg for an element that has another parent.
    void Child(ElementPtr child);
    std::shared_ptr<Brush> Background() const { return Get<std::shared_ptr<Brush>>(BackgroundProperty()); }
    void Background(std::shared_ptr<Brush> brush) { SetValue(BackgroundProperty(), std::move(brush)); }
    std::shared_ptr<Brush> BorderBrush() const { return Get<std::shared_ptr<Brush>>(BorderBrushProperty()); }
    void BorderBrush(std::shared_ptr<Brush> brush) { SetValue(BorderBrushProperty(), std::move(brush)); }
    Thickness BorderThickness() const { return Get<Thickness>(BorderThicknessProperty()); }
    void BorderThickness(Thickness value) { SetValue(BorderThicknessProperty(), value); }
    // The ui:: prefix is needed because inside this class the plain name CornerRadius means these
    // methods, not the struct.
    ui::CornerRadius CornerRadius() const { return Get<ui::CornerRadius>(CornerRadiusProperty()); }
    void CornerRadius(ui::CornerRadius value) { SetValue(CornerRadiusProperty(), value); }
    Thickness Padding() const { return Get<Thickness>(PaddingProperty()); }
    void Padding(Thickness value) { SetValue(PaddingProperty(), value); }

    std::vector<ElementPtr> VisualChildren() const override;

protected:
    std::vector<const DependencyProperty*> BrushProperties() const override;
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;
};

}  // namespace platform::ui
