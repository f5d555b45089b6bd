#pragma once
// Elements with a name, size, margins, alignment, a data context, resources and a style;
// controls with templates; content controls; panels.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ui/UIElement.h"

namespace platform::ui {

struct Thickness {
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    friend constexpr bool operator==(const Thickness&, const Thickness&) = default;
};

enum class HorizontalAlignment { Left = 0, Center = 1, Right = 2, Stretch = 3 };
enum class VerticalAlignment { Top = 0, Center = 1, Bottom = 2, Stretch = 3 };
enum class ElementTheme { Default = 0, Light = 1, Dark = 2 };

class ResourceDictionary;
class Style;
class Brush;

class FrameworkElement : public UIElement {
public:
    static const DependencyProperty& NameProperty();
    static const DependencyProperty& WidthProperty();
    static const DependencyProperty& HeightProperty();
    static const DependencyProperty& MarginProperty();
    static const DependencyProperty& HorizontalAlignmentProperty();
    static const DependencyProperty& VerticalAlignmentProperty();
    static const DependencyProperty& TagProperty();
    static const DependencyProperty& DataContextProperty();
    static const DependencyProperty& RequestedThemeProperty();
    static const DependencyProperty& StyleProperty();

    std::string_view TypeName() const override { return "FrameworkElement"; }

    std::string Name() const { return Get<std::string>(NameProperty()); }
    void Name(std::string name) { SetValue(NameProperty(), std::move(name)); }
    // NaN means automatic size.
    double Width() const { return Get<double>(WidthProperty()); }
    void Width(double value) { SetValue(WidthProperty(), value); }
    double Height() const { return Get<double>(HeightProperty()); }
    void Height(double value) { SetValue(HeightProperty(), value); }
    Thickness Margin() const { return Get<Thickness>(MarginProperty()); }
    void Margin(Thickness value) { SetValue(MarginProperty(), value); }
    ui::HorizontalAlignment HorizontalAlignment() const { return Get<ui::HorizontalAlignment>(HorizontalAlignmentProperty()); }
    void HorizontalAlignment(ui::HorizontalAlignment value) { SetValue(HorizontalAlignmentProperty(), value); }
    ui::VerticalAlignment VerticalAlignment() const { return Get<ui::VerticalAlignment>(VerticalAlignmentProperty()); }
    void VerticalAlignment(ui::VerticalAlignment value) { SetValue(VerticalAlignmentProperty(), value); }
    Value Tag() const { return GetValue(TagProperty()); }
    void Tag(Value value) { SetValue(TagProperty(), std::move(value)); }
    // Inherited: an element without its own data context uses its parent's.
    Value DataContext() const { return GetValue(DataContextProperty()); }
    void DataContext(Value value) { SetValue(DataContextProperty(), std::move(value)); }
    ElementTheme RequestedTheme() const { return Get<ElementTheme>(RequestedThemeProperty()); }
    void RequestedTheme(ElementTheme theme) { SetValue(RequestedThemeProperty(), theme); }
    // The theme in force here: the nearest requested one up the tree (Default when none).
    ElementTheme ActualTheme() const;
    std::shared_ptr<ui::Style> Style() const { return Get<std::shared_ptr<ui::Style>>(StyleProperty()); }
    void Style(std::shared_ptr<ui::Style> style) { SetValue(StyleProperty(), std::move(style)); }

    // This element's resources (created on first use).
    ResourceDictionary& Resources();
    bool HasResources() const noexcept { return static_cast<bool>(resources_); }

    // The element named `name` in this element's namescope (its subtree, templates excluded).
    ElementPtr FindName(std::string_view name) const;

    core::Event<FrameworkElement&, RoutedEventArgs&> Loading;
    core::Event<FrameworkElement&, RoutedEventArgs&> Loaded;
    core::Event<FrameworkElement&, RoutedEventArgs&> Unloaded;
    core::Event<FrameworkElement&, Size> SizeChanged;

    // The arranged size the backend reports (NaN-free; 0 before layout).
    Size ActualSize() const noexcept { return actualSize_; }
    void NotifyArranged(Size size);

protected:
    FrameworkElement();
    // The brush-valued properties of this kind of element (their brushes count uses while loaded).
    virtual std::vector<const DependencyProperty*> BrushProperties() const;
    void ForEachBrush(const std::function<void(Brush&)>& action) const;
    void OnLoaded() override;
    void OnUnloaded() override;
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;

private:
    std::shared_ptr<ResourceDictionary> resources_;
    Size actualSize_;
};

// A control's template: builds the control's visual tree; named parts are found with GetTemplateChild.
class ControlTemplate {
public:
    using Builder = std::function<ElementPtr(class Control& owner, std::map<std::string, ElementPtr>& namedParts)>;
    explicit ControlTemplate(Builder builder) : builder_(std::move(builder)) {}
    ElementPtr Build(Control& owner, std::map<std::string, ElementPtr>& namedParts) const { return builder_(owner, namedParts); }

private:
    Builder builder_;
};

class Control : public FrameworkElement {
public:
    static const DependencyProperty& IsEnabledProperty();
    static const DependencyProperty& IsTabStopProperty();
    static const DependencyProperty& BackgroundProperty();
    static const DependencyProperty& ForegroundProperty();
    static const DependencyProperty& BorderBrushProperty();
    static const DependencyProperty& FontSizeProperty();
    static const DependencyProperty& TemplateProperty();
    static const DependencyProperty& PaddingProperty();
    static const DependencyProperty& HorizontalContentAlignmentProperty();
    static const DependencyProperty& VerticalContentAlignmentProperty();

