/*
 * Registers the properties of the grid and its definitions and works out which cells a child
 * occupies. The attached values live on the children exactly as they were set; CellOf reads them
 * and limits them to the current number of rows and columns. Measuring and arranging are not done
 * here.
 */
#include "platform/ui/controls/Grid.h"

#include <algorithm>

namespace platform::ui {

namespace {
// The default for the maximum sizes, meaning no upper limit.
constexpr double Infinity = std::numeric_limits<double>::infinity();

// The grid's constructor hands this to both collections as their check on definitions, so CellOf
// and other readers need not expect null entries.
template <class T>
void RefuseNull(const std::shared_ptr<T>& definition) {
    if (!definition) throw core::HResultError(core::E_InvalidArg, "a grid definition cannot be null");
}

// A null element yields the property's registered default: 0 for Row and Column, 1 for the spans.
std::int32_t Read(const ElementPtr& element, const DependencyProperty& property) {
    return element ? element->Get<std::int32_t>(property)
                   : std::any_cast<std::int32_t>(property.DefaultValue());
}

// A null element is ignored rather than refused, and the value is stored without a range check.
void Write(const ElementPtr& element, const DependencyProperty& property, std::int32_t value) {
    if (element) element->SetValue(property, value);
}

// Places [start, start + span) inside [0, count).
void Fit(std::int32_t& start, std::int32_t& span, std::int32_t count) {
    // Requires count to be at least 1, or the bounds of clamp would cross. The start must be
    // settled first because the room left for the span depends on it. With count 3, start 5 and
    // span 2 become 2 and 1, while start 1 and span 9 become 1 and 2.
    start = std::clamp(start, 0, count - 1);
    span = std::clamp(span, 1, count - start);
}
}  // namespace

const DependencyProperty& RowDefinition::HeightProperty() {
    static const auto& p = DependencyProperty::Register("Height", "RowDefinition", GridLength::Star());
    return p;
}
const DependencyProperty& RowDefinition::MinHeightProperty() {
    static const auto& p = DependencyProperty::Register("MinHeight", "RowDefinition", 0.0);
    return p;
}
const DependencyProperty& RowDefinition::MaxHeightProperty() {
    static const auto& p = DependencyProperty::Register("MaxHeight", "RowDefinition", Infinity);
    return p;
}
const DependencyProperty& ColumnDefinition::WidthProperty() {
    static const auto& p = DependencyProperty::Register("Width", "ColumnDefinition", GridLength::Star());
    return p;
}
const DependencyProperty& ColumnDefinition::MinWidthProperty() {
    static const auto& p = DependencyProperty::Register("MinWidth", "ColumnDefinition", 0.0);
    return p;
}
const DependencyProperty& ColumnDefinition::MaxWidthProperty() {
    static const auto& p = DependencyProperty::Register("MaxWidth", "ColumnDefinition", Infinity);
    return p;
}

const DependencyProperty& Grid::RowProperty() {
    // The default is spelled std::int32_t because Read casts it back to exactly that type; a
    // default of another type would make any_cast throw.
    static const auto& p = DependencyProperty::RegisterAttached("Row", "Grid", std::int32_t{0});
    return p;
}
const DependencyProperty& Grid::ColumnProperty() {
    static const auto& p = DependencyProperty::RegisterAttached("Column", "Grid", std::int32_t{0});
    return p;
}
const DependencyProperty& Grid::RowSpanProperty() {
    static const auto& p = DependencyProperty::RegisterAttached("RowSpan", "Grid", std::int32_t{1});
    return p;
}
const DependencyProperty& Grid::ColumnSpanProperty() {
    static const auto& p = DependencyProperty::RegisterAttached("ColumnSpan", "Grid", std::int32_t{1});
    return p;
}
const DependencyProperty& Grid::RowSpacingProperty() {
    static const auto& p = DependencyProperty::Register("RowSpacing", "Grid", 0.0);
    return p;
}
const DependencyProperty& Grid::ColumnSpacingProperty() {
    static const auto& p = DependencyProperty::Register("ColumnSpacing", "Grid", 0.0);
    return p;
}

Grid::Grid() : rows_(RefuseNull<RowDefinition>), columns_(RefuseNull<ColumnDefinition>) {}

std::int32_t Grid::GetRow(const ElementPtr& element) { return Read(element, RowProperty()); }
void Grid::SetRow(const ElementPtr& element, std::int32_t value) { Write(element, RowProperty(), value); }
std::int32_t Grid::GetColumn(const ElementPtr& element) { return Read(element, ColumnProperty()); }
void Grid::SetColumn(const ElementPtr& element, std::int32_t value) { Write(element, ColumnProperty(), value); }
std::int32_t Grid::GetRowSpan(const ElementPtr& element) { return Read(element, RowSpanProperty()); }
void Grid::SetRowSpan(const ElementPtr& element, std::int32_t value) { Write(element, RowSpanProperty(), value); }
std::int32_t Grid::GetColumnSpan(const ElementPtr& element) { return Read(element, ColumnSpanProperty()); }
void Grid::SetColumnSpan(const ElementPtr& element, std::int32_t value) {
    Write(element, ColumnSpanProperty(), value);
}

GridCell Grid::CellOf(const ElementPtr& child) const {
    // A working copy: the child's own values stay unchanged, so a child asking for row 4 of a
    // two-row grid sits in row 1 now and moves to row 4 once enough rows exist.
    GridCell cell{GetRow(child), GetColumn(child), GetRowSpan(child), GetColumnSpan(child)};
    // Counting at least one row supplies the implicit row of a grid without definitions and meets
    // the precondition of Fit. In such a grid every child lands in row 0 with a span of 1.
    Fit(cell.Row, cell.RowSpan, static_cast<std::int32_t>(std::max<std::uint32_t>(1, rows_.Size())));
    Fit(cell.Column, cell.ColumnSpan, static_cast<std::int32_t>(std::max<std::uint32_t>(1, columns_.Size())));
    return cell;
}

}  // namespace platform::ui
