/*
 * Turns markup text into live objects. pugixml parses the text into a shared Source, and a Session
 * walks that tree depth first: it creates objects through TypeRegistry, applies attributes, then
 * children, and keeps a stack of the objects in progress for resource and theme lookup. Names
 * gathered on the way serve a second phase, Finish, which resolves visual state setters and fills
 * the page's fields, so it has to follow the build. A template keeps the Source and one node of
 * it, and runs a new Session on each use.
 */
#include "platform/ui/markup/MarkupLoader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <shared_mutex>
#include <sstream>
#include <vector>

#include "platform/core/PackageIdentity.h"
#include "platform/core/Uri.h"
#include "platform/ui/Style.h"
#include "platform/ui/markup/KnownTypes.h"
#include "platform/ui/markup/ResourceLoader.h"

namespace platform::ui::markup {

namespace {

// The default options drop text that is nothing but whitespace. The second flag keeps it where it
// is its parent's sole child, so that an x:String with xml:space="preserve" can hold a single
// blank; elsewhere TextOf trims it away again.
constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

std::shared_mutex hooksMutex;
MarkupHooks& TheHooks() {
    // Allocated once and not deleted, so the reference that a Session holds stays valid until the
    // process ends, static destruction included.
    static auto* hooks = new MarkupHooks();
    return *hooks;
}

// Returns a view into the same characters, so the caller's text must outlive the result. The casts
// are needed because isspace is undefined for negative values, which the bytes of non-ASCII UTF-8
// text are wherever char is signed.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

struct QName {
    std::string_view Prefix;
    std::string_view Local;
};

// Cuts at the first colon: "x:Key" gives "x" and "Key", while "Grid.Row" gives an empty prefix and
// the whole name. Prefixes are compared as written; xmlns declarations are not consulted, so
// markup has to use the literal prefixes x and mc.
QName Split(std::string_view name) {
    const auto colon = name.find(':');
    if (colon == std::string_view::npos) return {{}, name};
    return {name.substr(0, colon), name.substr(colon + 1)};
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// One markup file: its text, its parsed tree, and where each offset lies.
struct Source {
    std::string File;
    // Kept as it was handed to the parser. load_buffer parses a copy, so this text stays unaltered
    // and the offsets that pugixml reports can be counted off in it.
    std::string Text;
    pugi::xml_document Document;
    // The transparent comparison lets IsIgnorable search with a string_view without building a
    // string.
    std::set<std::string, std::less<>> Ignorable;  // prefixes named by mc:Ignorable

    std::pair<int, int> Position(std::ptrdiff_t offset) const {
        if (offset < 0) return {0, 0};
        const auto end = std::min(static_cast<std::size_t>(offset), Text.size());
        int line = 1;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < end; ++i) {
            if (Text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        }
        return {line, static_cast<int>(end - lineStart) + 1};
    }
    // For an element this is where its name begins, just after the '<'; it is negative when
    // pugixml cannot tell.
    std::ptrdiff_t OffsetOf(pugi::xml_node node) const { return node.offset_debug(); }
    // Works out an attribute's offset from pointers, since both names lie in the parser's one
    // buffer: the node's name minus its offset is the start of that buffer. For a Grid that opens
    // the text, the name lies at 1; a Width attribute after one blank lies five characters on, at
    // 6. A result outside the text falls back to the element's own place.
    std::ptrdiff_t OffsetOf(pugi::xml_node node, pugi::xml_attribute attribute) const {
        const auto nodeOffset = node.offset_debug();
        if (!attribute || nodeOffset < 0 || !node.name()) return nodeOffset;
        const char* base = node.name() - nodeOffset;
        const auto offset = attribute.name() - base;
        return offset >= 0 && static_cast<std::size_t>(offset) < Text.size() ? offset : nodeOffset;
    }
    bool IsIgnorable(std::string_view prefix) const { return !prefix.empty() && Ignorable.contains(prefix); }
};

// Parses the text and gathers what later steps need for their messages. The result is shared
// because templates defined in the markup go on using its tree after the load has ended.
std::shared_ptr<Source> Parse(std::string text, std::string file) {
    auto source = std::make_shared<Source>();
    source->File = std::move(file);
    // Drops the UTF-8 byte order mark. Left in, it would be counted in the offsets and put columns
    // on the first line three too high.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    source->Text = std::move(text);
    const auto result =
        source->Document.load_buffer(source->Text.data(), source->Text.size(), ParseOptions, pugi::encoding_utf8);
    if (!result) {
        const auto [line, column] = source->Position(result.offset);
        throw MarkupError(source->File, line, column, std::string("malformed markup: ") + result.description());
    }
    if (!source->Document.document_element()) throw MarkupError(source->File, 1, 1, "the markup has no root element");
    // The prefixes are read off the root element alone and split at whitespace: "d local" makes
    // both d and local ignorable throughout the file. Elements and attributes with such a prefix
    // are then skipped without being checked.
    std::istringstream ignorable(source->Document.document_element().attribute("mc:Ignorable").value());
    for (std::string prefix; ignorable >> prefix;) source->Ignorable.insert(prefix);
    return source;
}

// Reads the resolved file but reports failures under the path as the caller wrote it.
std::shared_ptr<Source> ReadSource(std::string_view path) {
    const std::string file = MarkupLoader::ResolvePath(path);
    // Binary mode keeps the bytes as they are on disk, with no newline translation.
    std::ifstream stream(file, std::ios::binary);
    if (!stream) throw MarkupError(std::string(path), 0, 0, "the markup file cannot be read");
    std::ostringstream text;
    text << stream.rdbuf();
    return Parse(text.str(), std::string(path));
}

// "{Name positional, Key=Value, Key={Nested …}}".
struct Extension {
    std::string Name;
    std::vector<std::string> Positional;
    std::vector<std::pair<std::string, std::string>> Named;

    // The first entry of that name wins. The pointer leads into Named and is valid as long as the
    // extension lives unchanged.
    const std::string* Find(std::string_view key) const {
        for (const auto& [name, value] : Named)
            if (name == key) return &value;
        return nullptr;
    }
};

// Splits one extension into its name and arguments. "{Binding Path=Title,
// Converter={StaticResource conv}}" gives the name "Binding" and two named arguments, Path with
// "Title" and Converter with "{StaticResource conv}". A nested extension stays as text, and
// whoever uses the argument parses it again. Faults are thrown as invalid_argument, without a
// place; callers run this inside At, which adds one.
Extension ParseExtension(std::string_view text) {
    text = Trim(text);
    if (text.size() < 2 || text.front() != '{' || text.back() != '}')
        throw std::invalid_argument("the markup extension " + Quoted(text) + " is not closed by '}'");
    auto body = Trim(text.substr(1, text.size() - 2));
    Extension extension;
    // The name ends at the first blank or comma. When there is neither, as in "{x:Null}", the
    // whole body is the name and no arguments are left.
    const auto nameEnd = body.find_first_of(" \t\r\n,");
    extension.Name = std::string(body.substr(0, nameEnd));
    if (extension.Name.empty()) throw std::invalid_argument("the markup extension " + Quoted(text) + " has no name");
    body = nameEnd == std::string_view::npos ? std::string_view() : Trim(body.substr(nameEnd));
    std::vector<std::string_view> parts;
    int depth = 0;
    char quote = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        // Inside quotes, commas and braces are ordinary characters, so 'a, b' stays one argument.
        // A quote of the other kind does not end the run, and there is no escape for the same
        // kind.
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            // Checked at once rather than at the end, because "}{" would bring the depth back to 0
            // and pass the final test.
            if (--depth < 0) throw std::invalid_argument("unbalanced '}' in " + Quoted(text));
        } else if (c == ',' && depth == 0) {
            parts.push_back(body.substr(start, i - start));
            start = i + 1;
        }
    }
    if (depth != 0 || quote) throw std::invalid_argument("unbalanced braces or quotes in " + Quoted(text));
    // The last argument has no comma after it, so it is added here. A trailing comma leaves an
    // empty last argument, which the loop below refuses; an empty body adds nothing.
    if (!body.empty()) parts.push_back(body.substr(start));
    // Removes the blanks around a value and then one pair of matching quotes. Blanks inside the
    // quotes survive, which is how an argument can begin or end with one.
    auto unquote = [](std::string_view value) {
        value = Trim(value);
        if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        return std::string(value);
    };
    for (auto part : parts) {
        part = Trim(part);
        if (part.empty()) throw std::invalid_argument("an empty argument in " + Quoted(text));
        const auto equals = part.find('=');
        const auto brace = part.find('{');
        // An equals sign makes a named argument only if it stands before the first brace. In "{Y
        // K=V}" the brace is at 0 and the sign at 4, so the whole nested extension is a positional
        // argument.
        if (equals != std::string_view::npos && (brace == std::string_view::npos || equals < brace)) {
            extension.Named.emplace_back(std::string(Trim(part.substr(0, equals))), unquote(part.substr(equals + 1)));
        } else {
            extension.Positional.push_back(unquote(part));
        }
    }
    return extension;
}

// Gives the text that resource lookup takes as the theme, the same words that serve as x:Key of
// theme dictionaries.
std::string ThemeName(ElementTheme theme) {
    switch (theme) {
        case ElementTheme::Light:
            return "Light";
        case ElementTheme::Dark:
            return "Dark";
        default:
            return "Default";
    }
}

// Resources reachable beyond the objects of one build: those around a template's definition.
struct OuterScope {
    // DefineTemplate sets one of the two. Both are weak because a template is usually stored in
    // one of these very dictionaries: a strong reference would form a cycle and keep both alive.
    // An entry whose target is gone is passed over in the lookup.
    struct Entry {
        std::weak_ptr<FrameworkElement> Element;
        std::weak_ptr<ResourceDictionary> Dictionary;
    };
    std::vector<Entry> Entries;            // innermost first
    std::weak_ptr<FrameworkElement> Root;  // where resources outside the markup are looked up from
    // The theme in force where the template was defined, kept as the last resort of CurrentTheme
    // when the template is built.
    std::string Theme = "Default";
};

class TemplateDefinition;

// An element, or another named object, with the node it came from, so that a duplicate name or a
// failing field can be reported at its place. Object is empty for a name whose object does not
// exist yet or has no object of its own.
struct Named {
    MarkupObject Object;
    pugi::xml_node Node;
};

// A visual state's setter, resolved once every name of the markup is known.
struct PendingStateSetter {
    // The state that will receive the setter, held by value, so it outlives the call that put the
    // setter aside. The node needs no such care: the Session's Source keeps the tree alive.
    MarkupObject State;
    const MemberInfo* Collection = nullptr;
    pugi::xml_node Node;
    std::string Name;
};

// Builds one tree, once: call Build or BuildOnto, then Finish. Its names form one scope, in which
// a name may occur once; each use of a template gets a Session, and so a scope, of its own.
class Session {
public:
    Session(std::shared_ptr<const Source> source, const PageBindings& bindings,
            std::shared_ptr<const PageBindings> sharedBindings, OuterScope outer, Control* templatedParent)
        : source_(std::move(source)),
          bindings_(bindings),
          sharedBindings_(std::move(sharedBindings)),
          outer_(std::move(outer)),
          templatedParent_(templatedParent),
          hooks_(MarkupLoader::Hooks()) {}

