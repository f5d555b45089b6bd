#pragma once
// The one table a page class gives the markup loader: the fields its named elements go to, and
// the handlers its markup's events name. Nothing else of the page is visible to markup.
//
//     markup::PageBindings bindings;
//     bindings.Field("PivotMain", PivotMain)
//             .Handler("AddTabButton_Click", this, &MainPage::AddTabButton_Click);
//     markup::MarkupLoader::LoadPage(self, "ms-appx:///Pages/MainPage.xaml", bindings);
//
// A page lists its markup's names once, in its header, as two lists of the X-macro kind:
//
//     #define MY_PAGE_ELEMENTS(X) X(platform::ui::Grid, MainGrid) X(WebViewPivot, PivotMain)
//     #define MY_PAGE_HANDLERS(X) X(AddTabButton_Click)
//
// and makes its fields, its table and anything else that walks the names (a test) from them:
//
//     MY_PAGE_ELEMENTS(BRIVEL_PAGE_FIELD)                     // in the class
//     bindings BRIVEL_PAGE_BINDINGS(MY_PAGE_ELEMENTS, MY_PAGE_HANDLERS);   // in a member function
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "platform/ui/markup/TypeRegistry.h"
#include "platform/ui/markup/ValueConverter.h"

// A page's field of a named element: `Name`, a shared `Type`.
#define BRIVEL_PAGE_FIELD(Type, Name) std::shared_ptr<Type> Name;
// The table entries of a page's lists, inside one of the page's member functions.
#define BRIVEL_PAGE_BIND_FIELD(Type, Name) .Field(#Name, this->Name)
#define BRIVEL_PAGE_BIND_HANDLER(Name) .Handler(#Name, this, &std::remove_cvref_t<decltype(*this)>::Name)
#define BRIVEL_PAGE_BINDINGS(ELEMENTS, HANDLERS) ELEMENTS(BRIVEL_PAGE_BIND_FIELD) HANDLERS(BRIVEL_PAGE_BIND_HANDLER)

namespace platform::ui::markup {

class PageBindings {
public:
    using FieldSetter = std::function<void(const MarkupObject& object)>;

    struct HandlerEntry {
        std::any Function;  // std::function<void(Args...)>
        std::type_index Type = typeid(void);
        std::string Signature;
    };

    // A field that takes any object; the setter may throw std::invalid_argument to reject it.
    PageBindings& Field(std::string name, FieldSetter setter) {
        fields_[std::move(name)] = std::move(setter);
        return *this;
    }
    // A typed field: the element must be a T, or loading fails naming both types.
    template <class T>
    PageBindings& Field(std::string name, std::shared_ptr<T>& field) {
        // Made before the call: its arguments may be evaluated in any order, the move of `name` first.
        std::string what = "the page's field " + name;
        return Field(std::move(name), [&field, what = std::move(what)](const MarkupObject& object) {
            field = object.Require<T>(what);
        });
    }

    template <class... Args>
    PageBindings& Handler(std::string name, std::function<void(Args...)> handler) {
        HandlerEntry entry;
        entry.Type = typeid(std::function<void(Args...)>);
        entry.Signature = ValueConverter::TypeName(typeid(void(Args...)));
        entry.Function = std::move(handler);
        handlers_[std::move(name)] = std::move(entry);
        return *this;
    }
    // A member function of the page; a result (an asynchronous handler's) is dropped.
    template <class C, class R, class... Args>
    PageBindings& Handler(std::string name, C* self, R (C::*method)(Args...)) {
        return Handler(std::move(name), std::function<void(Args...)>([self, method](Args... args) {
                           (self->*method)(std::forward<Args>(args)...);
                       }));
    }
    template <class C, class R, class... Args>
    PageBindings& Handler(std::string name, const C* self, R (C::*method)(Args...) const) {
        return Handler(std::move(name), std::function<void(Args...)>([self, method](Args... args) {
                           (self->*method)(std::forward<Args>(args)...);
                       }));
    }

    const FieldSetter* FindField(std::string_view name) const {
        const auto found = fields_.find(name);
        return found == fields_.end() ? nullptr : &found->second;
    }
    const HandlerEntry* FindHandler(std::string_view name) const {
        const auto found = handlers_.find(name);
        return found == handlers_.end() ? nullptr : &found->second;
    }
    const std::map<std::string, FieldSetter, std::less<>>& Fields() const noexcept { return fields_; }

private:
    std::map<std::string, FieldSetter, std::less<>> fields_;
    std::map<std::string, HandlerEntry, std::less<>> handlers_;
};

}  // namespace platform::ui::markup
