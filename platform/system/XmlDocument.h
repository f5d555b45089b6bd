#pragma once
// An XML document as toast content travels in: loaded from text and written back as text.
#include <memory>
#include <string>
#include <string_view>

namespace platform::system {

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

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::system