    // The element's x:Key is written to key. A null key says that the element is no dictionary
    // entry, and an x:Key on it then fails.
    MarkupObject Build(pugi::xml_node node, std::string* key);
    void BuildOnto(pugi::xml_node node, const MarkupObject& existing);
    // Belongs after the whole tree is built. assignFields is false for templates, whose names are
    // handed out as parts instead of going to the page's fields.
    void Finish(bool assignFields, pugi::xml_node root);
    const std::map<std::string, Named, std::less<>>& Names() const { return names_; }

private:
    // One object in progress. The frame at the back is the innermost, and resource lookup goes
    // from there to the front. Dictionary is set when the object is itself a ResourceDictionary.
    struct Frame {
        const MarkupObject* Object = nullptr;  // owned by the caller, which outlives the frame
        ResourceDictionary* Dictionary = nullptr;
        // The same dictionary as above, in the form that DefineTemplate can keep beyond this
        // build.
        std::weak_ptr<ResourceDictionary> SharedDictionary = {};
    };
    class FrameGuard {
    public:
        // Pushing and popping are tied to a scope so that a failure also removes the frame. Left
        // behind, it would point at an object of a function that has already returned.
        FrameGuard(Session& session, Frame frame) : session_(session) { session_.frames_.push_back(std::move(frame)); }
        ~FrameGuard() { session_.frames_.pop_back(); }
        FrameGuard(const FrameGuard&) = delete;
        FrameGuard& operator=(const FrameGuard&) = delete;

    private:
        Session& session_;
    };

    [[noreturn]] void Fail(pugi::xml_node node, const std::string& reason, pugi::xml_attribute attribute = {}) const {
        const auto [line, column] = source_->Position(source_->OffsetOf(node, attribute));
        throw MarkupError(source_->File, line, column, reason);
    }
    // Runs `action`; a failure that has no place in the file yet gets this node's.
    template <class F>
    auto At(pugi::xml_node node, pugi::xml_attribute attribute, const std::string& context, F&& action)
        -> decltype(action()) {
        try {
            return action();
        } catch (const MarkupError&) {
            // Passed on untouched, so the innermost place wins: a fault inside a dictionary loaded
            // from another file is still reported with that file's name and line.
            throw;
        } catch (const std::exception& failure) {
            // Fail does not return, so this path needs no value even where the action yields one.
            Fail(node, context.empty() ? failure.what() : context + ": " + failure.what(), attribute);
        }
    }

    void Populate(pugi::xml_node node, const MarkupObject& object, std::string* key);
    void ProcessAttributes(pugi::xml_node node, const MarkupObject& object, std::string* key);
    void ApplyUid(pugi::xml_node node, pugi::xml_attribute attribute, const MarkupObject& object);
    void ProcessChildren(pugi::xml_node node, const MarkupObject& object);
    void RegisterName(pugi::xml_node node, pugi::xml_attribute attribute, const MarkupObject& object);
    void SetAttribute(pugi::xml_node node, pugi::xml_attribute attribute, const MarkupObject& object);
    PropertyRef ResolveAttached(pugi::xml_node node, pugi::xml_attribute attribute, std::string_view ownerDotName);
    void WireEvent(pugi::xml_node node, pugi::xml_attribute attribute, const MarkupObject& object,
                   const EventInfo& event, std::string_view eventName);
    // The value `text` gives a property; empty when an extension applied itself ({Binding}).
    std::optional<Value> Evaluate(pugi::xml_node node, pugi::xml_attribute attribute, const MarkupObject* target,
                                  PropertyRef property, const std::string& propertyName, std::string_view text);
    std::optional<Value> ApplyExtension(pugi::xml_node node, pugi::xml_attribute attribute, const MarkupObject* target,
                                        PropertyRef property, const std::string& propertyName,
                                        const Extension& extension);
    Value ResourceValue(pugi::xml_node node, pugi::xml_attribute attribute, const Extension& extension);
    void SetProperty(const MarkupObject& target, PropertyRef property, Value value, const std::string& propertyName);
    // singleCount counts the children given to a content property that holds one value.
    // ProcessChildren owns the count and passes it along for all children of the element.
    void AddContent(pugi::xml_node owner, const MarkupObject& object, pugi::xml_node child, int& singleCount);
    void AddContentText(pugi::xml_node owner, const MarkupObject& object, pugi::xml_node text, std::string_view content,
                        int& singleCount);
    void PropertyElement(pugi::xml_node node, const MarkupObject& owner);
    void FillPropertyElement(pugi::xml_node node, const MarkupObject& owner, PropertyRef property,
                             const std::string& propertyName);
    void FillResources(pugi::xml_node node, ResourceDictionary& dictionary);
    void FillDictionary(pugi::xml_node node, ResourceDictionary& dictionary, bool isDictionaryElement);
    MarkupObject BuildStyle(pugi::xml_node node, std::string* key);
    void BuildStyleSetter(pugi::xml_node node, Style& style, const TypeInfo* targetType);
    MarkupObject BuildDataTemplate(pugi::xml_node node, std::string* key);
    MarkupObject BuildControlTemplate(pugi::xml_node node, std::string* key);
    MarkupObject BuildDictionary(pugi::xml_node node, std::string* key);
    MarkupObject BuildValue(pugi::xml_node node, std::type_index type, std::string* key);
    void DeferStateSetter(pugi::xml_node node, const MarkupObject& state, const MemberInfo* collection);
    void ResolveStateSetter(const PendingStateSetter& pending);
    std::shared_ptr<TemplateDefinition> DefineTemplate(pugi::xml_node node);
    // Only the x: directives a value-like element allows (x:Key, x:Name); anything else fails.
    void OnlyKeyAndName(pugi::xml_node node, std::string* key, const MarkupObject& object,
                        std::initializer_list<std::string_view> allowed);

    std::optional<Value> FindResource(std::string_view key, const std::string& theme) const;
    std::string CurrentTheme() const;
    std::vector<pugi::xml_node> ElementChildren(pugi::xml_node node) const;
    std::string TextOf(pugi::xml_node node) const;
    // Copies the bindings the first time a template is defined. The reference below is the
    // caller's and good for this load, while a template may be used long afterwards. A Session
    // that builds a template is given that template's shared copy, so nested templates share it
    // too and no further copy is made.
    const std::shared_ptr<const PageBindings>& SharedBindings() {
        if (!sharedBindings_) sharedBindings_ = std::make_shared<const PageBindings>(bindings_);
        return sharedBindings_;
    }

    std::shared_ptr<const Source> source_;
    // The caller's object, which has to outlive this Session.
    const PageBindings& bindings_;
    std::shared_ptr<const PageBindings> sharedBindings_;
    OuterScope outer_;
    // The control whose template is being built, or null for a page, a data template or the dry
    // build at a template's definition. It is used during the build and not kept by what is built.
    Control* templatedParent_;
    const MarkupHooks& hooks_;
    std::vector<Frame> frames_;
    std::map<std::string, Named, std::less<>> names_;
    std::vector<PendingStateSetter> pendingSetters_;
};

// A template: its subtree of markup, built anew on every use with the resources around its definition.
class TemplateDefinition {
public:
    TemplateDefinition(std::shared_ptr<const Source> source, pugi::xml_node node,
                       std::shared_ptr<const PageBindings> bindings, OuterScope outer)
        : source_(std::move(source)), node_(node), bindings_(std::move(bindings)), outer_(std::move(outer)) {}

