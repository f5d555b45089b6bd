/*
 * Builds the toast as a pugixml tree and saves it as UTF-8 text. Optional parts that are unset
 * leave no element or attribute behind, so a reader can tell unset from empty. The ToXmlValue
 * spellings serve both this writer and ToastView::Read, so a change to one alters what is written
 * and what is recognised.
 */
#include "platform/system/ToastContent.h"

#include <pugixml.hpp>

#include <sstream>

namespace platform::system {

const char* ToXmlValue(ToastDuration duration) noexcept {
    switch (duration) {
        case ToastDuration::Short: return "short";
        case ToastDuration::Long: return "long";
    }
    // Reached only by a value outside the enum; the callers use the result as a string, so it must
    // not be null.
    return "short";
}

const char* ToXmlValue(ToastActivationType type) noexcept {
    switch (type) {
        case ToastActivationType::Foreground: return "foreground";
        case ToastActivationType::Background: return "background";
        case ToastActivationType::Protocol: return "protocol";
    }
    return "foreground";
}

namespace {
void Attribute(pugi::xml_node node, const char* name, const std::string& value) {
    node.append_attribute(name).set_value(value.data(), value.size());
}
}  // namespace

std::string ToastContent::GetContent() const {
    // Built as a tree rather than as text: pugixml escapes whatever the values hold.
    pugi::xml_document document;
    pugi::xml_node toast = document.append_child("toast");
    // A Launch that is set but empty still writes the attribute, and ToastView reads it back as
    // set.
    if (Launch) Attribute(toast, "launch", *Launch);
    if (Duration) toast.append_attribute("duration").set_value(ToXmlValue(*Duration));

    pugi::xml_node binding = toast.append_child("visual").append_child("binding");
    binding.append_attribute("template").set_value("ToastGeneric");
    // The order must be kept, because ToastView takes the first text as the title.
    for (const AdaptiveText& text : Visual.BindingGeneric.Children)
        binding.append_child("text").text().set(text.Text.data(), text.Text.size());

    if (Audio) {
        pugi::xml_node audio = toast.append_child("audio");
        if (Audio->Src) Attribute(audio, "src", Audio->Src->AbsoluteUri());
        // Loop and Silent are written only when true; a missing attribute reads back as false.
        if (Audio->Loop) audio.append_attribute("loop").set_value("true");
        if (Audio->Silent) audio.append_attribute("silent").set_value("true");
    }

    // Actions without buttons still write an empty element, which ToastView reports as HasActions
    // with no Buttons.
    if (Actions) {
        pugi::xml_node actions = toast.append_child("actions");
        for (const ToastButton& button : Actions->Buttons) {
            pugi::xml_node action = actions.append_child("action");
            Attribute(action, "content", button.Content);
            Attribute(action, "arguments", button.Arguments);
            action.append_attribute("activationType").set_value(ToXmlValue(button.ActivationType));
        }
    }

    std::ostringstream out;
    // Raw format adds no indentation or line breaks, and without a declaration the text starts at
    // the toast element.
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

}  // namespace platform::system
