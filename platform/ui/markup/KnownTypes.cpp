/*
 * Tells the markup loader which types, properties, events, collections and text conversions it can
 * name, and joins it to bindings, resources, templates and visual states. RegisterKnownTypes runs
 * the registration functions once, in a fixed order. Types, events and members go into
 * TypeRegistry, while enum names and text parsers go into ValueConverter. Bases are given by name,
 * and a content property may name a collection that a later function registers, so some entries
 * are complete only after the whole sequence has run. The hooks installed last look types up when
 * they are called, not when they are set.
 */
#include "platform/ui/markup/KnownTypes.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/core/Uri.h"
#include "platform/ui/Brush.h"
#include "platform/ui/FrameworkElement.h"
#include "platform/ui/KeyboardAccelerator.h"
#include "platform/ui/StateTriggerBase.h"
#include "platform/ui/Style.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/controls/AppBarButton.h"
#include "platform/ui/controls/AutoSuggestBox.h"
#include "platform/ui/controls/Border.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/CommandBar.h"
#include "platform/ui/controls/ContentPresenter.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/IconElement.h"
#include "platform/ui/controls/Image.h"
#include "platform/ui/controls/ObservableVector.h"
#include "platform/ui/controls/Popup.h"
#include "platform/ui/controls/ProgressRing.h"
#include "platform/ui/controls/RichEditBox.h"
#include "platform/ui/controls/SplitView.h"
#include "platform/ui/controls/StackPanel.h"
#include "platform/ui/controls/TextBlock.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/controls/ToggleButton.h"
#include "platform/ui/controls/ToggleSwitch.h"
#include "platform/ui/flyouts/CommandBarFlyout.h"
#include "platform/ui/flyouts/ContentDialog.h"
#include "platform/ui/flyouts/Flyout.h"
#include "platform/ui/flyouts/FlyoutBase.h"
#include "platform/ui/flyouts/MenuFlyout.h"
#include "platform/ui/flyouts/MenuFlyoutItem.h"
#include "platform/ui/flyouts/ToolTipService.h"
#include "platform/ui/items/Binding.h"
#include "platform/ui/items/ComboBox.h"
#include "platform/ui/items/DataTemplate.h"
#include "platform/ui/items/Frame.h"
#include "platform/ui/items/ItemContainer.h"
#include "platform/ui/items/ItemsControl.h"
#include "platform/ui/items/ListView.h"
#include "platform/ui/items/Page.h"
#include "platform/ui/items/Pivot.h"
#include "platform/ui/items/Selector.h"
#include "platform/ui/markup/MarkupLoader.h"
#include "platform/ui/markup/TypeRegistry.h"
#include "platform/ui/markup/ValueConverter.h"
#include "platform/ui/views/ApplicationView.h"
#include "platform/ui/views/CoreWindow.h"
#include "platform/ui/views/DisplayInformation.h"
#include "platform/ui/views/SystemNavigationManager.h"
#include "platform/ui/views/UIViewSettings.h"
#include "platform/ui/views/XamlCompositionBrushBase.h"
#include "platform/ui/visualstates/ThemeResources.h"
#include "platform/ui/visualstates/VisualState.h"
#include "platform/ui/visualstates/VisualStateGroup.h"
#include "platform/ui/visualstates/VisualStateManager.h"

