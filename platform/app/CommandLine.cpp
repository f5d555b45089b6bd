#include "platform/app/CommandLine.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/app/Package.h"
#include "platform/core/Text.h"
#include "platform/core/Uri.h"
#include "platform/storage/StorageFile.h"
#include "platform/system/SecondaryTile.h"

namespace platform::app {

namespace {

// Follows symbolic links; anything that cannot be looked at is no file.
bool IsExistingFile(const std::string& argument) {
    if (argument.empty()) return false;
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(argument), error) && !error;
}

std::shared_ptr<IActivatedEventArgs> FileActivation(std::span<const std::string> arguments) {
    std::vector<std::shared_ptr<storage::IStorageItem>> files;
    files.reserve(arguments.size());
    for (const std::string& argument : arguments) {
        if (!IsExistingFile(argument)) return nullptr;
        std::error_code error;
        auto absolute = std::filesystem::absolute(argument, error);
        if (error) return nullptr;
        files.push_back(std::make_shared<storage::StorageFile>(std::move(absolute)));
    }
    return std::make_shared<FileActivatedEventArgs>(std::move(files));
}

std::string Joined(std::span<const std::string> arguments) {
    std::string text;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) text += ' ';
        text += arguments[i];
    }
    return text;
}

}  // namespace

CommandLineActivation ParseCommandLine(std::span<const std::string> arguments) {
    std::optional<std::string> toastArgument;
    for (const std::string& argument : arguments) {
        if (argument == HelpOption) return {nullptr, true};
        if (core::StartsWith(argument, ToastArgumentOption)) toastArgument = argument.substr(ToastArgumentOption.size());
    }
    if (toastArgument)
        return {std::make_shared<ToastNotificationActivatedEventArgs>(std::move(*toastArgument)), false};

    if (auto tile = system::ParseTileActivation(arguments))
        return {std::make_shared<LaunchActivatedEventArgs>(std::move(tile->Arguments), std::move(tile->TileId)), false};

    if (arguments.empty()) return {std::make_shared<LaunchActivatedEventArgs>(), false};

    if (arguments.size() == 1) {
        if (auto uri = core::Uri::TryCreate(arguments.front())) {
            if (uri->SchemeName() == PackageProtocolScheme)
                return {std::make_shared<ProtocolActivatedEventArgs>(std::move(*uri)), false};
            return {std::make_shared<LaunchActivatedEventArgs>(arguments.front()), false};
        }
    }

    if (auto files = FileActivation(arguments)) return {std::move(files), false};

    return {std::make_shared<LaunchActivatedEventArgs>(Joined(arguments)), false};
}

bool IsActivationOption(std::string_view argument) {
    if (argument == HelpOption) return true;
    for (std::string_view withValue : {ToastArgumentOption, system::TileIdOption, system::TileArgumentsOption})
        if (core::StartsWith(argument, withValue)) return true;
    return false;
}

std::string CommandLineUsage() {
    return "Usage: brivel [ADDRESS | brivel:... | FILE...]\n"
           "       brivel --tile-id=ID [--tile-arguments=TEXT]\n"
           "       brivel --toast-argument=TEXT\n"
           "       brivel --help\n"
           "\n"
           "Opens ADDRESS in a new tab, hands a brivel: address to the running window, or opens\n"
           "each FILE in a tab of its own. Without arguments the home page opens.\n";
}

}  // namespace platform::app