    std::string_view TypeName() const override { return "Control"; }

    bool IsEnabled() const { return Get<bool>(IsEnabledProperty()); }
    void IsEnabled(bool value) { SetValue(IsEnabledProperty(), value); }
    bool IsTabStop() const { return Get<bool>(IsTabStopProperty()); }
    void IsTabStop(bool value) { SetValue(IsTabStopProperty(), value); }
    std::shared_ptr<Brush> Background() const { return Get<std::shared_ptr<Brush>>(BackgroundProperty()); }
    void Background(std::shared_ptr<Brush> brush) { SetValue(BackgroundProperty(), std::move(brush)); }
    std::shared_ptr<Brush> Foreground() const { return Get<std::shared_ptr<Brush>>(ForegroundProperty()); }
    void Foreground(std::shared_ptr<Brush> brush) { SetValue(ForegroundProperty(), std::move(brush)); }
    std::shared_ptr<Brush> BorderBrush() const { return Get<std::shared_ptr<Brush>>(BorderBrushProperty()); }
    void BorderBrush(std::shared_ptr<Brush> brush) { SetValue(BorderBrushProperty(), std::move(brush)); }
    double FontSize() const { return Get<double>(FontSizeProperty()); }
    void FontSize(double value) { SetValue(FontSizeProperty(), value); }
    Thickness Padding() const { return Get<Thickness>(PaddingProperty()); }
    void Padding(Thickness value) { SetValue(PaddingProperty(), value); }
    ui::HorizontalAlignment HorizontalContentAlignment() const {
        return Get<ui::HorizontalAlignment>(HorizontalContentAlignmentProperty());
    }
    void HorizontalContentAlignment(ui::HorizontalAlignment value) { SetValue(HorizontalContentAlignmentProperty(), value); }
    ui::VerticalAlignment VerticalContentAlignment() const {
        return Get<ui::VerticalAlignment>(VerticalContentAlignmentProperty());
    }
    void VerticalContentAlignment(ui::VerticalAlignment value) { SetValue(VerticalContentAlignmentProperty(), value); }
    std::shared_ptr<ControlTemplate> Template() const { return Get<std::shared_ptr<ControlTemplate>>(TemplateProperty()); }
    void Template(std::shared_ptr<ControlTemplate> value) { SetValue(TemplateProperty(), std::move(value)); }

    // Builds the template's tree when it has not been built; true when it was built now.
    bool ApplyTemplate();
    ElementPtr TemplateRoot() const noexcept { return templateRoot_; }
    // A named part of the built template (visual state setters and derived controls use it).
    ElementPtr GetTemplateChild(std::string_view name) const;

    bool IsFocusable() const override { return IsEnabled() && IsTabStop(); }
    std::vector<ElementPtr> VisualChildren() const override;

protected:
    Control();
    std::vector<const DependencyProperty*> BrushProperties() const override;
    // After the template's tree is built; derived controls find their parts here.
    virtual void OnApplyTemplate() {}
    // The template a control of this kind gets when markup gives none.
    virtual std::shared_ptr<ControlTemplate> DefaultTemplate() const { return nullptr; }
    void OnLoaded() override;
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;

private:
    ElementPtr templateRoot_;
    std::map<std::string, ElementPtr> templateParts_;
};

// A control with one piece of content: a text, an element or any object (shown through its template).
class ContentControl : public Control {
public:
    static const DependencyProperty& ContentProperty();
    static const DependencyProperty& ContentTemplateProperty();

    std::string_view TypeName() const override { return "ContentControl"; }
    Value Content() const { return GetValue(ContentProperty()); }
    void Content(Value value) { SetValue(ContentProperty(), std::move(value)); }
    // The content when it is an element, else null.
    ElementPtr ContentElement() const;
    // The content as text when it is a text (or a number), else empty.
    std::string ContentText() const;

    std::vector<ElementPtr> VisualChildren() const override;

    ContentControl();

protected:
    void OnPropertyChanged(const DependencyProperty& property, const Value& oldValue, const Value& newValue) override;
};

// Elements that hold a list of children.
class Panel : public FrameworkElement {
public:
    static const DependencyProperty& BackgroundProperty();
    std::string_view TypeName() const override { return "Panel"; }

    std::shared_ptr<Brush> Background() const { return Get<std::shared_ptr<Brush>>(BackgroundProperty()); }
    void Background(std::shared_ptr<Brush> brush) { SetValue(BackgroundProperty(), std::move(brush)); }

    const std::vector<ElementPtr>& Children() const noexcept { return children_; }
    void AppendChild(ElementPtr child);
    void InsertChild(std::size_t index, ElementPtr child);
    void RemoveChild(const ElementPtr& child);
    void RemoveChildAt(std::size_t index);
    void ClearChildren();

    std::vector<ElementPtr> VisualChildren() const override { return children_; }
    // After the children changed (the presenter follows it).
    core::Event<Panel&> ChildrenChanged;

protected:
    Panel() = default;
    std::vector<const DependencyProperty*> BrushProperties() const override;

private:
    std::vector<ElementPtr> children_;
};

// Creates an element of type T the way markup and code do (always shared).
template <class T, class... A>
std::shared_ptr<T> Make(A&&... args) {
    auto made = std::make_shared<T>(std::forward<A>(args)...);
    if constexpr (std::is_base_of_v<UIElement, T>) made->CompleteAdoptions();
    return made;
}

}  // namespace platform::ui
