/*
 * Wraps a pugixml tree behind handles that hide the parser's types. Loading builds a separate
 * tree, which replaces the current one only after it has parsed and passed the root check. Nodes
 * and elements hold raw pointers into a tree together with shared ownership of it, so those
 * pointers outlive the document object. Parse, name, value and XPath errors leave as HResultError
 * with E_InvalidArg.
 */
#include "platform/system/XmlDocument.h"

#include <pugixml.hpp>

#include <exception>
#include <sstream>
#include <utility>

#include "platform/core/Errors.h"
#include "platform/core/Text.h"

namespace platform::system {

struct XmlDocument::Impl {
    pugi::xml_document document;
};

namespace {

[[noreturn]] void Malformed(const std::string& why) {
    throw core::HResultError(core::E_InvalidArg, "malformed XML: " + why);
}

// Read as a fragment so that text beside the root shows up instead of being skipped; a document
// has exactly one root element and nothing but markup beside it.
void CheckSingleRoot(const pugi::xml_document& document) {
    std::size_t elements = 0;
    for (const pugi::xml_node node : document.children()) {
        switch (node.type()) {
            case pugi::node_element: ++elements; break;
            case pugi::node_comment:
            case pugi::node_pi:
            case pugi::node_declaration:
            case pugi::node_doctype: break;
            // A comment followed by one element counts 1 and passes, and two sibling elements
            // count 2 and fail below. Text beside the root fails here at once.
            default: Malformed("text outside the root element");
        }
    }
    if (elements != 1) Malformed(elements == 0 ? "no root element" : "more than one root element");
}

bool IsNameStart(unsigned char c) {
    // Bytes from 0x80 up belong to multi-byte UTF-8 sequences and pass one by one; CheckName tests
    // the encoding as a whole. The parameter must be unsigned, since a signed char would be
    // negative for them.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool IsNameChar(unsigned char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Non-ASCII letters are taken as the XML name rules allow most of them; what matters here is that
// nothing can end the attribute or the tag once written.
void CheckName(std::string_view name) {
    // The empty test comes first because front() on an empty view is undefined. "a-1" passes; "1a"
    // fails on its first character.
    bool valid = !name.empty() && IsNameStart(static_cast<unsigned char>(name.front())) && core::IsValidUtf8(name);
    for (char c : name) valid = valid && IsNameChar(static_cast<unsigned char>(c));
    if (!valid) throw core::HResultError(core::E_InvalidArg, "not an XML name: " + core::SanitizeUtf8(name));
}

void CheckValue(std::string_view value) {
    if (!core::IsValidUtf8(value)) throw core::HResultError(core::E_InvalidArg, "the value is not valid UTF-8");
    for (char c : value) {
        const auto u = static_cast<unsigned char>(c);
        // A zero byte is refused here too. SetAttribute hands the value on as a C string, which
        // would end at that byte.
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0x7F)
            throw core::HResultError(core::E_InvalidArg, "the value holds a control character XML cannot carry");
    }
}

system::NodeType TypeOf(pugi::xml_node_type type) {
    switch (type) {
        case pugi::node_element: return NodeType::ElementNode;
        case pugi::node_pcdata: return NodeType::TextNode;
        case pugi::node_cdata: return NodeType::DataSectionNode;
        case pugi::node_pi: return NodeType::ProcessingInstructionNode;
        case pugi::node_comment: return NodeType::CommentNode;
        case pugi::node_document: return NodeType::DocumentNode;
        case pugi::node_doctype: return NodeType::DocumentTypeNode;
        // An XML declaration and a null node both end up here.
        default: return NodeType::Invalid;
    }
}

}  // namespace

system::NodeType XmlNode::NodeType() const {
    // Tested first because node_ of an attribute node is the element that owns it; asking the node
    // would answer ElementNode.
    if (attribute_) return NodeType::AttributeNode;
    return TypeOf(pugi::xml_node(node_).type());
}

std::string XmlNode::NodeName() const {
    if (attribute_) return pugi::xml_attribute(attribute_).name();
    const pugi::xml_node node(node_);
    switch (node.type()) {
        case pugi::node_pcdata: return "#text";
        case pugi::node_cdata: return "#cdata-section";
        case pugi::node_comment: return "#comment";
        case pugi::node_document: return "#document";
        default: return node.name();
    }
}

std::string XmlNode::InnerText() const {
    if (attribute_) return pugi::xml_attribute(attribute_).value();
    const pugi::xml_node node(node_);
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return node.value();
    std::string text;
    // text() selects text and CDATA but no comments, so an element holding "a", a comment and "b"
    // gives "ab".
    for (const pugi::xpath_node& descendant : node.select_nodes(".//text()")) text += descendant.node().value();
    return text;
}

std::optional<XmlElement> XmlNode::AsElement() const {
    if (attribute_ || pugi::xml_node(node_).type() != pugi::node_element) return std::nullopt;
    return XmlElement(document_, node_);
}

std::string XmlElement::TagName() const { return pugi::xml_node(node_).name(); }

std::string XmlElement::GetAttribute(std::string_view name) const {
    // The view need not end in a zero byte, so the lookup gets a copy that does. A missing
    // attribute gives a null handle whose value is "", so callers cannot tell it from an empty
    // one.
    return pugi::xml_node(node_).attribute(std::string(name).c_str()).value();
}

void XmlElement::SetAttribute(std::string_view name, std::string_view value) {
    // Both checks run before the element is touched, so a throw leaves it unchanged.
    CheckName(name);
    CheckValue(value);
    pugi::xml_node node(node_);
    const std::string key(name);
    pugi::xml_attribute attribute = node.attribute(key.c_str());
    if (!attribute) attribute = node.append_attribute(key.c_str());
    attribute.set_value(std::string(value).c_str());
}

// A moved-from document has no Impl and reads as empty.
XmlDocument::XmlDocument() : impl_(std::make_shared<Impl>()) {}
XmlDocument::~XmlDocument() = default;

XmlDocument::XmlDocument(const XmlDocument& other) : impl_(std::make_shared<Impl>()) {
    // Copies the whole tree. Handles taken from the other document keep pointing into its tree,
    // and a moved-from source leaves this one empty.
    if (other.impl_) impl_->document.reset(other.impl_->document);
}

XmlDocument& XmlDocument::operator=(const XmlDocument& other) {
    // The copy is complete before it is moved in, so a failure while copying keeps the old tree.
    // Without the self test the object would switch to a copy of its own tree and part from the
    // handles already given out.
    if (this != &other) *this = XmlDocument(other);
    return *this;
}

XmlDocument::XmlDocument(XmlDocument&& other) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept = default;

void XmlDocument::LoadXml(std::string_view xml) {
    // Parsed into a fresh Impl, so a failure leaves impl_ alone and older handles keep the tree
    // they point into. load_buffer works on its own copy of the text, so the view may end after
    // the call.
    auto loaded = std::make_shared<Impl>();
    const pugi::xml_parse_result result = loaded->document.load_buffer(
        xml.data(), xml.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8);
    if (!result) Malformed(std::string(result.description()) + " at offset " + std::to_string(result.offset));
    CheckSingleRoot(loaded->document);
    impl_ = std::move(loaded);
}

std::string XmlDocument::GetXml() const {
    if (!impl_) return {};
    std::ostringstream out;
    // Raw format adds no indentation or line breaks.
    impl_->document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

std::optional<XmlElement> XmlDocument::DocumentElement() const {
    if (!impl_) return std::nullopt;
    const pugi::xml_node root = impl_->document.document_element();
    if (!root) return std::nullopt;
    return XmlElement(impl_, root.internal_object());
}

std::optional<XmlNode> XmlDocument::SelectSingleNode(std::string_view xpath) const {
    const std::string expression(xpath);
    pugi::xpath_node found;
    try {
        const pugi::xpath_query query(expression.c_str());
        // pugixml reports a bad expression by throwing or, when built without exceptions, by a
        // query that tests false; both end in the same error code.
        if (!query) throw core::HResultError(core::E_InvalidArg, std::string("XPath: ") + query.result().description());
        // An expression such as count(//a) is valid but yields a number, so it is refused before
        // it is evaluated.
        if (query.return_type() != pugi::xpath_type_node_set)
            throw core::HResultError(core::E_InvalidArg, "XPath: the expression does not select nodes");
        // Tested after the expression, so a bad XPath throws even on a moved-from document.
        if (!impl_) return std::nullopt;
        found = query.evaluate_node_set(impl_->document).first();
    } catch (const core::HResultError&) {
        // Passed on as it is, so that the handler below cannot put a second "XPath: " before the
        // message.
        throw;
    } catch (const std::exception& e) {
        throw core::HResultError(core::E_InvalidArg, std::string("XPath: ") + e.what());
    }
    // For an attribute result node() is null and parent() is the owning element, which becomes
    // node_ of the handle.
    if (found.attribute())
        return XmlNode(impl_, found.parent().internal_object(), found.attribute().internal_object());
    if (found.node()) return XmlNode(impl_, found.node().internal_object(), nullptr);
    return std::nullopt;
}

}  // namespace platform::system
