/*
 * Declares the grid panel, its row and column definitions and the length type that sizes them.
 * Definitions belong to the grid, while positions are attached properties stored on the children.
 * CellOf joins the two: it takes a child's requested position and returns the cells it gets with
 * the definitions present at that moment. Row and column indexes count from 0.
 */
#pragma once
// A panel of rows and columns. Children say where they sit through the attached properties
// Grid.Row, Grid.Column, Grid.RowSpan and Grid.ColumnSpan.
#include <cstdint>
#include <limits>
#include <memory>

#include "platform/ui/FrameworkElement.h"
#include "platform/ui/controls/ObservableVector.h"

namespace platform::ui {

// Auto sizes to the content, Pixel is a fixed size, and Star shares out the space that is left in
// proportion to the weights.
enum class GridUnitType { Auto = 0, Pixel = 1, Star = 2 };

// A size together with its unit. A default-constructed length equals Star(), which is also the
// default height and width of the definitions.
struct GridLength {
    // Read it together with the unit: a number of pixels for Pixel, a weight for Star. For Auto it
    // carries no size.
    double Value = 1.0;
    // The type is written with ui:: because the member has the same name and hides it inside the
    // struct.
    ui::GridUnitType GridUnitType = ui::GridUnitType::Star;

    // The value is fixed at 1.0 so that any two lengths made by Auto() compare equal.
    static constexpr GridLength Auto() noexcept { return {1.0, ui::GridUnitType::Auto}; }
    static constexpr GridLength Pixel(double pixels) noexcept { return {pixels, ui::GridUnitType::Pixel}; }
    // Weights are relative: next to a Star() row, a Star(2.0) row asks for twice the share.
    static constexpr GridLength Star(double weight = 1.0) noexcept { return {weight, ui::GridUnitType::Star}; }
    constexpr bool IsAuto() const noexcept { return GridUnitType == ui::GridUnitType::Auto; }
    constexpr bool IsAbsolute() const noexcept { return GridUnitType == ui::GridUnitType::Pixel; }
    constexpr bool IsStar() const noexcept { return GridUnitType == ui::GridUnitType::Star; }
    // Compares the number and the unit, so Pixel(1.0) and Star(1.0) differ.
    friend constexpr bool operator==(const GridLength&, const GridLength&) = default;
};

// Describes one row. It is a property holder, not an element, so it is no child of the grid; the
// grid keeps it by shared pointer in RowDefinitions.
class RowDefinition : public DependencyObject {
public:
    static const DependencyProperty& HeightProperty();
    static const DependencyProperty& MinHeightProperty();
    static const DependencyProperty& MaxHeightProperty();

    RowDefinition() = default;
    // Goes through the setter, so the height is stored as a set value even when it equals the
    // default Star().
    explicit RowDefinition(GridLength height) { Height(height); }
    std::string_view TypeName() const override { return "RowDefinition"; }

    GridLength Height() const { return Get<GridLength>(HeightProperty()); }
    void Height(GridLength value) { SetValue(HeightProperty(), value); }
    double MinHeight() const { return Get<double>(MinHeightProperty()); }
    void MinHeight(double value) { SetValue(MinHeightProperty(), value); }
    double MaxHeight() const { return Get<double>(MaxHeightProperty()); }
    void MaxHeight(double value) { SetValue(MaxHeightProperty(), value); }
};

// The counterpart of RowDefinition for columns, with widths in place of heights.
class ColumnDefinition : public DependencyObject {
public:
    static const DependencyProperty& WidthProperty();
    static const DependencyProperty& MinWidthProperty();
    static const DependencyProperty& MaxWidthProperty();

    ColumnDefinition() = default;
    explicit ColumnDefinition(GridLength width) { Width(width); }
    std::string_view TypeName() const override { return "ColumnDefinition"; }

    GridLength Width() const { return Get<GridLength>(WidthProperty()); }
    void Width(GridLength value) { SetValue(WidthProperty(), value); }
    double MinWidth() const { return Get<double>(MinWidthProperty()); }
    void MinWidth(double value) { SetValue(MinWidthProperty(), value); }
    double MaxWidth() const { return Get<double>(MaxWidthProperty()); }
    void MaxWidth(double value) { SetValue(MaxWidthProperty(), value); }
};

using RowDefinitionCollection = ObservableVector<std::shared_ptr<RowDefinition>>;
using ColumnDefinitionCollection = ObservableVector<std::shared_ptr<ColumnDefinition>>;

// Where a child ends up: its attached values limited to the rows and columns the grid has.
struct GridCell {
    // In a result of CellOf, Row is at least 0 and Row + RowSpan is at most the number of rows;
    // the same holds for columns. The initial values describe the top-left cell.
    std::int32_t Row = 0;
    std::int32_t Column = 0;
    std::int32_t RowSpan = 1;
    std::int32_t ColumnSpan = 1;
    friend constexpr bool operator==(const GridCell&, const GridCell&) = default;
};

// The static getters and setters work on any element, whether or not it is in a grid, since the
// values are stored on that element.
class Grid : public Panel {
public:
    static const DependencyProperty& RowProperty();
    static const DependencyProperty& ColumnProperty();
    static const DependencyProperty& RowSpanProperty();
    static const DependencyProperty& ColumnSpanProperty();
    static const DependencyProperty& RowSpacingProperty();
    static const DependencyProperty& ColumnSpacingProperty();

    // Gives both collections their null check, which is why it is not defaulted.
    Grid();
    std::string_view TypeName() const override { return "Grid"; }

    // The attached values as set on the element (null elements read as the defaults).
    static std::int32_t GetRow(const ElementPtr& element);
    // Stores the value as given, even one outside the grid; it is limited only when CellOf is
    // asked. A null element is ignored.
    static void SetRow(const ElementPtr& element, std::int32_t value);
    static std::int32_t GetColumn(const ElementPtr& element);
    static void SetColumn(const ElementPtr& element, std::int32_t value);
    static std::int32_t GetRowSpan(const ElementPtr& element);
    static void SetRowSpan(const ElementPtr& element, std::int32_t value);
    static std::int32_t GetColumnSpan(const ElementPtr& element);
    static void SetColumnSpan(const ElementPtr& element, std::int32_t value);

    // Spacing is a distance between rows or columns and has no influence on CellOf, which deals in
    // indexes only.
    double RowSpacing() const { return Get<double>(RowSpacingProperty()); }
    void RowSpacing(double value) { SetValue(RowSpacingProperty(), value); }
    double ColumnSpacing() const { return Get<double>(ColumnSpacingProperty()); }
    void ColumnSpacing(double value) { SetValue(ColumnSpacingProperty(), value); }

    // Null definitions are refused.
    RowDefinitionCollection& RowDefinitions() noexcept { return rows_; }
    const RowDefinitionCollection& RowDefinitions() const noexcept { return rows_; }
    ColumnDefinitionCollection& ColumnDefinitions() noexcept { return columns_; }
    const ColumnDefinitionCollection& ColumnDefinitions() const noexcept { return columns_; }

    // A grid without definitions has one row and one column; out-of-range values land in the
    // last row or column, and spans never reach past the grid.
    GridCell CellOf(const ElementPtr& child) const;

private:
    // CellOf reads the sizes of these collections on each call, so adding or removing definitions
    // leaves no stored cell to refresh.
    RowDefinitionCollection rows_;
    ColumnDefinitionCollection columns_;
};

}  // namespace platform::ui
