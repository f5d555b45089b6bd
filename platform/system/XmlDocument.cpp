#include "platform/system/XmlDocument.h"

#include <pugixml.hpp>

#include <sstream>
#include <utility>

#include "platform/core/Errors.h"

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
            default: Malformed("text outside the root element");
        }
    }
    if (elements != 1) Malformed(elements == 0 ? "no root element" : "more than one root element");
}

}  // namespace

// A moved-from document has no Impl and reads as empty.
XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
XmlDocument::~XmlDocument() = default;

XmlDocument::XmlDocument(const XmlDocument& other) : impl_(std::make_unique<Impl>()) {
    if (other.impl_) impl_->document.reset(other.impl_->document);
}

XmlDocument& XmlDocument::operator=(const XmlDocument& other) {
    if (this != &other) *this = XmlDocument(other);
    return *this;
}

XmlDocument::XmlDocument(XmlDocument&& other) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept = default;

void XmlDocument::LoadXml(std::string_view xml) {
    auto loaded = std::make_unique<Impl>();
    const pugi::xml_parse_result result = loaded->document.load_buffer(
        xml.data(), xml.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8);
    if (!result) Malformed(std::string(result.description()) + " at offset " + std::to_string(result.offset));
    CheckSingleRoot(loaded->document);
    impl_ = std::move(loaded);
}

std::string XmlDocument::GetXml() const {
    if (!impl_) return {};
    std::ostringstream out;
    impl_->document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

}  // namespace platform::system