    // Each use runs a Session of its own, so two instances can hold elements of the same name.
    // When parts is given, it receives the named UI elements; other named objects, such as visual
    // states, are left out.
    MarkupObject Build(Control* templatedParent, std::map<std::string, ElementPtr>* parts) const {
        Session session(source_, *bindings_, bindings_, outer_, templatedParent);
        auto object = session.Build(node_, nullptr);
        session.Finish(false, node_);
        if (parts) {
            for (const auto& [name, named] : session.Names())
                if (auto element = named.Object.As<UIElement>()) (*parts)[name] = std::move(element);
        }
        return object;
    }
    ElementPtr BuildElement(Control* templatedParent, std::map<std::string, ElementPtr>* parts) const {
        return Build(templatedParent, parts).Require<UIElement>("a template's root");
    }

private:
    std::shared_ptr<const Source> source_;
    // A mere handle into the Source's tree; the shared Source beside it is what keeps the node
    // valid.
    pugi::xml_node node_;
    std::shared_ptr<const PageBindings> bindings_;
    OuterScope outer_;
};

// Leaves out text, comments and elements with an ignorable prefix, so callers can count what
// remains: a template with one element and one design-time element still holds exactly one.
std::vector<pugi::xml_node> Session::ElementChildren(pugi::xml_node node) const {
    std::vector<pugi::xml_node> children;
    for (auto child : node.children())
        if (child.type() == pugi::node_element && !source_->IsIgnorable(Split(child.name()).Prefix))
            children.push_back(child);
    return children;
}

// Joins the text and CDATA directly under the node; text inside child elements is not looked at.
// xml:space counts on the node itself and is not inherited from its ancestors.
std::string Session::TextOf(pugi::xml_node node) const {
    std::string text;
    for (auto child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    const bool preserve = std::string_view(node.attribute("xml:space").value()) == "preserve";
    return preserve ? text : std::string(Trim(text));
}

// Chooses how an element is read. Values, styles, templates and dictionaries come first because
// each has its own rules for attributes and content; the rest is created through the registry and
// populated. A prefix other than x plays no part in the choice: "local:Card" is looked up as
// "Card".
MarkupObject Session::Build(pugi::xml_node node, std::string* key) {
    const auto [prefix, local] = Split(node.name());
    if (prefix == "x") {
        if (local == "String") return BuildValue(node, typeid(std::string), key);
        if (local == "Double") return BuildValue(node, typeid(double), key);
        if (local == "Boolean") return BuildValue(node, typeid(bool), key);
        if (local == "Int32") return BuildValue(node, typeid(int), key);
        Fail(node, "unknown element type x:" + std::string(local));
    }
    // ProcessChildren and FillDictionary take dotted names before they call Build. One that still
    // arrives here stands where no property element is expected, for instance directly inside
    // another property element.
    if (local.find('.') != std::string_view::npos)
        Fail(node, "the property element " + Quoted(local) + " does not belong to its parent element");
    if (local == "Style") return BuildStyle(node, key);
    if (local == "DataTemplate") return BuildDataTemplate(node, key);
    if (local == "ControlTemplate") return BuildControlTemplate(node, key);
    if (local == "ResourceDictionary") return BuildDictionary(node, key);
    if (local == "Color") return BuildValue(node, typeid(Color), key);
    if (local == "Thickness") return BuildValue(node, typeid(Thickness), key);
    // Where setters are allowed, they are picked out before Build is called, so one that reaches
    // this line is misplaced.
    if (local == "Setter") Fail(node, "a Setter belongs in a Style or in a VisualState's Setters");
    const TypeInfo* type = TypeRegistry::Find(local);
    if (!type) Fail(node, "unknown element type " + Quoted(local));
    if (!type->CanCreate()) Fail(node, type->Name() + " cannot be created from markup");
    // The object exists before its attributes and children are read, because they are applied to
    // it one after another. A failure in a constructor is reported at the element.
    const auto object = At(node, {}, "creating " + type->Name(), [&] { return type->Create(); });
    Populate(node, object, key);
    return object;
}

// For a root that the caller has already created. It is no dictionary entry, so its x:Key is
// refused.
void Session::BuildOnto(pugi::xml_node node, const MarkupObject& existing) { Populate(node, existing, nullptr); }

// The order matters. The frame comes first so that lookups can start from this object, and
// attributes come before children so that a RequestedTheme on the element already governs the
// resources its children ask for. The element's own Resources in the markup are children, so its
// attributes are evaluated before those are filled in.
void Session::Populate(pugi::xml_node node, const MarkupObject& object, std::string* key) {
    FrameGuard frame(*this, {&object});
    ProcessAttributes(node, object, key);
    ProcessChildren(node, object);
}

// Claims a name in this Session and, if the object's type has a Name property that is a string,
// sets it too. A second use fails and cites the line of the first. The object may be empty: the
// name is then claimed without anything being set.
void Session::RegisterName(pugi::xml_node node, pugi::xml_attribute attribute, const MarkupObject& object) {
    const std::string name(Trim(attribute.value()));
    if (name.empty()) Fail(node, "an empty name", attribute);
    if (const auto found = names_.find(name); found != names_.end()) {
        const auto [line, column] = source_->Position(source_->OffsetOf(found->second.Node));
        Fail(node, "the name " + Quoted(name) + " is already used on line " + std::to_string(line), attribute);
    }
    names_.emplace(name, Named{object, node});
    if (const PropertyRef property = object.Type() ? object.Type()->FindProperty("Name") : PropertyRef{};
        property && property.ValueType() == typeid(std::string)) {
        At(node, attribute, "Name", [&] { SetProperty(object, property, Value(name), "Name"); });
    }
}

// Works in three steps: names, then the other attributes in document order, then the x:Uid.
// x:Class, x:FieldModifier and x:DataType are accepted without effect; any other unknown x:
// directive fails.
void Session::ProcessAttributes(pugi::xml_node node, const MarkupObject& object, std::string* key) {
    pugi::xml_attribute uid;
    // Names first, so that a duplicate is reported before anything else about the element.
    for (auto attribute : node.attributes()) {
        const auto [prefix, local] = Split(attribute.name());
        if ((prefix == "x" && local == "Name") || (prefix.empty() && local == "Name"))
            RegisterName(node, attribute, object);
    }
    for (auto attribute : node.attributes()) {
        const auto [prefix, local] = Split(attribute.name());
        if (prefix.empty() && local == "xmlns") continue;
        if (prefix == "xmlns" || prefix == "xml" || prefix == "mc" || source_->IsIgnorable(prefix)) continue;
        if (prefix == "x") {
            if (local == "Name") continue;
            if (local == "Key") {
                if (!key) Fail(node, "x:Key belongs only on the entries of a resource dictionary", attribute);
                *key = attribute.value();
            } else if (local == "Uid") {
                // Remembered and applied after the loop, wherever it stands among the attributes.
                uid = attribute;
            } else if (local != "Class" && local != "FieldModifier" && local != "DataType") {
                Fail(node, "unknown directive x:" + std::string(local), attribute);
            }
            continue;
        }
        if (prefix.empty() && local == "Name") continue;
        // With a dot, a prefixed attribute names an attached property of a type, and SetAttribute
        // goes on without the prefix. Without one there is nothing it could mean.
        if (!prefix.empty() && local.find('.') == std::string_view::npos)
            Fail(node, "unknown attribute " + Quoted(attribute.name()), attribute);
        SetAttribute(node, attribute, object);
    }
    // Last, so that a string from the resources replaces the text given by the attribute for the
    // same property.
    if (uid) ApplyUid(node, uid, object);
}

// Finds the property that "Owner.Name" means, cutting at the last dot; callers make sure that
// there is one. Registered dependency properties are tried first, then the members of the owner
// type. It either returns a property that exists or fails.
PropertyRef Session::ResolveAttached(pugi::xml_node node, pugi::xml_attribute attribute,
                                     std::string_view ownerDotName) {
    const auto dot = ownerDotName.rfind('.');
    const auto owner = ownerDotName.substr(0, dot);
    const auto name = ownerDotName.substr(dot + 1);
    if (const auto* property = DependencyProperty::Find(owner, name)) return {property, nullptr};
    // "FrameworkElement.Width" names an inherited property by its owner.
    if (const TypeInfo* type = TypeRegistry::Find(owner)) {
        if (const PropertyRef property = type->FindProperty(name)) return property;
        Fail(node, std::string(owner) + " has no property " + Quoted(name), attribute);
    }
    Fail(node, "unknown type " + Quoted(owner) + " in " + Quoted(ownerDotName), attribute);
}

// Tells three kinds of attribute apart: a dotted name is an attached property, otherwise an event
// of the type is looked for, then a property.
void Session::SetAttribute(pugi::xml_node node, pugi::xml_attribute attribute, const MarkupObject& object) {
    const std::string_view local = Split(attribute.name()).Local;
    const TypeInfo* type = object.Type();
    PropertyRef property;
    std::string propertyName;
    if (local.find('.') != std::string_view::npos) {
        property = ResolveAttached(node, attribute, local);
        propertyName = std::string(local);
    } else {
        // Events are asked first, because their text is the name of a handler and must not be
        // converted to a value.
        if (const EventInfo* event = type ? type->FindEvent(local) : nullptr)
            return WireEvent(node, attribute, object, *event, local);
        property = type ? type->FindProperty(local) : PropertyRef{};
        propertyName = (type ? type->Name() + "." : std::string()) + std::string(local);
        if (!property) Fail(node, object.TypeName() + " has no property or event " + Quoted(local), attribute);
    }
    // No value means that the extension has done its work itself, as {Binding} does, or has
    // nothing to set yet.
    if (auto value = Evaluate(node, attribute, &object, property, propertyName, attribute.value()))
        At(node, attribute, propertyName, [&] { SetProperty(object, property, std::move(*value), propertyName); });
}

void Session::WireEvent(pugi::xml_node node, pugi::xml_attribute attribute, const MarkupObject& object,
                        const EventInfo& event, std::string_view eventName) {
    const std::string handlerName(Trim(attribute.value()));
    const std::string where = object.TypeName() + "." + std::string(eventName);
    const auto* handler = bindings_.FindHandler(handlerName);
    if (!handler) Fail(node, "the page has no handler " + Quoted(handlerName) + " for " + where, attribute);
    // The types are compared for equality, without any conversion, before the event is wired. A
    // mismatch therefore stops the load and shows both signatures, rather than surfacing when the
    // event is raised.
    if (handler->Type != event.HandlerType)
        Fail(node,
             "the handler " + Quoted(handlerName) + " is " + handler->Signature + ", but " + where + " needs " +
                 event.Signature,
             attribute);
    At(node, attribute, where, [&] { event.Wire(object, handler->Function); });
}

// Sets the properties for which the string resources hold a text under this uid. For the uid
// "Save", the entry "Save.Content" arrives as the name "Content" and is looked up on the object's
// type, while a dotted name goes through ResolveAttached. An entry that names no property fails
// the load.
void Session::ApplyUid(pugi::xml_node node, pugi::xml_attribute attribute, const MarkupObject& object) {
    const std::string uid(Trim(attribute.value()));
    for (auto [name, text] : ResourceLoader::GetForViewIndependentUse()->PropertiesFor(uid)) {
        // "Uid.[using:Namespace]Owner.Property" names an attached property with its namespace.
        if (const auto close = name.find(']'); !name.empty() && name.front() == '[' && close != std::string::npos)
            name.erase(0, close + 1);
        PropertyRef property;
        if (name.find('.') != std::string::npos) {
            property = ResolveAttached(node, attribute, name);
        } else if (object.Type()) {
            property = object.Type()->FindProperty(name);
        }
        if (!property)
            Fail(node, "the string resource " + Quoted(uid + "." + name) + " names no property of " + object.TypeName(),
                 attribute);
        const std::string propertyName = uid + "." + name;
        // Structured bindings are captured by name: not every compiler captures them with "&".
        auto value = At(node, attribute, "the string resource " + Quoted(propertyName), [&, &text = text]() -> Value {
            // Converted directly rather than through Evaluate, so a translated text that begins
            // with a brace stays text and is not read as a markup extension.
            auto converted = ValueConverter::Convert(property.ValueType(), text);
            if (!converted)
                throw std::invalid_argument("text cannot give a " + ValueConverter::TypeName(property.ValueType()));
            return std::move(*converted);
        });
        At(node, attribute, propertyName, [&, &name = name] { SetProperty(object, property, std::move(value), name); });
    }
}

// Text takes one of three ways: after a leading "{}" the rest is literal, so "{}{0} items" gives
// "{0} items"; text that begins with a brace is an extension; the rest is converted to the
// property's type. A null target means that no element is at hand, as in a setter, and extensions
// that need one then fail.
std::optional<Value> Session::Evaluate(pugi::xml_node node, pugi::xml_attribute attribute, const MarkupObject* target,
                                       PropertyRef property, const std::string& propertyName, std::string_view text) {
    if (text.starts_with("{}")) {
        text.remove_prefix(2);
    } else if (Trim(text).starts_with("{")) {
        const auto extension = At(node, attribute, propertyName, [&] { return ParseExtension(text); });
        return ApplyExtension(node, attribute, target, property, propertyName, extension);
    }
    return At(node, attribute, propertyName, [&]() -> Value {
        auto value = ValueConverter::Convert(property.ValueType(), text);
        if (!value)
            throw std::invalid_argument("a " + ValueConverter::TypeName(property.ValueType()) +
                                        " cannot be written as text; use an element or a resource");
        return std::move(*value);
    });
}

// The key may be positional, {StaticResource accent}, or named, {StaticResource
// ResourceKey=accent}; the positional one is preferred.
Value Session::ResourceValue(pugi::xml_node node, pugi::xml_attribute attribute, const Extension& extension) {
    const std::string* key = extension.Positional.empty() ? extension.Find("ResourceKey") : &extension.Positional[0];
    if (!key || key->empty()) Fail(node, "{" + extension.Name + "} needs a resource key", attribute);
    // The lookup sees what has been built so far, so within one dictionary a resource has to stand
    // above the entries that use it.
    auto value = FindResource(*key, CurrentTheme());
    if (!value) Fail(node, "the resource " + Quoted(*key) + " is not found", attribute);
    return std::move(*value);
}

// Returns the value for the caller to set, or nothing when the caller has nothing left to do.
std::optional<Value> Session::ApplyExtension(pugi::xml_node node, pugi::xml_attribute attribute,
                                             const MarkupObject* target, PropertyRef property,
                                             const std::string& propertyName, const Extension& extension) {
    const std::string& name = extension.Name;
    // Both names take the same path: one lookup now, with the theme in force at this point of the
    // markup. The value found is then fitted to the property's type, and a resource that does not
    // fit is reported with both types.
    if (name == "StaticResource" || name == "ThemeResource") {
        const Value resource = ResourceValue(node, attribute, extension);
        const MarkupObject object = TypeRegistry::FromResource(resource);
        if (auto value = TypeRegistry::Coerce(object, property.ValueType())) return value;
        Fail(node,
             "the resource " + Quoted(extension.Positional.empty() ? "" : extension.Positional[0]) + " is a " +
                 object.TypeName() + ", but " + propertyName + " takes " +
                 ValueConverter::TypeName(property.ValueType()),
             attribute);
    }
    if (name == "x:Null") return TypeRegistry::NullOf(property.ValueType());
    if (name == "Binding") {
        if (!target) Fail(node, "{Binding} can only set a property of an element", attribute);
        if (!property.Dependency)
            Fail(node, propertyName + " is not a dependency property and cannot be bound", attribute);
        BindingSpec binding;
        // A positional path is taken first, so a Path= among the named options replaces it.
        if (!extension.Positional.empty()) binding.Path = extension.Positional[0];
        if (extension.Positional.size() > 1) Fail(node, "{Binding} takes one path", attribute);
        for (const auto& [option, value] : extension.Named) {
            if (option == "Path") {
                binding.Path = value;
            } else if (option == "Mode") {
                if (value != "OneTime" && value != "OneWay" && value != "TwoWay")
                    Fail(node, "the binding mode " + Quoted(value) + " is not OneTime, OneWay or TwoWay", attribute);
                binding.Mode = value;
            } else if (option == "ElementName") {
                binding.ElementName = value;
            } else if (option == "Converter") {
                // ParseExtension left the nested extension as text. It is parsed here and its
                // resource looked up at once, so the binding receives the converter itself and not
                // its key.
                if (!Trim(value).starts_with("{")) Fail(node, "a binding's Converter is a {StaticResource}", attribute);
                const auto nested = At(node, attribute, propertyName, [&, &value = value] { return ParseExtension(value); });
                if (nested.Name != "StaticResource" && nested.Name != "ThemeResource")
                    Fail(node, "a binding's Converter is a {StaticResource}", attribute);
                binding.Converter = ResourceValue(node, attribute, nested);
            } else if (option == "ConverterParameter") {
                // This and the two values below are handed on as text; nothing is converted here.
                binding.ConverterParameter = value;
            } else if (option == "FallbackValue") {
                binding.FallbackValue = value;
            } else if (option == "TargetNullValue") {
                binding.TargetNullValue = value;
            } else {
                Fail(node, "unknown binding option " + Quoted(option), attribute);
            }
        }
        if (!hooks_.SetBinding) Fail(node, "bindings are not available in this build", attribute);
        At(node, attribute, propertyName, [&] { hooks_.SetBinding(*target, *property.Dependency, binding); });
        // The hook has attached the binding. Returning a value here would make the caller set the
        // property on top of it.
        return std::nullopt;
    }
    if (name == "TemplateBinding") {
        if (extension.Positional.size() != 1) Fail(node, "{TemplateBinding} names one property", attribute);
        if (!target || !property.Dependency)
            Fail(node, "{TemplateBinding} sets a dependency property of an element", attribute);
        // A dry build at the template's definition has no control yet.
        if (!templatedParent_) return std::nullopt;
        const auto owner = std::static_pointer_cast<DependencyObject>(templatedParent_->shared_from_this());
        const MarkupObject ownerObject = TypeRegistry::Wrap(owner);
        const PropertyRef source =
            ownerObject.Type() ? ownerObject.Type()->FindProperty(extension.Positional[0]) : PropertyRef{};
        if (!source.Dependency)
            Fail(node, ownerObject.TypeName() + " has no property " + Quoted(extension.Positional[0]), attribute);
        // The value is copied from one property to the other without conversion, now and on each
        // later change, so the two types have to be equal.
        if (source.ValueType() != property.ValueType())
            Fail(node,
                 "{TemplateBinding " + extension.Positional[0] + "} gives " +
                     ValueConverter::TypeName(source.ValueType()) + ", but " + propertyName + " takes " +
                     ValueConverter::TypeName(property.ValueType()),
                 attribute);
        const auto targetObject = target->AsDependencyObject();
        // The handler is stored on the control, so a strong reference would keep the element alive
        // as long as the control. With a weak one, the handler does nothing once the element is
        // gone.
        std::weak_ptr<DependencyObject> weakTarget = targetObject;
        const DependencyProperty* from = source.Dependency;
        const DependencyProperty* to = property.Dependency;
        owner->PropertyChanged += [weakTarget, from, to](DependencyObject& changed, const DependencyProperty& which) {
            // The event reports changes of other properties too. They are told apart by address,
            // since a property is one object shared by those who use it.
            if (&which != from) return;
            if (auto alive = weakTarget.lock()) alive->SetValue(*to, changed.GetValue(*from));
        };
        // The value of this moment, which the caller sets; the handler above carries later
        // changes. They flow from the control to the element, not back.
        return owner->GetValue(*from);
    }
    Fail(node, "unknown markup extension {" + name + "}", attribute);
}

// Takes one of three ways: a dependency property is set on the object, a plain member goes through
// its Set function, and a member without one is a collection, which cannot be assigned. The
// property must not be empty. What is thrown here has no place, so callers wrap the call in At.
void Session::SetProperty(const MarkupObject& target, PropertyRef property, Value value,
                          const std::string& propertyName) {
    if (property.Dependency) {
        const auto object = target.AsDependencyObject();
        if (!object) throw std::invalid_argument(target.TypeName() + " cannot hold the property " + propertyName);
        object->SetValue(*property.Dependency, std::move(value));
    } else if (property.Member->Set) {
        property.Member->Set(target, std::move(value));
    } else {
        throw std::invalid_argument("it is a collection; give its items as child elements");
    }
}

// Goes through the children in document order, so resources have to be declared before the content
// that uses them. Dotted names are properties of this object and the rest is its content. With no
// child elements, the text is the content instead.
void Session::ProcessChildren(pugi::xml_node node, const MarkupObject& object) {
    int singleCount = 0;
    bool hasElements = false;
    for (auto child : node.children()) {
        if (child.type() == pugi::node_element) {
            const auto [prefix, local] = Split(child.name());
            if (source_->IsIgnorable(prefix)) continue;
            hasElements = true;
            if (prefix != "x" && local.find('.') != std::string_view::npos) {
                PropertyElement(child, object);
            } else {
                AddContent(node, object, child, singleCount);
            }
        }
    }
    if (hasElements) {
        // Text between elements is layout whitespace unless it says something.
        for (auto child : node.children()) {
            if ((child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) && !Trim(child.value()).empty())
                Fail(child, object.TypeName() + " mixes text and elements");
        }
        return;
    }
    const std::string text = TextOf(node);
    // The first child is passed along so that a failure points at the text rather than at the
    // element's name.
    if (!text.empty()) AddContentText(node, object, node.first_child(), text, singleCount);
}

// Tries the ways a type can take a child in turn: an adder of its own, then a content property
// that is a collection, then one that holds a single value. The child is built whole before it is
// added, so it has no link to its parent during the build; this is why lookups go through the
// frames.
void Session::AddContent(pugi::xml_node owner, const MarkupObject& object, pugi::xml_node child, int& singleCount) {
    const TypeInfo* type = object.Type();
    if (const auto* adder = type ? type->ContentAdder() : nullptr) {
        const auto item = Build(child, nullptr);
        At(child, {}, type->Name(), [&] { (*adder)(object, item); });
        return;
    }
    const std::string* content = type ? type->ContentProperty() : nullptr;
    if (!content) Fail(child, object.TypeName() + " takes no child elements");
    const PropertyRef property = type->FindProperty(*content);
    if (!property) Fail(owner, type->Name() + "'s content property " + Quoted(*content) + " does not exist");
    const std::string propertyName = type->Name() + "." + *content;
    if (property.Member && property.Member->Add) {
        // Put aside rather than built, because its target may be an element further down in the
        // markup.
        if (Split(child.name()).Local == "Setter") return DeferStateSetter(child, object, property.Member);
        const auto item = Build(child, nullptr);
        At(child, {}, propertyName, [&] { property.Member->Add(object, item); });
        return;
    }
    // A single value would be overwritten by a second child, so that one is refused.
    if (++singleCount > 1) Fail(child, object.TypeName() + " takes one child element");
    const auto item = Build(child, nullptr);
    auto value = TypeRegistry::Coerce(item, property.ValueType());
    if (!value)
        Fail(child,
             propertyName + " takes " + ValueConverter::TypeName(property.ValueType()) + ", not " + item.TypeName());
    At(child, {}, propertyName, [&] { SetProperty(object, property, std::move(*value), propertyName); });
}

// Text content is evaluated like an attribute, so an element whose whole text is {Binding Title}
// gets a binding. A content property that is a collection cannot be assigned and therefore takes
// no text.
void Session::AddContentText(pugi::xml_node owner, const MarkupObject& object, pugi::xml_node text,
                             std::string_view content, int& singleCount) {
    const TypeInfo* type = object.Type();
    const std::string* contentProperty = type ? type->ContentProperty() : nullptr;
    if (!contentProperty) Fail(text ? text : owner, object.TypeName() + " takes no text");
    const PropertyRef property = type->FindProperty(*contentProperty);
    if (!property || (property.Member && !property.Member->Set) || ++singleCount > 1)
        Fail(text ? text : owner, object.TypeName() + " takes no text");
    const std::string propertyName = type->Name() + "." + *contentProperty;
    if (auto value = Evaluate(text ? text : owner, {}, &object, property, propertyName, content))
        At(owner, {}, propertyName, [&] { SetProperty(object, property, std::move(*value), propertyName); });
}

// Looks for the meaning of "Owner.Name" in a fixed order: a collection attached by another type, a
// property of the object's own type or of one it extends, then an attached property. The checks
// after these only choose the fitting message.
void Session::PropertyElement(pugi::xml_node node, const MarkupObject& owner) {
    const std::string_view local = Split(node.name()).Local;
    const auto dot = local.rfind('.');
    const std::string ownerName(local.substr(0, dot));
    const std::string name(local.substr(dot + 1));
    if (!node.attributes().empty()) Fail(node, "a property element takes no attributes", node.first_attribute());
    // Collections and properties that another type attaches ("VisualStateManager.VisualStateGroups").
    if (const auto* collection = TypeRegistry::FindAttachedCollection(local)) {
        for (auto child : ElementChildren(node)) {
            const auto item = Build(child, nullptr);
            At(child, {}, std::string(local), [&] { (*collection)(owner, item); });
        }
        return;
    }
    const TypeInfo* ownerType = TypeRegistry::Find(ownerName);
    if (ownerType && owner.Type() && owner.Type()->Extends(*ownerType)) {
        // Fills the dictionary that the element already has, entry by entry, so each entry can use
        // the ones above it. An object that is no FrameworkElement goes on to the ordinary
        // property lookup.
        if (name == "Resources") {
            if (const auto element = owner.As<FrameworkElement>()) return FillResources(node, element->Resources());
        }
        const PropertyRef property = ownerType->FindProperty(name);
        if (!property) Fail(node, ownerType->Name() + " has no property " + Quoted(name));
        return FillPropertyElement(node, owner, property, std::string(local));
    }
    // The property has to be registered as attached. Without this test, an ordinary property of an
    // unrelated type would be accepted on this object.
    if (const auto* attached = DependencyProperty::Find(ownerName, name); attached && attached->IsAttached())
        return FillPropertyElement(node, owner, {attached, nullptr}, std::string(local));
    if (!ownerType) Fail(node, "unknown type " + Quoted(ownerName) + " in " + Quoted(local));
    Fail(node, owner.TypeName() + " has no property " + Quoted(local));
}

// A collection takes each child as an item; another property takes one element or, without one,
// text evaluated like an attribute. An empty property element leaves the property as it is.
void Session::FillPropertyElement(pugi::xml_node node, const MarkupObject& owner, PropertyRef property,
                                  const std::string& propertyName) {
    const auto children = ElementChildren(node);
    if (property.Member && property.Member->Add) {
        for (auto child : children) {
            if (Split(child.name()).Local == "Setter") {
                DeferStateSetter(child, owner, property.Member);
                continue;
            }
            const auto item = Build(child, nullptr);
            At(child, {}, propertyName, [&] { property.Member->Add(owner, item); });
        }
        return;
    }
    if (children.size() > 1) Fail(children[1], propertyName + " takes one element");
    if (children.size() == 1) {
        const auto item = Build(children[0], nullptr);
        auto value = TypeRegistry::Coerce(item, property.ValueType());
        if (!value)
            Fail(children[0], propertyName + " takes " + ValueConverter::TypeName(property.ValueType()) + ", not " +
                                  item.TypeName());
        At(children[0], {}, propertyName, [&] { SetProperty(owner, property, std::move(*value), propertyName); });
        return;
    }
    const std::string text = TextOf(node);
    if (text.empty()) return;
    if (auto value = Evaluate(node, {}, &owner, property, propertyName, text))
        At(node, {}, propertyName, [&] { SetProperty(owner, property, std::move(*value), propertyName); });
}

// Allows an explicit ResourceDictionary inside Resources. If it is the one child and has no x:Key,
// its entries go straight into the element's dictionary; with a key it is an ordinary entry that
// happens to be a dictionary.
void Session::FillResources(pugi::xml_node node, ResourceDictionary& dictionary) {
    const auto children = ElementChildren(node);
    if (children.size() == 1 && Split(children[0].name()).Local == "ResourceDictionary" &&
        !children[0].attribute("x:Key"))
        return FillDictionary(children[0], dictionary, true);
    FillDictionary(node, dictionary, false);
}

// Adds the node's entries to a dictionary that already exists. isDictionaryElement says whether
// the node is a ResourceDictionary, whose attributes are read, or the Resources property element,
// whose attributes PropertyElement has already refused.
void Session::FillDictionary(pugi::xml_node node, ResourceDictionary& dictionary, bool isDictionaryElement) {
    if (isDictionaryElement) {
        for (auto attribute : node.attributes()) {
            const auto [prefix, local] = Split(attribute.name());
            if (prefix == "xmlns" || (prefix.empty() && local == "xmlns") || prefix == "mc" ||
                source_->IsIgnorable(prefix) || (prefix == "x" && (local == "Key" || local == "Class")))
                continue;
            if (!(prefix.empty() && local == "Source"))
                Fail(node, "ResourceDictionary has no property " + Quoted(attribute.name()), attribute);
            const auto merged = At(node, attribute, "Source", [&] {
                return MarkupLoader::Load(attribute.value(), bindings_).Require<ResourceDictionary>("Source");
            });
            dictionary.MergedDictionaries().push_back(merged);
        }
    }
    // Holds the keys written in this one element. The same key in a merged or theme dictionary
    // does not count as a duplicate.
    std::set<std::string, std::less<>> keys;
    for (auto child : ElementChildren(node)) {
        const std::string_view local = Split(child.name()).Local;
        if (local == "ResourceDictionary.ThemeDictionaries" || local == "ResourceDictionary.MergedDictionaries") {
            const bool themes = local == "ResourceDictionary.ThemeDictionaries";
            for (auto entry : ElementChildren(child)) {
                if (Split(entry.name()).Local != "ResourceDictionary")
                    Fail(entry, Quoted(local) + " holds ResourceDictionary elements");
                const std::string key = entry.attribute("x:Key").value();
                if (themes && key.empty()) Fail(entry, "a theme dictionary needs an x:Key (Light, Dark or Default)");
                auto nested = std::make_shared<ResourceDictionary>();
                {
                    const MarkupObject object(nested, TypeRegistry::Find("ResourceDictionary"));
                    // The nested dictionary has a frame while it is filled, so its entries find
                    // each other first and then what lies around them. It joins the outer
                    // dictionary afterwards, complete.
                    FrameGuard frame(*this, {&object, nested.get(), nested});
                    FillDictionary(entry, *nested, true);
                }
                if (themes) {
                    dictionary.ThemeDictionaries()[key] = std::move(nested);
                } else {
                    dictionary.MergedDictionaries().push_back(std::move(nested));
                }
            }
            continue;
        }
        if (local.find('.') != std::string_view::npos)
            Fail(child, "ResourceDictionary has no property " + Quoted(local));
        std::string key;
        const auto object = Build(child, &key);
        if (key.empty()) {
            // A Style without x:Key is filed under the type it targets: one with
            // TargetType="Button" gets the key "Button". With neither, the key stays empty and the
            // entry fails below.
            if (const auto style = object.As<Style>()) key = style->TargetType;
        }
        if (key.empty()) Fail(child, "a resource needs an x:Key");
        if (!keys.insert(key).second)
            Fail(child, "the resource key " + Quoted(key) + " is used twice in one dictionary");
        dictionary.Insert(key, TypeRegistry::AsResource(object));
    }
}

// allowed lists the plain attributes that the caller reads itself, such as TargetType and BasedOn
// for a Style; here they are merely let through.
void Session::OnlyKeyAndName(pugi::xml_node node, std::string* key, const MarkupObject& object,
                             std::initializer_list<std::string_view> allowed) {
    for (auto attribute : node.attributes()) {
        const auto [prefix, local] = Split(attribute.name());
        if (prefix == "xmlns" || (prefix.empty() && local == "xmlns") || prefix == "xml" || prefix == "mc" ||
            source_->IsIgnorable(prefix))
            continue;
        if (prefix == "x" && local == "Key") {
            if (!key) Fail(node, "x:Key belongs only on the entries of a resource dictionary", attribute);
            *key = attribute.value();
        } else if ((prefix == "x" || prefix.empty()) && local == "Name") {
            RegisterName(node, attribute, object);
        } else if (prefix == "x" && (local == "DataType" || local == "Class")) {
            // Said for the author's tools; the loader needs neither.
        } else if (!prefix.empty() || std::find(allowed.begin(), allowed.end(), local) == allowed.end()) {
            Fail(node, std::string(Split(node.name()).Local) + " has no property " + Quoted(attribute.name()),
                 attribute);
        }
    }
}

// Reads an element whose text is its value, such as an x:Double or a Color. The text is trimmed
// unless the element has xml:space="preserve".
MarkupObject Session::BuildValue(pugi::xml_node node, std::type_index type, std::string* key) {
    // The value does not exist before its text is read, so an x:Name claims its name with an empty
    // object.
    MarkupObject placeholder;
    OnlyKeyAndName(node, key, placeholder, {});
    const std::string text = TextOf(node);
    auto value =
        At(node, {}, std::string(Split(node.name()).Local), [&] { return ValueConverter::Convert(type, text); });
    return MarkupObject(value ? std::move(*value) : Value(), nullptr);
}

// TargetType is read before the setters because their short property names are looked up on it.
// Setters may stand directly in the Style or inside Style.Setters, and both forms are handled
// alike.
MarkupObject Session::BuildStyle(pugi::xml_node node, std::string* key) {
    auto style = std::make_shared<Style>();
    const MarkupObject object(style, TypeRegistry::Find("Style"));
    OnlyKeyAndName(node, key, object, {"TargetType", "BasedOn"});
    const TypeInfo* targetType = nullptr;
    if (const auto attribute = node.attribute("TargetType")) {
        const auto name = Split(Trim(attribute.value())).Local;
        targetType = TypeRegistry::Find(name);
        if (!targetType) Fail(node, "unknown TargetType " + Quoted(name), attribute);
        style->TargetType = targetType->Name();
    }
    if (const auto attribute = node.attribute("BasedOn")) {
        // Evaluate wants a property to learn the type it should produce. This one stands in for
        // BasedOn and carries nothing but that type, which makes a resource of another type fail
        // with the usual message.
        static const auto& basedOn = [] {
            MemberInfo member;
            member.ValueType = typeid(std::shared_ptr<Style>);
            return member;
        }();
        if (auto value = Evaluate(node, attribute, nullptr, {nullptr, &basedOn}, "Style.BasedOn", attribute.value()))
            style->BasedOn = std::any_cast<std::shared_ptr<Style>>(*value);
    }
    for (auto child : ElementChildren(node)) {
        const auto local = Split(child.name()).Local;
        if (local == "Setter") {
            BuildStyleSetter(child, *style, targetType);
        } else if (local == "Style.Setters") {
            for (auto setter : ElementChildren(child)) {
                if (Split(setter.name()).Local != "Setter") Fail(setter, "Style.Setters holds Setter elements");
                BuildStyleSetter(setter, *style, targetType);
            }
        } else {
            Fail(child, "a Style holds Setter elements, not " + Quoted(local));
        }
    }
    return object;
}

// Reads one Setter into the style. A dotted Property such as "Grid.Row" names its own owner, so it
// works even in a Style without a TargetType; a short name needs one.
void Session::BuildStyleSetter(pugi::xml_node node, Style& style, const TypeInfo* targetType) {
    for (auto attribute : node.attributes()) {
        const std::string_view name = attribute.name();
        if (name != "Property" && name != "Value")
            Fail(node, "a Style's Setter has no property " + Quoted(name), attribute);
    }
    const auto propertyAttribute = node.attribute("Property");
    if (!propertyAttribute) Fail(node, "a Setter needs a Property");
    const std::string_view propertyText = Trim(propertyAttribute.value());
    PropertyRef property;
    if (propertyText.find('.') != std::string_view::npos) {
        property = ResolveAttached(node, propertyAttribute, propertyText);
    } else {
        if (!targetType) Fail(node, "a Style's Setter needs the Style's TargetType", propertyAttribute);
        property = targetType->FindProperty(propertyText);
        if (!property) Fail(node, targetType->Name() + " has no property " + Quoted(propertyText), propertyAttribute);
    }
    // A Setter refers to its property as a DependencyProperty, so a plain member has nothing to
    // put there.
    if (!property.Dependency)
        Fail(node, Quoted(propertyText) + " is not a dependency property; a Style cannot set it", propertyAttribute);
    const std::string propertyName = std::string(propertyText);
    Setter setter{property.Dependency, {}};
    const auto valueAttribute = node.attribute("Value");
    const auto children = ElementChildren(node);
    if (valueAttribute) {
        if (!children.empty()) Fail(children[0], "the Setter already has a Value");
        // The value is worked out once, when the style is built. There is no target element at
        // this point, so {Binding} and {TemplateBinding} fail here.
        auto value = Evaluate(node, valueAttribute, nullptr, property, propertyName, valueAttribute.value());
        setter.Value = value ? std::move(*value) : Value();
    } else {
        if (children.size() != 1 || Split(children[0].name()).Local != "Setter.Value")
            Fail(node, "a Setter needs a Value attribute or one <Setter.Value> element");
        const auto parts = ElementChildren(children[0]);
        if (parts.size() > 1) Fail(parts[1], "Setter.Value takes one element");
        // Without an element inside, the text of Setter.Value is treated like the Value attribute,
        // and an empty text is converted as well.
        if (parts.empty()) {
            auto value = Evaluate(children[0], {}, nullptr, property, propertyName, TextOf(children[0]));
            setter.Value = value ? std::move(*value) : Value();
        } else {
            const auto item = Build(parts[0], nullptr);
            auto value = TypeRegistry::Coerce(item, property.ValueType());
            if (!value)
                Fail(parts[0], propertyName + " takes " + ValueConverter::TypeName(property.ValueType()) + ", not " +
                                   item.TypeName());
            setter.Value = std::move(*value);
        }
    }
    style.Setters.push_back(std::move(setter));
}

// Records what surrounds a template so that later builds resolve resources as its definition
// would. The frames are read from back to front to list the innermost first; for a template inside
// a Grid inside a Page that is the Grid, then the Page. The entries of an enclosing template
// follow, since they lie further out.
std::shared_ptr<TemplateDefinition> Session::DefineTemplate(pugi::xml_node node) {
    OuterScope scope;
    for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame) {
        if (frame->Dictionary) {
            scope.Entries.push_back({{}, frame->SharedDictionary});
        } else if (auto element = frame->Object->As<FrameworkElement>()) {
            scope.Entries.push_back({element, {}});
        }
    }
    scope.Entries.insert(scope.Entries.end(), outer_.Entries.begin(), outer_.Entries.end());
    scope.Root = outer_.Root;
    // An enclosing template's root is preferred; otherwise it is the outermost object of this
    // build, if that is a FrameworkElement. Ancestors are later searched from there.
    if (scope.Root.expired() && !frames_.empty()) scope.Root = frames_.front().Object->As<FrameworkElement>();
    scope.Theme = CurrentTheme();
    return std::make_shared<TemplateDefinition>(source_, node, SharedBindings(), std::move(scope));
}

MarkupObject Session::BuildDataTemplate(pugi::xml_node node, std::string* key) {
    MarkupObject placeholder;
    OnlyKeyAndName(node, key, placeholder, {});
    const auto children = ElementChildren(node);
    if (children.size() != 1) Fail(node, "a DataTemplate holds exactly one element");
    const auto definition = DefineTemplate(children[0]);
    // Built once now, so that its faults surface with the page rather than at its first use.
    definition->BuildElement(nullptr, nullptr);
    if (!hooks_.MakeDataTemplate) Fail(node, "data templates are not available in this build");
    // The factory shares ownership of the definition, and through it of the parsed tree and the
    // bindings, so it still works after this Session is gone.
    return At(node, {}, "DataTemplate", [&] {
        return hooks_.MakeDataTemplate([definition] { return definition->BuildElement(nullptr, nullptr); });
    });
}

// Its TargetType is checked to be a known type and not used further. The content is one element,
// whose subtree is built again for each control.
MarkupObject Session::BuildControlTemplate(pugi::xml_node node, std::string* key) {
    MarkupObject placeholder;
    OnlyKeyAndName(node, key, placeholder, {"TargetType"});
    if (const auto attribute = node.attribute("TargetType");
        attribute && !TypeRegistry::Find(Split(attribute.value()).Local))
        Fail(node, "unknown TargetType " + Quoted(attribute.value()), attribute);
    const auto children = ElementChildren(node);
    if (children.size() != 1) Fail(node, "a ControlTemplate holds exactly one element");
    const auto definition = DefineTemplate(children[0]);
    // A trial build, so that faults appear on loading. It has no owner, so a {TemplateBinding}
    // stops before its source property is looked up; a wrong name there shows when the template is
    // first applied.
    definition->BuildElement(nullptr, nullptr);
    auto controlTemplate =
        std::make_shared<ControlTemplate>([definition](Control& owner, std::map<std::string, ElementPtr>& parts) {
            return definition->BuildElement(&owner, &parts);
        });
    return MarkupObject(std::move(controlTemplate), TypeRegistry::Find("ControlTemplate"));
}

// Builds a dictionary that is an object of its own: a file's root or a keyed entry. Its x:Key is
// taken here, because FillDictionary passes over that attribute.
MarkupObject Session::BuildDictionary(pugi::xml_node node, std::string* key) {
    auto dictionary = std::make_shared<ResourceDictionary>();
    const MarkupObject object(dictionary, TypeRegistry::Find("ResourceDictionary"));
    if (const auto attribute = node.attribute("x:Key")) {
        if (!key) Fail(node, "x:Key belongs only on the entries of a resource dictionary", attribute);
        *key = attribute.value();
    }
    FrameGuard frame(*this, {&object, dictionary.get(), dictionary});
    FillDictionary(node, *dictionary, true);
    return object;
}

// Checks the attributes now but leaves Target and Value for Finish, since the Target may name an
// element that comes later in the markup.
void Session::DeferStateSetter(pugi::xml_node node, const MarkupObject& state, const MemberInfo* collection) {
    PendingStateSetter pending{state, collection, node, {}};
    for (auto attribute : node.attributes()) {
        const auto [prefix, local] = Split(attribute.name());
        if ((prefix == "x" || prefix.empty()) && local == "Name") {
            pending.Name = Trim(attribute.value());
            // Claims the name with an empty object, so a duplicate is found at once.
            // ResolveStateSetter puts the setter in later.
            RegisterName(node, attribute, MarkupObject());
        } else if (!prefix.empty() || (local != "Target" && local != "Value")) {
            Fail(node, "a visual state's Setter has no property " + Quoted(attribute.name()), attribute);
        }
    }
    if (!node.attribute("Target")) Fail(node, "a visual state's Setter needs a Target (\"Name.Property\")");
    pendingSetters_.push_back(std::move(pending));
}

// Cuts the Target at its first dot. "Panel.Width" is the Width of the object named Panel; in
// "Panel.(Grid.Row)" the rest is "(Grid.Row)", whose parentheses mark an attached property and are
// removed before ResolveAttached. A Target without a dot, or with nothing before it, fails.
void Session::ResolveStateSetter(const PendingStateSetter& pending) {
    const auto node = pending.Node;
    const auto targetAttribute = node.attribute("Target");
    const std::string_view targetText = Trim(targetAttribute.value());
    const auto dot = targetText.find('.');
    if (dot == std::string_view::npos || dot == 0)
        Fail(node, "the Target " + Quoted(targetText) + " is not \"Name.Property\"", targetAttribute);
    const std::string targetName(targetText.substr(0, dot));
    std::string_view propertyText = targetText.substr(dot + 1);
    const auto found = names_.find(targetName);
    // A name that has no object, such as that of a setter not resolved yet, cannot be a target
    // either.
    if (found == names_.end() || !found->second.Object)
        Fail(node, "the Target " + Quoted(targetName) + " is not a name in this markup", targetAttribute);
    const MarkupObject& target = found->second.Object;
    PropertyRef property;
    if (propertyText.size() > 2 && propertyText.front() == '(' && propertyText.back() == ')') {
        propertyText = propertyText.substr(1, propertyText.size() - 2);
        property = ResolveAttached(node, targetAttribute, propertyText);
    } else if (target.Type()) {
        property = target.Type()->FindProperty(propertyText);
    }
    if (!property) Fail(node, target.TypeName() + " has no property " + Quoted(propertyText), targetAttribute);
    if (!property.Dependency)
        Fail(node, Quoted(propertyText) + " is not a dependency property; a visual state cannot set it",
             targetAttribute);
    const std::string propertyName = targetName + "." + std::string(propertyText);
    Value value;
    const auto children = ElementChildren(node);
    if (const auto valueAttribute = node.attribute("Value")) {
        auto evaluated = Evaluate(node, valueAttribute, nullptr, property, propertyName, valueAttribute.value());
        if (evaluated) value = std::move(*evaluated);
    } else if (children.size() == 1 && Split(children[0].name()).Local == "Setter.Value") {
        const auto parts = ElementChildren(children[0]);
        if (parts.empty()) {
            if (auto evaluated = Evaluate(children[0], {}, nullptr, property, propertyName, TextOf(children[0])))
                value = std::move(*evaluated);
        } else {
            const auto item = Build(parts[0], nullptr);
            auto coerced = TypeRegistry::Coerce(item, property.ValueType());
            if (!coerced)
                Fail(parts[0], propertyName + " takes " + ValueConverter::TypeName(property.ValueType()) + ", not " +
                                   item.TypeName());
            value = std::move(*coerced);
        }
    } else {
        Fail(node, "a Setter needs a Value attribute or one <Setter.Value> element");
    }
    if (!hooks_.MakeStateSetter) Fail(node, "visual states are not available in this build");
    const auto setter = At(node, {}, "Setter", [&] {
        return hooks_.MakeStateSetter(target, targetName, *property.Dependency, std::move(value));
    });
    At(node, {}, "VisualState.Setters", [&] { pending.Collection->Add(pending.State, setter); });
    // Completes the entry that DeferStateSetter made, so that a page field of this name receives
    // the setter.
    if (!pending.Name.empty()) names_[pending.Name].Object = setter;
}

void Session::Finish(bool assignFields, pugi::xml_node root) {
    // Comes before the fields are assigned, because resolving supplies the objects of named
    // setters.
    for (const auto& pending : pendingSetters_) ResolveStateSetter(pending);
    pendingSetters_.clear();
    if (!assignFields) return;
    // A page field without a matching name fails the load instead of staying unset. The reverse is
    // allowed: names for which the page has no field are passed over in the loop below.
    for (const auto& [name, setter] : bindings_.Fields())
        if (!names_.contains(name))
            Fail(root, "the page has a field " + Quoted(name) + ", but the markup names no element so");
    for (const auto& [name, named] : names_) {
        if (const auto* setter = bindings_.FindField(name))
            At(named.Node, {}, "", [&, &named = named] { (*setter)(named.Object); });
    }
}

// The innermost element that asks for a theme decides: inside a Grid that requests Dark on a Light
// page, it is Dark. If none asks, the actual theme of the outermost object counts, and after that
// the theme recorded around a template's definition, which is "Default" for a plain load.
std::string Session::CurrentTheme() const {
    for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame) {
        if (const auto element = frame->Object->As<FrameworkElement>()) {
            if (const auto theme = element->RequestedTheme(); theme != ElementTheme::Default) return ThemeName(theme);
        }
    }
    if (!frames_.empty()) {
        if (const auto element = frames_.front().Object->As<FrameworkElement>()) {
            if (const auto theme = element->ActualTheme(); theme != ElementTheme::Default) return ThemeName(theme);
        }
    }
    return outer_.Theme;
}

