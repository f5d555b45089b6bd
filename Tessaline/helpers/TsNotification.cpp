/*
 * Turns the fields of a notification into toast XML and wraps that in a platform notification.
 * Showing goes through the same building step, so fields changed after construction count at the
 * next call.
 */
#include "Tessaline/helpers/TsNotification.h"

#include <utility>

#include "platform/system/XmlDocument.h"

namespace Tessaline::Classes {

using namespace platform::system;

namespace {
void AddButton(ToastActionsCustom& actions, const std::optional<std::string>& content,
               const std::optional<std::string>& arguments) {
    // Only a missing value drops the button; an empty string counts as set.
    if (!content || !arguments) return;
    ToastButton& button = actions.Buttons.emplace_back(*content, *arguments);
    button.ActivationType = ToastActivationType::Foreground;
}
}  // namespace

// The button and launch fields start out unset; a caller that wants them assigns them before
// calling Toast or ShowNotification.
TsNotification::TsNotification(std::string _title, std::string _content, std::optional<platform::core::DateTime> _time,
                               std::optional<ToastAudio> _audio, std::optional<ToastDuration> _showDuration)
    : Title(std::move(_title)),
      Content(std::move(_content)),
      Time(_time),
      Audio(std::move(_audio)),
      ShowDuration(_showDuration) {}

std::shared_ptr<ToastNotification> TsNotification::Toast() const {
    ToastContent content;
    content.Visual.BindingGeneric.Children = {AdaptiveText{Title}, AdaptiveText{Content}};
    content.Audio = Audio;
    content.Duration = ShowDuration;
    content.Launch = ToastLaunchArguments;

    // Always attached, even without buttons.
    ToastActionsCustom& actions = content.Actions.emplace();
    AddButton(actions, ToastButtonContent, ToastButtonArguments);
    AddButton(actions, ToastButton2Content, ToastButton2Arguments);

    XmlDocument document;
    // The XML is a snapshot of the content, so audio, duration, launch arguments and buttons must
    // all be in place by now.
    document.LoadXml(content.GetContent());
    auto toast = std::make_shared<ToastNotification>(std::move(document));
    // The expiry is set on the notification itself, not in the XML; without Time it is left
    // untouched.
    if (Time) toast->ExpirationTime(*Time);
    return toast;
}

void TsNotification::ShowNotification() const {
    const ToastNotifier notifier = ToastNotificationManager::CreateToastNotifier();
    notifier.Show(*Toast());
}

}  // namespace Tessaline::Classes
