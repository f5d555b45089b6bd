#pragma once
// Builds objects from markup: a page from its .xaml file, wired to the page's table of named
// fields and handlers (PageBindings). Bad markup fails with a MarkupError naming the file,
// the line and column, and what is wrong. Fields are set only once the whole tree is built.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/DependencyObject.h"
#include "platform/ui/FrameworkElement.h"
#include "platform/ui/markup/MarkupError.h"
#include "platform/ui/markup/PageBindings.h"
#include "platform/ui/markup/TypeRegistry.h"

namespace platform::ui::markup {

// "{Binding Path, Mode=TwoWay, ElementName=Box, Converter={StaticResource C}, ConverterParameter=x}".
struct BindingSpec {
    std::string Path;             // empty: the data context itself
    std::string Mode = "OneWay";  // "OneTime", "OneWay" or "TwoWay"
    std::string ElementName;
    Value Converter;
    std::string ConverterParameter;
    std::optional<std::string> FallbackValue;
    std::optional<std::string> TargetNullValue;
};

// What other areas of the runtime lend the loader; set once by RegisterKnownTypes.
struct MarkupHooks {
    // Binds `property` of `target` ({Binding}).
    std::function<void(const MarkupObject& target, const DependencyProperty& property, const BindingSpec& binding)>
        SetBinding;
    // A resource outside the markup being built: `from`'s ancestors, then the application's.
    std::function<std::optional<Value>(const FrameworkElement& from, std::string_view key, std::string_view theme)>
        FindResource;
    // The application's resources, when there is no element to start from.
    std::function<std::optional<Value>(std::string_view key, std::string_view theme)> FindApplicationResource;
    // A data template whose every use builds the markup's subtree anew.
    std::function<MarkupObject(std::function<ElementPtr()> build)> MakeDataTemplate;
    // A visual state's setter "Target.Property" = value; the result is added to the state's Setters.
    std::function<MarkupObject(const MarkupObject& target, std::string targetName, const DependencyProperty& property,
                               Value value)>
        MakeStateSetter;
};

class MarkupLoader {
public:
    // Builds the markup onto `root`: the markup's root element describes `root` itself (the
    // page), which must be of the root element's type or derive from it. `path` is an
    // ms-appx:/// address of package content or a file path.
    static void LoadPage(const std::shared_ptr<DependencyObject>& root, std::string_view path,
                         const PageBindings& bindings);
    static void LoadPageFromText(const std::shared_ptr<DependencyObject>& root, std::string_view text,
                                 std::string_view fileName, const PageBindings& bindings);
    // Builds the markup's root element anew (any registered type).
    static MarkupObject Load(std::string_view path, const PageBindings& bindings = {});
    static MarkupObject LoadFromText(std::string_view text, std::string_view fileName,
                                     const PageBindings& bindings = {});

    // The file an ms-appx:/// address names in the package content; other text is a path.
    static std::string ResolvePath(std::string_view path);

    static void SetHooks(MarkupHooks hooks);
    static const MarkupHooks& Hooks();
};

}  // namespace platform::ui::markup