// Searches from the inside out and stops at the first hit, so an inner resource hides an outer one
// of the same key: first the objects in progress, then what surrounded the template's definition,
// then the ancestors of the root, then the application.
std::optional<Value> Session::FindResource(std::string_view key, const std::string& theme) const {
    for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame) {
        if (frame->Dictionary) {
            if (auto value = frame->Dictionary->Lookup(key, theme)) return value;
        } else if (const auto element = frame->Object->As<FrameworkElement>(); element && element->HasResources()) {
            if (auto value = element->Resources().Lookup(key, theme)) return value;
        }
    }
    for (const auto& entry : outer_.Entries) {
        if (const auto element = entry.Element.lock(); element && element->HasResources()) {
            if (auto value = element->Resources().Lookup(key, theme)) return value;
        } else if (const auto dictionary = entry.Dictionary.lock()) {
            if (auto value = dictionary->Lookup(key, theme)) return value;
        }
    }
    // Beyond the markup: the ancestors of the root element, then the application.
    std::shared_ptr<FrameworkElement> root = outer_.Root.lock();
    // A plain load has no outer root, so its own outermost object takes that place.
    if (!root && !frames_.empty()) root = frames_.front().Object->As<FrameworkElement>();
    if (root) {
        // When the hook is set, it takes over the whole search beyond the markup's root. Otherwise
        // the parents are walked here, starting above the root, since the root itself was covered
        // by the steps before.
        if (hooks_.FindResource) {
            if (auto value = hooks_.FindResource(*root, key, theme)) return value;
        } else {
            for (auto parent = root->Parent(); parent; parent = parent->Parent()) {
                if (auto* element = dynamic_cast<FrameworkElement*>(parent.get()); element && element->HasResources())
                    if (auto value = element->Resources().Lookup(key, theme)) return value;
            }
        }
    }
    if (hooks_.FindApplicationResource) return hooks_.FindApplicationResource(key, theme);
    return std::nullopt;
}