namespace platform::ui::markup {

namespace {

using R = TypeRegistry;
using V = ValueConverter;

// The loader hands over nested children one at a time, and each is appended after those already in
// the panel. The text passed to Require names the place that asks, not a type.
void AddElement(Panel& panel, const MarkupObject& child) { panel.AppendChild(child.Require<UIElement>("a panel")); }

// What an items list holds: elements as ElementPtr, anything else as the value it is.
Value ItemValue(const MarkupObject& item) {
    // An any gives back only the exact static type it was made from, so a shared_ptr to a derived
    // element has to become an ElementPtr before it is stored; UnboxValue looks for ElementPtr and
    // casts down from there. Building the Value without BoxValue still leaves it comparable,
    // because the ElementPtr comparer is in the built-in table.
    if (auto element = item.As<UIElement>()) return Value(ElementPtr(std::move(element)));
    // Whatever is not an element, such as a string or a data object, keeps its own value type,
    // which is how a list in markup can hold plain data.
    return R::AsResource(item);
}

// Registers the base classes that the other functions name as Base, and the events that elements
// inherit. The Properties lists hold accessor functions, as Selector::SelectedIndexProperty is
// one, and not the property objects they return. Binding paths search the same type entries as
// markup, so a new property listed with its type becomes known to both.
void RegisterCore() {
    R::Register<DependencyObject>("DependencyObject");
    // Only what this class itself introduces is listed. Button or Grid reach Visibility through
    // the chain of Base names and do not repeat it.
    R::Register<UIElement>("UIElement",
                           {.Base = "DependencyObject",
                            .Properties = {&UIElement::VisibilityProperty, &UIElement::OpacityProperty,
                                           &UIElement::IsHitTestVisibleProperty, &UIElement::ContextFlyoutProperty,
                                           &UIElement::AccessKeyProperty}});
    // Name, DataContext and Style start at this level, so Panel, Border and TextBlock take them
    // too. A Brush or a RowDefinition does not, since their Base is DependencyObject.
    R::Register<FrameworkElement>(
        "FrameworkElement",
        {.Base = "UIElement",
         .Properties = {&FrameworkElement::NameProperty, &FrameworkElement::WidthProperty,
                        &FrameworkElement::HeightProperty, &FrameworkElement::MarginProperty,
                        &FrameworkElement::HorizontalAlignmentProperty, &FrameworkElement::VerticalAlignmentProperty,
                        &FrameworkElement::TagProperty, &FrameworkElement::DataContextProperty,
                        &FrameworkElement::RequestedThemeProperty, &FrameworkElement::StyleProperty}});
    // Control starts the branch that has IsEnabled and Template. Panel, Border, TextBlock and
    // Image hang under FrameworkElement instead, so they take neither, and Panel and Border list a
    // Background property of their own.
    R::Register<Control>("Control", {.Base = "FrameworkElement",
                                     .Properties = {&Control::IsEnabledProperty, &Control::IsTabStopProperty,
                                                    &Control::BackgroundProperty, &Control::ForegroundProperty,
                                                    &Control::BorderBrushProperty, &Control::FontSizeProperty,
                                                    &Control::TemplateProperty}});
    // ContentProperty names the property that receives what is nested directly in the tag, so an
    // element written inside a Button becomes its Content. Types further down the chain use this
    // unless they name another, as CommandBar does.
    R::Register<ContentControl>(
        "ContentControl", {.Base = "Control",
                           .ContentProperty = "Content",
                           .Properties = {&ContentControl::ContentProperty, &ContentControl::ContentTemplateProperty}});
    // A panel has no single content property; ContentAdder is used for its nested children
    // instead. Grid and StackPanel name neither, so they depend on this entry through their Base.
    R::Register<Panel>(
        "Panel", {.Base = "FrameworkElement", .ContentAdder = AddElement, .Properties = {&Panel::BackgroundProperty}});
    R::Register<Brush>("Brush", {.Base = "DependencyObject"});
    // With Color as the content property, the colour can be the text inside the tag as well as an
    // attribute.
    R::Register<SolidColorBrush>(
        "SolidColorBrush",
        {.Base = "Brush", .ContentProperty = "Color", .Properties = {&SolidColorBrush::ColorProperty}});
    R::Register<Style>("Style");
    R::Register<ResourceDictionary>("ResourceDictionary");
    // The explicitly empty Factory sets this entry apart from its neighbours, which leave theirs
    // to Register: a template needs its content and is not made from the bare type. DataTemplate
    // and VisualStateSetter are registered in the same way.
    R::Register<ControlTemplate>("ControlTemplate", {.Factory = {}});
    // VisualState.StateTriggers asks for this base type, so trigger classes derived from it can be
    // placed there without a change to that collection.
    R::Register<StateTriggerBase>("StateTriggerBase", {.Base = "DependencyObject"});

    // An event is registered as a pointer to the member of the class and not of one object, so a
    // single entry serves all instances. Tapped registered on UIElement also covers a Button or a
    // Grid through their Base chain.
    R::RegisterEvent<UIElement>("Tapped", &UIElement::Tapped);
    R::RegisterEvent<UIElement>("RightTapped", &UIElement::RightTapped);
    R::RegisterEvent<UIElement>("Holding", &UIElement::Holding);
    R::RegisterEvent<UIElement>("PointerEntered", &UIElement::PointerEntered);
    R::RegisterEvent<UIElement>("PointerExited", &UIElement::PointerExited);
    R::RegisterEvent<UIElement>("PointerPressed", &UIElement::PointerPressed);
    R::RegisterEvent<UIElement>("KeyDown", &UIElement::KeyDown);
    R::RegisterEvent<UIElement>("GotFocus", &UIElement::GotFocus);
    R::RegisterEvent<UIElement>("LostFocus", &UIElement::LostFocus);
    R::RegisterEvent<UIElement>("GettingFocus", &UIElement::GettingFocus);
    R::RegisterEvent<UIElement>("ContextRequested", &UIElement::ContextRequested);
    // These four are registered for FrameworkElement and not for UIElement, so a type has to have
    // FrameworkElement in its chain for markup to attach a handler to them.
    R::RegisterEvent<FrameworkElement>("Loading", &FrameworkElement::Loading);
    R::RegisterEvent<FrameworkElement>("Loaded", &FrameworkElement::Loaded);
    R::RegisterEvent<FrameworkElement>("Unloaded", &FrameworkElement::Unloaded);
    R::RegisterEvent<FrameworkElement>("SizeChanged", &FrameworkElement::SizeChanged);

    // Each item goes to the end of the element's list, so accelerators that are already there
    // stay. The lambda depends on the accessor returning the list itself; with a copy the item
    // would be lost. The collections further down work in the same way.
    R::RegisterCollection<UIElement>("KeyboardAccelerators", [](UIElement& element, const MarkupObject& item) {
        element.KeyboardAccelerators().push_back(item.Require<KeyboardAccelerator>("KeyboardAccelerators"));
    });
    R::Register<KeyboardAccelerator>("KeyboardAccelerator", {.Base = "DependencyObject"});
    // Key, Modifiers and IsEnabled are plain fields without a DependencyProperty, so each needs a
    // typed setter, and the second template argument gives the type the setter receives. The
    // SetBinding hook works on a DependencyProperty, so these fields are not binding targets.
    R::RegisterMember<KeyboardAccelerator, VirtualKey>("Key", [](KeyboardAccelerator& a, VirtualKey v) { a.Key = v; });
    R::RegisterMember<KeyboardAccelerator, VirtualKeyModifiers>(
        "Modifiers", [](KeyboardAccelerator& a, VirtualKeyModifiers v) { a.Modifiers = v; });
    R::RegisterMember<KeyboardAccelerator, bool>("IsEnabled", [](KeyboardAccelerator& a, bool v) { a.IsEnabled = v; });
    R::RegisterEvent<KeyboardAccelerator>("Invoked", &KeyboardAccelerator::Invoked);
}

// The element types of the other areas, with their own properties and events.
void RegisterControls() {
    // Derived types may come before their bases here: AppBarButton is registered ahead of Button,
    // and Button's own base ButtonBase is registered between them. Base is only a name at this
    // point, so a misspelt one is not caught at compile time.
    R::Register<AppBarButton>("AppBarButton",
                              {.Base = "Button",
                               .Properties = {&AppBarButton::LabelProperty, &AppBarButton::IconProperty,
                                              &AppBarButton::IsCompactProperty, &AppBarButton::LabelPositionProperty}});
    // Label, Icon, IsCompact and LabelPosition are listed again because this type derives from
    // ToggleButton and not from AppBarButton. The two classes have separate properties with the
    // same names, so a property added to both classes needs an entry in both lists.
    R::Register<AppBarToggleButton>(
        "AppBarToggleButton",
        {.Base = "ToggleButton",
         .Properties = {&AppBarToggleButton::LabelProperty, &AppBarToggleButton::IconProperty,
                        &AppBarToggleButton::IsCompactProperty, &AppBarToggleButton::LabelPositionProperty}});
    R::Register<AppBarSeparator>("AppBarSeparator",
                                 {.Base = "Control", .Properties = {&AppBarSeparator::IsCompactProperty}});
    // ItemsSource is this control's own property. AutoSuggestBox derives from Control and not from
    // ItemsControl, so it gets neither the Items collection nor a content property from its chain.
    R::Register<AutoSuggestBox>(
        "AutoSuggestBox",
        {.Base = "Control",
         .Properties = {&AutoSuggestBox::TextProperty, &AutoSuggestBox::PlaceholderTextProperty,
                        &AutoSuggestBox::HeaderProperty, &AutoSuggestBox::QueryIconProperty,
                        &AutoSuggestBox::ItemsSourceProperty, &AutoSuggestBox::IsSuggestionListOpenProperty,
                        &AutoSuggestBox::TextBoxStyleProperty, &AutoSuggestBox::UpdateTextOnSelectProperty}});
    R::RegisterEvent<AutoSuggestBox>("TextChanged", &AutoSuggestBox::TextChanged);
    R::RegisterEvent<AutoSuggestBox>("QuerySubmitted", &AutoSuggestBox::QuerySubmitted);
    R::RegisterEvent<AutoSuggestBox>("SuggestionChosen", &AutoSuggestBox::SuggestionChosen);
    // Border is not a ContentControl, so it names its own content property. Child is a property
    // and not a collection, which means it holds one element; several have to be wrapped in a
    // panel.
    R::Register<Border>("Border", {.Base = "FrameworkElement",
                                   .ContentProperty = "Child",
                                   .Properties = {&Border::ChildProperty, &Border::BackgroundProperty,
                                                  &Border::BorderBrushProperty, &Border::BorderThicknessProperty,
                                                  &Border::CornerRadiusProperty, &Border::PaddingProperty}});
    // Click is registered once here and reaches Button and HyperlinkButton directly, and CheckBox,
    // RadioButton and AppBarToggleButton through ToggleButton.
    R::Register<ButtonBase>("ButtonBase", {.Base = "ContentControl", .Properties = {&ButtonBase::IsPressedProperty}});
    R::RegisterEvent<ButtonBase>("Click", &ButtonBase::Click);
    R::Register<Button>("Button", {.Base = "ButtonBase", .Properties = {&Button::FlyoutProperty}});
    R::Register<HyperlinkButton>("HyperlinkButton",
                                 {.Base = "ButtonBase", .Properties = {&HyperlinkButton::NavigateUriProperty}});
    // CommandBar derives from ContentControl, but elements nested in its tag are commands: naming
    // PrimaryCommands takes the place of the inherited Content, which can still be set by name.
    // The string refers to the collection registered in RegisterCollections, so the two spellings
    // must stay the same.
    R::Register<CommandBar>("CommandBar", {.Base = "ContentControl",
                                           .ContentProperty = "PrimaryCommands",
                                           .Properties = {&CommandBar::IsOpenProperty, &CommandBar::IsStickyProperty,
                                                          &CommandBar::ClosedDisplayModeProperty,
                                                          &CommandBar::DefaultLabelPositionProperty}});
    R::RegisterEvent<CommandBar>("Opening", &CommandBar::Opening);
    R::RegisterEvent<CommandBar>("Opened", &CommandBar::Opened);
    R::RegisterEvent<CommandBar>("Closing", &CommandBar::Closing);
    R::RegisterEvent<CommandBar>("Closed", &CommandBar::Closed);
    R::Register<ContentPresenter>(
        "ContentPresenter",
        {.Base = "FrameworkElement",
         .ContentProperty = "Content",
         .Properties = {&ContentPresenter::ContentProperty, &ContentPresenter::BackgroundProperty,
                        &ContentPresenter::PaddingProperty}});
    // This Height is not the one from FrameworkElement, which the type does not have in its chain.
    // It is a GridLength, read by the parser in RegisterValueTypes, so "Auto" and "2*" are
    // possible besides a plain number.
    R::Register<RowDefinition>("RowDefinition",
                               {.Base = "DependencyObject",
                                .Properties = {&RowDefinition::HeightProperty, &RowDefinition::MinHeightProperty,
                                               &RowDefinition::MaxHeightProperty}});
    R::Register<ColumnDefinition>("ColumnDefinition",
                                  {.Base = "DependencyObject",
                                   .Properties = {&ColumnDefinition::WidthProperty, &ColumnDefinition::MinWidthProperty,
                                                  &ColumnDefinition::MaxWidthProperty}});
    // Row, Column, RowSpan and ColumnSpan are attached properties: they are listed under Grid, but
    // markup sets them on the children, as with Grid.Row="1" on a Button. The two spacings belong
    // to the grid itself. Children arrive through the ContentAdder of Panel, and the row and
    // column definitions through their own collections.
    R::Register<Grid>(
        "Grid", {.Base = "Panel",
                 .Properties = {&Grid::RowProperty, &Grid::ColumnProperty, &Grid::RowSpanProperty,
                                &Grid::ColumnSpanProperty, &Grid::RowSpacingProperty, &Grid::ColumnSpacingProperty}});
    R::Register<IconElement>("IconElement",
                             {.Base = "FrameworkElement", .Properties = {&IconElement::ForegroundProperty}});
    // FontSize is listed here as the icon's own property, because IconElement is outside the
    // Control branch and inherits none.
    R::Register<FontIcon>("FontIcon", {.Base = "IconElement",
                                       .Properties = {&FontIcon::GlyphProperty, &FontIcon::FontFamilyProperty,
                                                      &FontIcon::FontSizeProperty}});
    R::Register<SymbolIcon>(
        "SymbolIcon",
        {.Base = "IconElement", .ContentProperty = "Symbol", .Properties = {&SymbolIcon::SymbolProperty}});
    R::Register<ImageSource>("ImageSource", {.Base = "DependencyObject"});
    R::Register<BitmapImage>("BitmapImage",
                             {.Base = "ImageSource",
                              .Properties = {&BitmapImage::UriSourceProperty, &BitmapImage::PixelWidthProperty,
                                             &BitmapImage::PixelHeightProperty}});
    // A BitmapImage is no element and has no Loaded event, so these two are what markup can use to
    // hear whether the picture could be loaded.
    R::RegisterEvent<BitmapImage>("ImageOpened", &BitmapImage::ImageOpened);
    R::RegisterEvent<BitmapImage>("ImageFailed", &BitmapImage::ImageFailed);
    R::Register<Image>("Image",
                       {.Base = "FrameworkElement", .Properties = {&Image::SourceProperty, &Image::StretchProperty}});
    R::Register<Popup>(
        "Popup", {.Base = "FrameworkElement",
                  .ContentProperty = "Child",
                  .Properties = {&Popup::ChildProperty, &Popup::IsOpenProperty, &Popup::IsLightDismissEnabledProperty,
                                 &Popup::HorizontalOffsetProperty, &Popup::VerticalOffsetProperty}});
    // Popup, CommandBar and FlyoutBase each have Opened and Closed, but no shared base that
    // declares them, so each type registers its own pair.
    R::RegisterEvent<Popup>("Opened", &Popup::Opened);
    R::RegisterEvent<Popup>("Closed", &Popup::Closed);
    R::Register<ProgressRing>("ProgressRing", {.Base = "Control", .Properties = {&ProgressRing::IsActiveProperty}});
    // Unlike TextBox, this entry lists no Text property and names no content property, so it
    // offers no way to give the initial text in markup.
    R::Register<RichEditBox>(
        "RichEditBox",
        {.Base = "Control",
         .Properties = {&RichEditBox::PlaceholderTextProperty, &RichEditBox::IsReadOnlyProperty,
                        &RichEditBox::PreventKeyboardDisplayOnProgrammaticFocusProperty,
                        &RichEditBox::InputScopeProperty, &RichEditBox::IsTextPredictionEnabledProperty}});
    R::RegisterEvent<RichEditBox>("TextChanged", &RichEditBox::TextChanged);
    R::RegisterEvent<RichEditBox>("SelectionChanged", &RichEditBox::SelectionChanged);
    R::RegisterEvent<RichEditBox>("ContextMenuOpening", &RichEditBox::ContextMenuOpening);
    R::RegisterEvent<RichEditBox>("Paste", &RichEditBox::Paste);
    // Content is registered as SplitView's own property because its Base is Control and not
    // ContentControl. Nested markup fills Content; the pane has to be named, as SplitView.Pane.
    R::Register<SplitView>("SplitView",
                           {.Base = "Control",
                            .ContentProperty = "Content",
                            .Properties = {&SplitView::PaneProperty, &SplitView::ContentProperty,
                                           &SplitView::IsPaneOpenProperty, &SplitView::DisplayModeProperty,
                                           &SplitView::OpenPaneLengthProperty, &SplitView::CompactPaneLengthProperty,
                                           &SplitView::PanePlacementProperty, &SplitView::PaneBackgroundProperty}});
    R::RegisterEvent<SplitView>("PaneOpened", &SplitView::PaneOpened);
    R::RegisterEvent<SplitView>("PaneClosed", &SplitView::PaneClosed);
    R::Register<StackPanel>(
        "StackPanel",
        {.Base = "Panel", .Properties = {&StackPanel::OrientationProperty, &StackPanel::SpacingProperty}});
    // Text between the tags becomes Text. Foreground and FontSize are listed here because
    // TextBlock is a FrameworkElement and does not inherit those of Control. Names such as
    // "SemiBold" for the weight are read by the 16-bit converter in RegisterValueTypes.
    R::Register<TextBlock>(
        "TextBlock",
        {.Base = "FrameworkElement",
         .ContentProperty = "Text",
         .Properties = {&TextBlock::TextProperty, &TextBlock::ForegroundProperty, &TextBlock::FontSizeProperty,
                        &TextBlock::FontWeightProperty, &TextBlock::FontFamilyProperty,
                        &TextBlock::TextWrappingProperty, &TextBlock::TextTrimmingProperty}});
    R::Register<TextBox>(
        "TextBox",
        {.Base = "Control",
         .ContentProperty = "Text",
         .Properties = {&TextBox::TextProperty, &TextBox::PlaceholderTextProperty, &TextBox::HeaderProperty,
                        &TextBox::IsReadOnlyProperty, &TextBox::AcceptsReturnProperty,
                        &TextBox::PreventKeyboardDisplayOnProgrammaticFocusProperty, &TextBox::InputScopeProperty,
                        &TextBox::IsTextPredictionEnabledProperty, &TextBox::IsSpellCheckEnabledProperty}});
    R::RegisterEvent<TextBox>("TextChanged", &TextBox::TextChanged);
    R::RegisterEvent<TextBox>("SelectionChanged", &TextBox::SelectionChanged);
    R::RegisterEvent<TextBox>("ContextMenuOpening", &TextBox::ContextMenuOpening);
    R::RegisterEvent<TextBox>("Paste", &TextBox::Paste);
    R::Register<ToggleButton>("ToggleButton", {.Base = "ButtonBase", .Properties = {&ToggleButton::IsCheckedProperty}});
    R::RegisterEvent<ToggleButton>("Checked", &ToggleButton::Checked);
    R::RegisterEvent<ToggleButton>("Unchecked", &ToggleButton::Unchecked);
    // CheckBox adds nothing of its own; the entry is there so that the tag name leads to the C++
    // type. IsChecked, Checked and Unchecked come from ToggleButton, and Click from ButtonBase.
    R::Register<CheckBox>("CheckBox", {.Base = "ToggleButton"});
    R::Register<RadioButton>("RadioButton", {.Base = "ToggleButton", .Properties = {&RadioButton::GroupNameProperty}});
    // ToggleSwitch keeps its state in IsOn and reports it with the single event Toggled. It does
    // not derive from ToggleButton, so IsChecked, Checked and Click are not available on it.
    R::Register<ToggleSwitch>("ToggleSwitch",
                              {.Base = "Control",
                               .Properties = {&ToggleSwitch::IsOnProperty, &ToggleSwitch::HeaderProperty,
                                              &ToggleSwitch::OnContentProperty, &ToggleSwitch::OffContentProperty}});
    R::RegisterEvent<ToggleSwitch>("Toggled", &ToggleSwitch::Toggled);
    // An enum entry pairs the text markup may write with the value it stands for. The strings are
    // typed by hand and nothing ties them to the enumerators, so a value added to an enum has to
    // be added to its table too before its name converts.
    V::RegisterEnum<CommandBarLabelPosition>(
        "CommandBarLabelPosition",
        {{"Default", CommandBarLabelPosition::Default}, {"Collapsed", CommandBarLabelPosition::Collapsed}});
    V::RegisterEnum<AutoSuggestionBoxTextChangeReason>(
        "AutoSuggestionBoxTextChangeReason",
        {{"UserInput", AutoSuggestionBoxTextChangeReason::UserInput},
         {"ProgrammaticChange", AutoSuggestionBoxTextChangeReason::ProgrammaticChange},
         {"SuggestionChosen", AutoSuggestionBoxTextChangeReason::SuggestionChosen}});
    V::RegisterEnum<AppBarClosedDisplayMode>("AppBarClosedDisplayMode", {{"Compact", AppBarClosedDisplayMode::Compact},
                                                                         {"Minimal", AppBarClosedDisplayMode::Minimal},
                                                                         {"Hidden", AppBarClosedDisplayMode::Hidden}});
    V::RegisterEnum<CommandBarDefaultLabelPosition>("CommandBarDefaultLabelPosition",
                                                    {{"Bottom", CommandBarDefaultLabelPosition::Bottom},
                                                     {"Right", CommandBarDefaultLabelPosition::Right},
                                                     {"Collapsed", CommandBarDefaultLabelPosition::Collapsed}});
    // Row heights and column widths do not use these names: the GridLength parser recognises Auto
    // and the star by itself. The table serves a GridUnitType that is written on its own.
    V::RegisterEnum<GridUnitType>(
        "GridUnitType", {{"Auto", GridUnitType::Auto}, {"Pixel", GridUnitType::Pixel}, {"Star", GridUnitType::Star}});
    V::RegisterEnum<Stretch>("Stretch", {{"None", Stretch::None},
                                         {"Fill", Stretch::Fill},
                                         {"Uniform", Stretch::Uniform},
                                         {"UniformToFill", Stretch::UniformToFill}});
    V::RegisterEnum<CollectionChange>("CollectionChange", {{"Reset", CollectionChange::Reset},
                                                           {"ItemInserted", CollectionChange::ItemInserted},
                                                           {"ItemRemoved", CollectionChange::ItemRemoved},
                                                           {"ItemChanged", CollectionChange::ItemChanged}});
    V::RegisterEnum<TextGetOptions>("TextGetOptions",
                                    {{"None", TextGetOptions::None}, {"UseCrlf", TextGetOptions::UseCrlf}});
    V::RegisterEnum<TextSetOptions>("TextSetOptions", {{"None", TextSetOptions::None}});
    V::RegisterEnum<SplitViewDisplayMode>("SplitViewDisplayMode",
                                          {{"Overlay", SplitViewDisplayMode::Overlay},
                                           {"Inline", SplitViewDisplayMode::Inline},
                                           {"CompactOverlay", SplitViewDisplayMode::CompactOverlay},
                                           {"CompactInline", SplitViewDisplayMode::CompactInline}});
    V::RegisterEnum<SplitViewPanePlacement>(
        "SplitViewPanePlacement", {{"Left", SplitViewPanePlacement::Left}, {"Right", SplitViewPanePlacement::Right}});
    V::RegisterEnum<Orientation>("Orientation",
                                 {{"Vertical", Orientation::Vertical}, {"Horizontal", Orientation::Horizontal}});
    V::RegisterEnum<TextWrapping>("TextWrapping", {{"NoWrap", TextWrapping::NoWrap},
                                                   {"Wrap", TextWrapping::Wrap},
                                                   {"WrapWholeWords", TextWrapping::WrapWholeWords}});
    V::RegisterEnum<TextTrimming>("TextTrimming", {{"None", TextTrimming::None},
                                                   {"CharacterEllipsis", TextTrimming::CharacterEllipsis},
                                                   {"WordEllipsis", TextTrimming::WordEllipsis},
                                                   {"Clip", TextTrimming::Clip}});
}

// Flyouts lead through FlyoutBase to DependencyObject and are no elements, so Width or Visibility
// are not among their properties. The entries inside a menu are controls, and do have them.
void RegisterFlyouts() {
    R::Register<CommandBarFlyout>("CommandBarFlyout", {.Base = "FlyoutBase", .ContentProperty = "PrimaryCommands"});
    R::Register<Flyout>("Flyout", {.Base = "FlyoutBase",
                                   .ContentProperty = "Content",
                                   .Properties = {&Flyout::ContentProperty, &Flyout::FlyoutPresenterStyleProperty}});
    // AttachedFlyout is an attached property that markup sets on some other element, while the
    // rest configure the flyout itself. Button.Flyout and UIElement.ContextFlyout are the other
    // registered properties through which a flyout is tied to an element.
    R::Register<FlyoutBase>("FlyoutBase", {.Base = "DependencyObject",
                                           .Properties = {&FlyoutBase::PlacementProperty, &FlyoutBase::ShowModeProperty,
                                                          &FlyoutBase::OverlayInputPassThroughElementProperty,
                                                          &FlyoutBase::LightDismissOverlayModeProperty,
                                                          &FlyoutBase::AreOpenCloseAnimationsEnabledProperty,
                                                          &FlyoutBase::AllowFocusOnInteractionProperty,
                                                          &FlyoutBase::AttachedFlyoutProperty}});
    R::RegisterEvent<FlyoutBase>("Opening", &FlyoutBase::Opening);
    R::RegisterEvent<FlyoutBase>("Opened", &FlyoutBase::Opened);
    R::RegisterEvent<FlyoutBase>("Closing", &FlyoutBase::Closing);
    R::RegisterEvent<FlyoutBase>("Closed", &FlyoutBase::Closed);
    // Items is not among the Properties, because it is a collection registered for MenuFlyout in
    // RegisterCollections. Nested menu entries depend on both registrations using the same name.
    R::Register<MenuFlyout>("MenuFlyout", {.Base = "FlyoutBase",
                                           .ContentProperty = "Items",
                                           .Properties = {&MenuFlyout::MenuFlyoutPresenterStyleProperty}});
    // The common base of entries, separators and submenus. Both menu Items collections require
    // this type, so a class meant to appear in a menu has to derive from it; a plain Button does
    // not qualify.
    R::Register<MenuFlyoutItemBase>("MenuFlyoutItemBase", {.Base = "Control"});
    R::Register<MenuFlyoutItem>("MenuFlyoutItem",
                                {.Base = "MenuFlyoutItemBase",
                                 .Properties = {&MenuFlyoutItem::TextProperty, &MenuFlyoutItem::IconProperty,
                                                &MenuFlyoutItem::KeyboardAcceleratorTextOverrideProperty}});
    R::RegisterEvent<MenuFlyoutItem>("Click", &MenuFlyoutItem::Click);
    // Text, Icon and Click come from MenuFlyoutItem. Unlike ToggleButton, this type registers no
    // Checked and Unchecked events, so markup learns of a toggle through Click or a binding to
    // IsChecked.
    R::Register<ToggleMenuFlyoutItem>(
        "ToggleMenuFlyoutItem", {.Base = "MenuFlyoutItem", .Properties = {&ToggleMenuFlyoutItem::IsCheckedProperty}});
    R::Register<MenuFlyoutSeparator>("MenuFlyoutSeparator", {.Base = "MenuFlyoutItemBase"});
    // A submenu derives from MenuFlyoutItemBase and not from MenuFlyoutItem, so it lists its own
    // Text and Icon and has no Click. It is itself a MenuFlyoutItemBase and holds such entries,
    // which is what lets menus nest.
    R::Register<MenuFlyoutSubItem>(
        "MenuFlyoutSubItem", {.Base = "MenuFlyoutItemBase",
                              .ContentProperty = "Items",
                              .Properties = {&MenuFlyoutSubItem::TextProperty, &MenuFlyoutSubItem::IconProperty}});
    // ToolTipService is not created as an object in markup; only its attached property is made
    // known, so that a tool tip can be set on other elements. That is why RegisterProperties is
    // used, without a type entry.
    R::RegisterProperties({&ToolTipService::ToolTipProperty});
    V::RegisterEnum<ContentDialogResult>("ContentDialogResult", {{"None", ContentDialogResult::None},
                                                                 {"Primary", ContentDialogResult::Primary},
                                                                 {"Secondary", ContentDialogResult::Secondary}});
    V::RegisterEnum<ContentDialogButton>("ContentDialogButton", {{"None", ContentDialogButton::None},
                                                                 {"Primary", ContentDialogButton::Primary},
                                                                 {"Secondary", ContentDialogButton::Secondary},
                                                                 {"Close", ContentDialogButton::Close}});
    V::RegisterEnum<FlyoutPlacementMode>("FlyoutPlacementMode",
                                         {{"Top", FlyoutPlacementMode::Top},
                                          {"Bottom", FlyoutPlacementMode::Bottom},
                                          {"Left", FlyoutPlacementMode::Left},
                                          {"Right", FlyoutPlacementMode::Right},
                                          {"Full", FlyoutPlacementMode::Full},
                                          {"TopEdgeAlignedLeft", FlyoutPlacementMode::TopEdgeAlignedLeft},
                                          {"TopEdgeAlignedRight", FlyoutPlacementMode::TopEdgeAlignedRight},
                                          {"BottomEdgeAlignedLeft", FlyoutPlacementMode::BottomEdgeAlignedLeft},
                                          {"BottomEdgeAlignedRight", FlyoutPlacementMode::BottomEdgeAlignedRight},
                                          {"LeftEdgeAlignedTop", FlyoutPlacementMode::LeftEdgeAlignedTop},
                                          {"LeftEdgeAlignedBottom", FlyoutPlacementMode::LeftEdgeAlignedBottom},
                                          {"RightEdgeAlignedTop", FlyoutPlacementMode::RightEdgeAlignedTop},
                                          {"RightEdgeAlignedBottom", FlyoutPlacementMode::RightEdgeAlignedBottom},
                                          {"Auto", FlyoutPlacementMode::Auto}});
    V::RegisterEnum<FlyoutShowMode>("FlyoutShowMode", {{"Auto", FlyoutShowMode::Auto},
                                                       {"Standard", FlyoutShowMode::Standard},
                                                       {"Transient", FlyoutShowMode::Transient},
                                                       {"TransientWithDismissOnPointerMoveAway",
                                                        FlyoutShowMode::TransientWithDismissOnPointerMoveAway}});
    V::RegisterEnum<LightDismissOverlayMode>("LightDismissOverlayMode", {{"Auto", LightDismissOverlayMode::Auto},
                                                                         {"On", LightDismissOverlayMode::On},
                                                                         {"Off", LightDismissOverlayMode::Off}});
}

// Lists go from ItemsControl through Selector to ComboBox, ListView and Pivot; most containers go
// from ItemContainer through SelectorItem to the item type of their list. Each property is
// registered at the level that declares it, so ItemsSource belongs to ItemsControl and
// SelectedIndex to Selector, and the concrete lists add only what is their own.
void RegisterItems() {
    R::Register<ComboBoxItem>("ComboBoxItem", {.Base = "SelectorItem"});
    R::Register<ComboBox>("ComboBox",
                          {.Base = "Selector",
                           .ContentProperty = "Items",
                           .Properties = {&ComboBox::IsDropDownOpenProperty, &ComboBox::PlaceholderTextProperty}});
    // These properties describe where navigation stands. Listing them lets a binding path such as
    // CanGoBack find them, because the property resolver set in LendTheOtherAreas searches the
    // same type entries.
    R::Register<Frame>("Frame",
                       {.Base = "ContentControl",
                        .Properties = {&Frame::CanGoBackProperty, &Frame::CanGoForwardProperty,
                                       &Frame::BackStackDepthProperty, &Frame::CurrentSourcePageTypeProperty}});
    R::RegisterEvent<Frame>("Navigating", &Frame::Navigating);
    R::RegisterEvent<Frame>("Navigated", &Frame::Navigated);
    R::RegisterEvent<Frame>("NavigationFailed", &Frame::NavigationFailed);
    R::Register<ItemContainer>("ItemContainer", {.Base = "ContentControl"});
    // Items is a collection that nested markup fills, registered in RegisterCollections, while
    // ItemsSource is an ordinary property and can be the target of a binding. ListView names no
    // content property and takes Items from here.
    R::Register<ItemsControl>("ItemsControl",
                              {.Base = "Control",
                               .ContentProperty = "Items",
                               .Properties = {&ItemsControl::ItemsSourceProperty, &ItemsControl::ItemTemplateProperty,
                                              &ItemsControl::ItemContainerStyleProperty}});
    R::Register<ListViewItem>("ListViewItem", {.Base = "SelectorItem"});
    R::Register<ListView>(
        "ListView",
        {.Base = "Selector", .Properties = {&ListView::SelectionModeProperty, &ListView::IsItemClickEnabledProperty}});
    R::RegisterEvent<ListView>("ItemClick", &ListView::ItemClick);
    R::Register<Page>(
        "Page",
        {.Base = "ContentControl", .ContentProperty = "Content", .Properties = {&Page::NavigationCacheModeProperty}});
    // PivotItem derives from ItemContainer and not from SelectorItem, so it has no IsSelected. In
    // a Pivot the header, PivotHeaderItem, is the SelectorItem.
    R::Register<PivotItem>(
        "PivotItem",
        {.Base = "ItemContainer", .ContentProperty = "Content", .Properties = {&PivotItem::HeaderProperty}});
    R::Register<PivotHeaderItem>("PivotHeaderItem", {.Base = "SelectorItem"});
    R::Register<Pivot>("Pivot", {.Base = "Selector",
                                 .ContentProperty = "Items",
                                 .Properties = {&Pivot::HeaderTemplateProperty, &Pivot::TitleProperty}});
    R::Register<SelectorItem>("SelectorItem",
                              {.Base = "ItemContainer", .Properties = {&SelectorItem::IsSelectedProperty}});
    // SelectedIndex may be written as an attribute although the nested items are added one by one.
    // Selector keeps an index the list is still too short for and takes it later:
    // SelectedIndex="2" waits until the third item is there.
    R::Register<Selector>(
        "Selector",
        {.Base = "ItemsControl", .Properties = {&Selector::SelectedIndexProperty, &Selector::SelectedItemProperty}});
    // One entry covers ComboBox, ListView and Pivot. TextBox and RichEditBox register an event
    // with the same name, but theirs belongs to the text and is unrelated to Selector.
    R::RegisterEvent<Selector>("SelectionChanged", &Selector::SelectionChanged);
    // Bindings in markup do not go through this table, since the SetBinding hook compares the text
    // of the mode itself. A new mode therefore needs a change in both places.
    V::RegisterEnum<BindingMode>(
        "BindingMode",
        {{"OneWay", BindingMode::OneWay}, {"OneTime", BindingMode::OneTime}, {"TwoWay", BindingMode::TwoWay}});
    V::RegisterEnum<ListViewSelectionMode>("ListViewSelectionMode", {{"None", ListViewSelectionMode::None},
                                                                     {"Single", ListViewSelectionMode::Single},
                                                                     {"Multiple", ListViewSelectionMode::Multiple}});
    V::RegisterEnum<NavigationCacheMode>("NavigationCacheMode", {{"Disabled", NavigationCacheMode::Disabled},
                                                                 {"Required", NavigationCacheMode::Required},
                                                                 {"Enabled", NavigationCacheMode::Enabled}});
    V::RegisterEnum<NavigationMode>("NavigationMode", {{"New", NavigationMode::New},
                                                       {"Back", NavigationMode::Back},
                                                       {"Forward", NavigationMode::Forward},
                                                       {"Refresh", NavigationMode::Refresh}});
}

// Both are attached properties of a class that markup does not create, so there is no type entry.
// VisualStateGroups is a list filled item by item, which needs the attached collection at the end
// of RegisterCollections in addition to this.
void RegisterVisualStates() {
    R::RegisterProperties(
        {&VisualStateManager::VisualStateGroupsProperty, &VisualStateManager::CustomVisualStateManagerProperty});
}

void RegisterViews() {
    // With Brush as its Base, a brush of this kind fits properties that take a Brush, such as
    // Background.
    R::Register<XamlCompositionBrushBase>(
        "XamlCompositionBrushBase",
        {.Base = "Brush", .Properties = {&XamlCompositionBrushBase::FallbackColorProperty}});
    R::RegisterEvent<XamlCompositionBrushBase>("CompositionBrushChanged",
                                               &XamlCompositionBrushBase::CompositionBrushChanged);
    // From here on only enums follow: windows, views and display information are not types that
    // markup creates, so this function registers just the names of their values.
    V::RegisterEnum<ApplicationViewBoundsMode>("ApplicationViewBoundsMode",
                                               {{"UseVisible", ApplicationViewBoundsMode::UseVisible},
                                                {"UseCoreWindow", ApplicationViewBoundsMode::UseCoreWindow}});
    V::RegisterEnum<ViewSizePreference>("ViewSizePreference", {{"Default", ViewSizePreference::Default},
                                                               {"UseLess", ViewSizePreference::UseLess},
                                                               {"UseHalf", ViewSizePreference::UseHalf},
                                                               {"UseMore", ViewSizePreference::UseMore},
                                                               {"UseMinimum", ViewSizePreference::UseMinimum},
                                                               {"UseNone", ViewSizePreference::UseNone},
                                                               {"Custom", ViewSizePreference::Custom}});
    V::RegisterEnum<WindowActivationState>("WindowActivationState",
                                           {{"CodeActivated", WindowActivationState::CodeActivated},
                                            {"Deactivated", WindowActivationState::Deactivated},
                                            {"PointerActivated", WindowActivationState::PointerActivated}});
    V::RegisterEnum<CoreWindowActivationMode>(
        "CoreWindowActivationMode", {{"None", CoreWindowActivationMode::None},
                                     {"Deactivated", CoreWindowActivationMode::Deactivated},
                                     {"ActivatedNotForeground", CoreWindowActivationMode::ActivatedNotForeground},
                                     {"ActivatedInForeground", CoreWindowActivationMode::ActivatedInForeground}});
    V::RegisterEnum<CoreVirtualKeyStates>("CoreVirtualKeyStates", {{"None", CoreVirtualKeyStates::None},
                                                                   {"Down", CoreVirtualKeyStates::Down},
                                                                   {"Locked", CoreVirtualKeyStates::Locked}});
    V::RegisterEnum<ResolutionScale>("ResolutionScale", {{"Invalid", ResolutionScale::Invalid},
                                                         {"Scale100Percent", ResolutionScale::Scale100Percent},
                                                         {"Scale120Percent", ResolutionScale::Scale120Percent},
                                                         {"Scale125Percent", ResolutionScale::Scale125Percent},
                                                         {"Scale140Percent", ResolutionScale::Scale140Percent},
                                                         {"Scale150Percent", ResolutionScale::Scale150Percent},
                                                         {"Scale160Percent", ResolutionScale::Scale160Percent},
                                                         {"Scale175Percent", ResolutionScale::Scale175Percent},
                                                         {"Scale180Percent", ResolutionScale::Scale180Percent},
                                                         {"Scale200Percent", ResolutionScale::Scale200Percent},
                                                         {"Scale225Percent", ResolutionScale::Scale225Percent},
                                                         {"Scale250Percent", ResolutionScale::Scale250Percent},
                                                         {"Scale300Percent", ResolutionScale::Scale300Percent},
                                                         {"Scale350Percent", ResolutionScale::Scale350Percent},
                                                         {"Scale400Percent", ResolutionScale::Scale400Percent},
                                                         {"Scale450Percent", ResolutionScale::Scale450Percent},
                                                         {"Scale500Percent", ResolutionScale::Scale500Percent}});
    V::RegisterEnum<DisplayOrientations>("DisplayOrientations",
                                         {{"None", DisplayOrientations::None},
                                          {"Landscape", DisplayOrientations::Landscape},
                                          {"Portrait", DisplayOrientations::Portrait},
                                          {"LandscapeFlipped", DisplayOrientations::LandscapeFlipped},
                                          {"PortraitFlipped", DisplayOrientations::PortraitFlipped}});
    V::RegisterEnum<AppViewBackButtonVisibility>(
        "AppViewBackButtonVisibility",
        {{"Visible", AppViewBackButtonVisibility::Visible}, {"Collapsed", AppViewBackButtonVisibility::Collapsed}});
    V::RegisterEnum<UserInteractionMode>(
        "UserInteractionMode", {{"Mouse", UserInteractionMode::Mouse}, {"Touch", UserInteractionMode::Touch}});
}

// Value types of the other areas, as markup writes them.
void RegisterValueTypes() {
    // Reads three forms: "Auto" or "auto" sizes to the content, a trailing star gives a share of
    // the remaining space ("2*" is Star with 2), and anything else has to be a number of pixels,
    // so "120" is Pixel with 120.
    V::Register<GridLength>(
        [](std::string_view text) {
            // Drops leading spaces. For text made only of spaces find_first_not_of returns npos,
            // and substr would throw std::out_of_range for it; text.size() is a valid start and
            // gives an empty string.
            const std::string trimmed(text.substr(
                text.find_first_not_of(' ') == std::string_view::npos ? text.size() : text.find_first_not_of(' ')));
            if (trimmed == "Auto" || trimmed == "auto") return GridLength::Auto();
            if (!trimmed.empty() && trimmed.back() == '*') {
                const std::string weight = trimmed.substr(0, trimmed.size() - 1);
                // A star on its own leaves an empty weight and counts as 1, so "*" and "1*" are
                // the same. The check comes first because an empty string is not a number to
                // parse.
                return GridLength::Star(weight.empty() ? 1.0 : V::ParseDouble(weight));
            }
            return GridLength::Pixel(V::ParseDouble(trimmed));
        },
        "GridLength");
    V::Register<CornerRadius>(
        [](std::string_view text) {
            // The Thickness parser does the work of reading one number or several, and its four
            // parts are taken over in the order written: "1,2,3,4" gives a radius of 1, 2, 3, 4.
            // One number fills all four corners.
            const Thickness parts = V::ParseThickness(text);
            // A Thickness can also be written with two numbers, horizontal and vertical, which has
            // no meaning for corners. So only text without a comma or with exactly three is
            // accepted: "4" and "1,2,3,4" pass, "1,2" throws.
            if (text.find(',') != std::string_view::npos && std::count(text.begin(), text.end(), ',') != 3)
                throw std::invalid_argument("\"" + std::string(text) +
                                            "\" is not a CornerRadius (\"4\" or \"1,2,3,4\")");
            return CornerRadius{parts.Left, parts.Top, parts.Right, parts.Bottom};
        },
        "CornerRadius");
    // Font weights by number or by name.
    V::Register<std::uint16_t>(
        [](std::string_view text) -> std::uint16_t {
            // Names have to match exactly, with the same capitals; other text falls through to the
            // number below. The converter is registered for std::uint16_t and not for a type of
            // its own, so it applies to values of that type in general.
            static const std::pair<std::string_view, std::uint16_t> names[] = {
                {"Thin", 100},      {"ExtraLight", 200}, {"Light", 300},     {"SemiLight", 350},
                {"Normal", 400},    {"Medium", 500},     {"SemiBold", 600},  {"Bold", 700},
                {"ExtraBold", 800}, {"Black", 900},      {"ExtraBlack", 950}};
            for (const auto& [name, weight] : names)
                if (text == name) return weight;
            const int value = V::ParseInt(text);
            // The range is checked while the value is still an int. The cast would otherwise wrap
            // silently: 70000 would become 4464. Numbers between the named weights are allowed, so
            // "650" gives 650.
            if (value < 0 || value > 65535)
                throw std::invalid_argument("\"" + std::string(text) + "\" is out of range");
            return static_cast<std::uint16_t>(value);
        },
        "FontWeight");
    // Registered for the optional, since converters are found by the exact type of the property;
    // an entry for core::Uri alone would not serve a property that holds std::optional<core::Uri>.
    V::Register<std::optional<core::Uri>>(
        [](std::string_view text) -> std::optional<core::Uri> {
            auto uri = core::Uri::TryCreate(text);
            // Bad text throws and does not yield an empty optional, so a mistyped address is
            // reported and not mistaken for one that was left unset.
            if (!uri) throw std::invalid_argument("\"" + std::string(text) + "\" is not an absolute address");
            return uri;
        },
        "Uri");
}

// Collections, which markup fills item by item, and the objects that are not dependency objects.
void RegisterCollections() {
    // Definitions are appended in the order they are handed over, and that order gives the numbers
    // used by Grid.Row: the first one is row 0.
    R::RegisterCollection<Grid>("RowDefinitions", [](Grid& grid, const MarkupObject& item) {
        grid.RowDefinitions().Append(item.Require<RowDefinition>("Grid.RowDefinitions"));
    });
    R::RegisterCollection<Grid>("ColumnDefinitions", [](Grid& grid, const MarkupObject& item) {
        grid.ColumnDefinitions().Append(item.Require<ColumnDefinition>("Grid.ColumnDefinitions"));
    });
    // MenuFlyout and MenuFlyoutSubItem each have an Items list but share no base that declares it,
    // so the collection is registered for both. A change to what menus accept has to be made
    // twice.
    R::RegisterCollection<MenuFlyout>("Items", [](MenuFlyout& menu, const MarkupObject& item) {
        menu.Items().Append(item.Require<MenuFlyoutItemBase>("MenuFlyout.Items"));
    });
    R::RegisterCollection<MenuFlyoutSubItem>("Items", [](MenuFlyoutSubItem& menu, const MarkupObject& item) {
        menu.Items().Append(item.Require<MenuFlyoutItemBase>("MenuFlyoutSubItem.Items"));
    });
    // This single entry serves ListView, ComboBox and Pivot. It uses ItemValue and not Require,
    // because a list takes any value and makes containers for its items, where the panels and
    // menus accept only certain types.
    R::RegisterCollection<ItemsControl>(
        "Items", [](ItemsControl& list, const MarkupObject& item) { list.Items().Append(ItemValue(item)); });
    // UIElement is asked for and no narrower type, so AppBarButton, AppBarToggleButton and
    // AppBarSeparator all fit. Commands nested directly in the tag land here because
    // PrimaryCommands is the content property; SecondaryCommands has to be named.
    R::RegisterCollection<CommandBar>("PrimaryCommands", [](CommandBar& bar, const MarkupObject& item) {
        bar.PrimaryCommands().Append(item.Require<UIElement>("CommandBar.PrimaryCommands"));
    });
    R::RegisterCollection<CommandBar>("SecondaryCommands", [](CommandBar& bar, const MarkupObject& item) {
        bar.SecondaryCommands().Append(item.Require<UIElement>("CommandBar.SecondaryCommands"));
    });
    // CommandBarFlyout is a flyout and not a kind of CommandBar, so it needs its own two
    // collections although the names and the accepted types are the same.
    R::RegisterCollection<CommandBarFlyout>("PrimaryCommands", [](CommandBarFlyout& bar, const MarkupObject& item) {
        bar.PrimaryCommands().Append(item.Require<UIElement>("CommandBarFlyout.PrimaryCommands"));
    });
    R::RegisterCollection<CommandBarFlyout>("SecondaryCommands", [](CommandBarFlyout& bar, const MarkupObject& item) {
        bar.SecondaryCommands().Append(item.Require<UIElement>("CommandBarFlyout.SecondaryCommands"));
    });

    // A DataTemplate is built from a function that makes its elements, which the bare tag cannot
    // supply; the MakeDataTemplate hook creates it. The entry is still needed, because that hook
    // looks it up by name to wrap the result.
    R::Register<DataTemplate>("DataTemplate", {.Factory = {}});
    // The content property refers to the States collection registered below, so VisualState tags
    // can stand directly inside a group.
    R::Register<VisualStateGroup>("VisualStateGroup", {.ContentProperty = "States"});
    // Name is set through a method here and is not the dependency property that FrameworkElement
    // has, because a VisualStateGroup is registered without a Base. VisualState does the same
    // below.
    R::RegisterMember<VisualStateGroup, std::string>(
        "Name", [](VisualStateGroup& group, std::string name) { group.Name(std::move(name)); });
    R::RegisterCollection<VisualStateGroup>("States", [](VisualStateGroup& group, const MarkupObject& item) {
        group.States().push_back(item.Require<VisualState>("VisualStateGroup.States"));
    });
    R::RegisterEvent<VisualStateGroup>("CurrentStateChanging", &VisualStateGroup::CurrentStateChanging);
    R::RegisterEvent<VisualStateGroup>("CurrentStateChanged", &VisualStateGroup::CurrentStateChanged);
    R::Register<VisualState>("VisualState");
    R::RegisterMember<VisualState, std::string>(
        "Name", [](VisualState& state, std::string name) { state.Name(std::move(name)); });
    // The setter is copied into the state, unlike the triggers below, which stay shared. Changing
    // the setter object after this point does not affect the state.
    R::RegisterCollection<VisualState>("Setters", [](VisualState& state, const MarkupObject& item) {
        state.Setters().push_back(*item.Require<VisualStateSetter>("VisualState.Setters"));
    });
    // Triggers are kept as shared pointers to the base type, so the state refers to the same
    // object that markup created, with its derived behaviour intact.
    R::RegisterCollection<VisualState>("StateTriggers", [](VisualState& state, const MarkupObject& item) {
        state.StateTriggers().push_back(item.Require<StateTriggerBase>("VisualState.StateTriggers"));
    });
    // Like templates, setters are not made from their bare tag: the MakeStateSetter hook creates
    // them once the target name, the property and the value are known, and uses this entry to wrap
    // them.
    R::Register<VisualStateSetter>("VisualStateSetter", {.Factory = {}});
    R::RegisterAttachedCollection(
        "VisualStateManager.VisualStateGroups", [](const MarkupObject& target, const MarkupObject& item) {
            const auto element = target.Require<FrameworkElement>("VisualStateManager.VisualStateGroups");
            // The groups are taken into a local list, so adding to it alone would not change the
            // element. The extended list has to be set again below. For two groups on an element
            // without any this runs twice and sets a list of one, then of two.
            auto groups = VisualStateManager::GetVisualStateGroups(*element);
            groups.push_back(item.Require<VisualStateGroup>("VisualStateManager.VisualStateGroups"));
            VisualStateManager::SetVisualStateGroups(*element, std::move(groups));
        });
}

// The names are compared exactly. Any other text, the empty string included, means
// ElementTheme::Default, so an unknown theme name does not fail here.
ElementTheme ThemeNamed(std::string_view theme) {
    if (theme == "Light") return ElementTheme::Light;
    if (theme == "Dark") return ElementTheme::Dark;
    return ElementTheme::Default;
}

// Bindings, data templates, visual state setters and resources beyond the markup come from
// the areas that own them.
void LendTheOtherAreas() {
    // The hooks are collected in a local object and installed together by SetHooks. They capture
    // nothing from this function, so they can run long after it has returned.
    MarkupHooks hooks;
    hooks.SetBinding = [](const MarkupObject& target, const DependencyProperty& property, const BindingSpec& parsed) {
        Binding binding;
        binding.Path = parsed.Path;
        // Only TwoWay and OneTime are recognised; a mode that was left out or is written
        // differently becomes OneWay.
        binding.Mode = parsed.Mode == "TwoWay"    ? BindingMode::TwoWay
                       : parsed.Mode == "OneTime" ? BindingMode::OneTime
                                                : BindingMode::OneWay;
        binding.ElementName = parsed.ElementName;
        if (parsed.Converter.has_value()) {
            // The pointer form of any_cast returns null on a mismatch, which allows a message of
            // its own in place of std::bad_any_cast. The match is on the exact type: a shared_ptr
            // to a derived converter has to be stored as shared_ptr<IValueConverter> to be found.
            const auto* converter = std::any_cast<std::shared_ptr<IValueConverter>>(&parsed.Converter);
            if (!converter) throw std::invalid_argument("a binding's Converter must be a value converter");
            binding.Converter = *converter;
        }
        // An empty parameter stays unset, so the converter can see the difference between no
        // parameter and some text.
        if (!parsed.ConverterParameter.empty()) binding.ConverterParameter = parsed.ConverterParameter;
        // Fallback and null values are written as text but stand in for the property's value, so
        // they are converted to its type now: "12" for a double property becomes 12.0. When there
        // is no conversion the text itself is kept. The reference captures are fine because the
        // lambda is used only within this call.
        const auto convert = [&](const std::string& text) -> Value {
            if (auto value = V::Convert(property.ValueType(), text)) return std::move(*value);
            return Value(text);
        };
        // Both are set only when markup gave them, so the binding can tell a missing fallback from
        // one that is an empty text.
        if (parsed.FallbackValue) binding.FallbackValue = convert(*parsed.FallbackValue);
        if (parsed.TargetNullValue) binding.TargetNullValue = convert(*parsed.TargetNullValue);
        // Not everything that markup creates is a DependencyObject: a VisualStateGroup, for one,
        // is registered without that base. Such a target is refused with its type name and nothing
        // is bound.
        const auto object = target.AsDependencyObject();
        if (!object) throw std::invalid_argument(target.TypeName() + " cannot hold a binding");
        BindingOperations::SetBinding(*object, property, std::move(binding));
    };
    // The search starts at an element, and the theme name passed as the last argument is not used;
    // the hook below is the one that takes the theme into account.
    hooks.FindResource = [](const FrameworkElement& from, std::string_view key, std::string_view) {
        return ResourceLookup::Find(from, key);
    };
    // The application's own resources are asked first, so an application can replace a built-in
    // theme resource by defining the same key. Only when that finds nothing does the lookup go on
    // to ThemeResources, with the theme name turned into an ElementTheme.
    hooks.FindApplicationResource = [](std::string_view key, std::string_view theme) -> std::optional<Value> {
        if (auto value = ApplicationResources::Current().Lookup(key, theme)) return value;
        return ThemeResources::Lookup(key, ThemeNamed(theme));
    };
    // The template keeps the build function and not a finished element, so the elements can be
    // made later, when the template is used. The type entry is looked up when the hook runs, which
    // is after registration.
    hooks.MakeDataTemplate = [](std::function<ElementPtr()> build) {
        return MarkupObject(std::make_shared<DataTemplate>(std::move(build)), R::Find("DataTemplate"));
    };
    hooks.MakeStateSetter = [](const MarkupObject&, std::string targetName, const DependencyProperty& property,
                               Value value) {
        auto setter = std::make_shared<VisualStateSetter>();
        // The address of the property is stored, so the property has to outlive the setter. This
        // holds for properties whose accessors return a reference to a static object; a temporary
        // DependencyProperty must not be passed in.
        setter->Target = TargetPropertyPath{std::move(targetName), &property};
        setter->Value = std::move(value);
        return MarkupObject(std::move(setter), R::Find("VisualStateSetter"));
    };
    MarkupLoader::SetHooks(std::move(hooks));

    // Binding paths name properties along the same chains of types as markup does.
    BindingOperations::SetPropertyResolver(
        [](const DependencyObject& object, std::string_view name) -> const DependencyProperty* {
            // typeid on the reference gives the object's actual class, so a registered derived
            // type is found directly. This is tried first because it is the most exact of the
            // three lookups.
            const TypeInfo* type = R::Find(std::type_index(typeid(object)));
            // A class without an entry of its own may still report a registered name: one that
            // derives from SelectorItem and does not override TypeName says "SelectorItem" and
            // gets the properties of that type.
            if (!type) type = R::Find(object.TypeName());
            if (!type) {
                try {
                    // The last attempt wraps the object, which needs a shared pointer to it. The
                    // const has to be cast away for that, since the resolver receives a const
                    // reference; the wrapper is used only to read the type.
                    type = R::Wrap(std::const_pointer_cast<DependencyObject>(object.shared_from_this())).Type();
                } catch (const std::bad_weak_ptr&) {
                    // shared_from_this throws std::bad_weak_ptr for an object that no shared_ptr
                    // owns, such as one on the stack. That counts as a name not found, so it does
                    // not escape into the binding code.
                    return nullptr;
                }
            }
            // Returns null when no type was found. FindProperty can describe more than dependency
            // properties, and only that part of its answer is of use to a binding path.
            return type ? type->FindProperty(name).Dependency : nullptr;
        });
}

}  // namespace

// Can be called from several threads and as often as needed: the first call does the work and the
// others wait until it has finished. If a step throws, the flag stays unset and the next call
// starts again from RegisterCore. None of the steps may call this function, because call_once must
// not be entered again with the same flag. The hooks come last, so the entries they look up are
// there by the time markup can use them.
void RegisterKnownTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterCore();
        RegisterControls();
        RegisterFlyouts();
        RegisterItems();
        RegisterVisualStates();
        RegisterViews();
        RegisterValueTypes();
        RegisterCollections();
        LendTheOtherAreas();
    });
}

}  // namespace platform::ui::markup
