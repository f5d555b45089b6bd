/*
 * Parses toast XML back into the types that ToastContent writes from. Only a missing toast root is
 * an error; below it, absent optional parts stay unset and unknown values take a default.
 */
#include "platform/system/ToastView.h"

#include <pugixml.hpp>

#include <cstring>

#include "platform/core/Errors.h"

namespace platform::system {

namespace {

// Keeps a missing attribute (nullopt) apart from an empty one (an empty string).
std::optional<std::string> OptionalAttribute(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) return std::nullopt;
    return std::string(attribute.value());
}

// Compares only the types that are not the default. A missing attribute reads as an empty string,
// matches neither and ends as Foreground, as does an unknown spelling.
ToastActivationType ReadActivationType(const pugi::xml_node& action) {
    for (auto type : {ToastActivationType::Background, ToastActivationType::Protocol})
        if (std::strcmp(action.attribute("activationType").value(), ToXmlValue(type)) == 0) return type;
    return ToastActivationType::Foreground;
}

}  // namespace

ToastView ToastView::Read(const XmlDocument& content) {
    pugi::xml_document document;
    const std::string xml = content.GetXml();
    document.load_buffer(xml.data(), xml.size());
    const pugi::xml_node toast = document.child("toast");
    // Text that yields no toast node, such as empty content, ends here too.
    if (!toast) throw core::HResultError(core::E_InvalidArg, "toast content needs a <toast> root element");

    ToastView view;
    view.Launch = OptionalAttribute(toast, "launch");
    // Any duration other than "long" counts as Short; only a missing attribute leaves Duration
    // unset.
    if (const auto duration = OptionalAttribute(toast, "duration"))
        view.Duration = *duration == ToXmlValue(ToastDuration::Long) ? ToastDuration::Long : ToastDuration::Short;

    for (const pugi::xml_node binding : toast.child("visual").children("binding")) {
        if (std::strcmp(binding.attribute("template").value(), "ToastGeneric") != 0) continue;
        for (const pugi::xml_node text : binding.children("text")) view.Texts.emplace_back(text.text().get());
        // Only the first generic binding counts; the texts of a second one would otherwise be
        // appended to its lines.
        break;
    }

    if (const pugi::xml_node audio = toast.child("audio")) {
        // Audio becomes set as soon as the element exists, even when it has no attributes.
        ToastAudio& read = view.Audio.emplace();
        if (const auto src = OptionalAttribute(audio, "src")) read.Src = core::Uri::TryCreate(*src);
        // as_bool goes by the first character, so "1", "true" and "yes" all count as true.
        read.Loop = audio.attribute("loop").as_bool();
        read.Silent = audio.attribute("silent").as_bool();
    }

    if (const pugi::xml_node actions = toast.child("actions")) {
        // Set apart from Buttons so that an empty actions element differs from none at all.
        view.HasActions = true;
        for (const pugi::xml_node action : actions.children("action")) {
            // The reference holds only until the next emplace_back, which may move the buttons, so
            // it is used up within this pass.
            ToastButton& button = view.Buttons.emplace_back(action.attribute("content").value(),
                                                            action.attribute("arguments").value());
            button.ActivationType = ReadActivationType(action);
        }
    }
    return view;
}

}  // namespace platform::system