// Each entry point calls this before it creates a Session, which needs both the types and the
// hooks. Loads that begin at the same time wait until the registration is complete; if it throws,
// the next call tries again.
void EnsureKnownTypes() {
    static std::once_flag once;
    std::call_once(once, [] { RegisterKnownTypes(); });
}

}  // namespace

std::string MarkupLoader::ResolvePath(std::string_view path) {
    for (const std::string_view scheme : {"ms-appx:///", "ms-appx://brivel.browser/"}) {
        if (path.starts_with(scheme)) {
            std::string relative = core::Uri::UnescapeComponent(path.substr(scheme.size()));
            if (const auto end = relative.find_first_of("?#"); end != std::string::npos) relative.erase(end);
            return app::PackageInstalledPath() + "/" + relative;
        }
    }
    return std::string(path);
}

// Replaces the whole set, so a hook left empty becomes unavailable. Markup that needs a binding, a
// data template or a state setter then fails with a message, while the resource lookup falls back
// or ends without a result.
void MarkupLoader::SetHooks(MarkupHooks hooks) {
    std::unique_lock lock(hooksMutex);
    TheHooks() = std::move(hooks);
}

const MarkupHooks& MarkupLoader::Hooks() {
    std::shared_lock lock(hooksMutex);
    return TheHooks();
}

