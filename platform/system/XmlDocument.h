#pragma once
// An XML document as toast and badge content travels in: loaded from text, read and changed
// through nodes, and written back as text.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pugi {
struct xml_node_struct;
struct xml_attribute_struct;
}  // namespace pugi

namespace platform::system {

enum class NodeType {
    Invalid = 0,
    ElementNode = 1,
    AttributeNode = 2,
    TextNode = 3,
    DataSectionNode = 4,
    ProcessingInstructionNode = 7,
    CommentNode = 8,
    DocumentNode = 9,
    DocumentTypeNode = 10,
};

class XmlElement;

// A node of a document. It keeps the document it came from alive, so it stays usable after the
// document object is gone or has loaded other text (it then no longer belongs to that object).
class XmlNode {
public:
    system::NodeType NodeType() const;
    // The tag of an element, the name of an attribute, "#text" for text.
    std::string NodeName() const;
    // The text of the node and of everything below it.
    std::string InnerText() const;
    // The node as an element; none for an attribute, a text or any other kind.
    std::optional<XmlElement> AsElement() const;

private:
    friend class XmlDocument;
    friend class XmlElement;
    XmlNode(std::shared_ptr<void> document, pugi::xml_node_struct* node, pugi::xml_attribute_struct* attribute)
        : document_(std::move(document)), node_(node), attribute_(attribute) {}

    std::shared_ptr<void> document_;
    pugi::xml_node_struct* node_;
    pugi::xml_attribute_struct* attribute_;  // set for an attribute node
};

class XmlElement {
public:
    std::string TagName() const;
    // The empty text when the element has no such attribute.
    std::string GetAttribute(std::string_view name) const;
    // Adds the attribute or replaces its value. Throws HResultError(E_InvalidArg) for a name
    // that is not an XML name and for a value that XML cannot hold (invalid UTF-8, control
    // characters other than tab, line feed and carriage return).
    void SetAttribute(std::string_view name, std::string_view value);
    XmlNode AsNode() const { return XmlNode(document_, node_, nullptr); }

private:
    friend class XmlNode;
    friend class XmlDocument;
    XmlElement(std::shared_ptr<void> document, pugi::xml_node_struct* node)
        : document_(std::move(document)), node_(node) {}

    std::shared_ptr<void> document_;
    pugi::xml_node_struct* node_;
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument& other);
    XmlDocument& operator=(const XmlDocument& other);
    XmlDocument(XmlDocument&& other) noexcept;
    XmlDocument& operator=(XmlDocument&& other) noexcept;

    // Replaces the document. Throws HResultError(E_InvalidArg) on malformed XML and then keeps
    // the document it had.
    void LoadXml(std::string_view xml);
    // The document as text, without an XML declaration; empty for an empty document.
    std::string GetXml() const;

    // The root element; none for an empty document.
    std::optional<XmlElement> DocumentElement() const;
    // The first node the XPath expression selects, in document order; none when it selects
    // nothing. Throws HResultError(E_InvalidArg) for an expression that is not XPath 1.0 or that
    // does not select nodes.
    std::optional<XmlNode> SelectSingleNode(std::string_view xpath) const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace platform::system