namespace {

// Applies the markup to an object that already exists. The root element is not created; its name
// says which type the object must have, and its attributes and children are then set on that
// object.
void LoadOnto(const std::shared_ptr<const Source>& source, const std::shared_ptr<DependencyObject>& root,
              const PageBindings& bindings) {
    const auto node = source->Document.document_element();
    // The place is worked out beforehand, because the checks up to the Session have no other means
    // to report one.
    const auto [line, column] = source->Position(node.offset_debug());
    if (!root) throw MarkupError(source->File, line, column, "there is no page to load the markup onto");
    const auto local = Split(node.name()).Local;
    const TypeInfo* type = TypeRegistry::Find(local);
    if (!type) throw MarkupError(source->File, line, column, "unknown element type " + Quoted(local));
    // The result is empty when the page is not of the type that the root element names.
    const MarkupObject object = type->Wrap(root);
    if (!object)
        throw MarkupError(
            source->File, line, column,
            "the markup describes a " + type->Name() + ", but the page is a " + std::string(root->TypeName()));
    // No shared bindings and no outer scope: this is the outermost build. The shared copy is made
    // if the markup defines a template.
    Session session(source, bindings, nullptr, {}, nullptr);
    session.BuildOnto(node, object);
    session.Finish(true, node);
}

// The counterpart for markup that creates its own root, which may then also be a style, a template
// or a dictionary.
MarkupObject LoadNew(const std::shared_ptr<const Source>& source, const PageBindings& bindings) {
    const auto node = source->Document.document_element();
    Session session(source, bindings, nullptr, {}, nullptr);
    auto object = session.Build(node, nullptr);
    session.Finish(true, node);
    return object;
}

}  // namespace

void MarkupLoader::LoadPage(const std::shared_ptr<DependencyObject>& root, std::string_view path,
                            const PageBindings& bindings) {
    EnsureKnownTypes();
    LoadOnto(ReadSource(path), root, bindings);
}

// The text is the markup itself and no file is opened; fileName serves as the name shown in
// failures.
void MarkupLoader::LoadPageFromText(const std::shared_ptr<DependencyObject>& root, std::string_view text,
                                    std::string_view fileName, const PageBindings& bindings) {
    EnsureKnownTypes();
    LoadOnto(Parse(std::string(text), std::string(fileName)), root, bindings);
}

// The returned object does not depend on the parsed tree, except through templates, and those hold
// their own share of it.
MarkupObject MarkupLoader::Load(std::string_view path, const PageBindings& bindings) {
    EnsureKnownTypes();
    return LoadNew(ReadSource(path), bindings);
}

MarkupObject MarkupLoader::LoadFromText(std::string_view text, std::string_view fileName,
                                        const PageBindings& bindings) {
    EnsureKnownTypes();
    return LoadNew(Parse(std::string(text), std::string(fileName)), bindings);
}

}  // namespace platform::ui::markup
