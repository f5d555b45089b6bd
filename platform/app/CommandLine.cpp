/*
 * Turns the program's arguments into one activation object by trying the forms in a fixed order:
 * help, share, toast, tile, no arguments, a single address, files, and last a launch with the
 * joined text. The helpers for shares and files return null when the arguments do not fit, and
 * ParseCommandLine then goes on to the next form. WithAbsolutePaths runs the same parse to learn
 * which arguments are paths before they are handed to another process, so both agree on what the
 * arguments mean.
 */
#include "platform/app/CommandLine.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/app/Package.h"
#include "platform/core/EventLog.h"
#include "platform/core/Text.h"
#include "platform/core/Uri.h"
#include "platform/storage/StorageFile.h"
#include "platform/system/SecondaryTile.h"
#include "platform/ui/services/DataPackage.h"

namespace platform::app {

namespace {

// Follows symbolic links; anything that cannot be looked at is no file.
bool IsExistingFile(const std::string& argument) {
    if (argument.empty()) return false;
    std::error_code error;
    // The overload with an error code reports a missing or unreadable path through error instead
    // of throwing.
    return std::filesystem::is_regular_file(std::filesystem::path(argument), error) && !error;
}

// All or nothing: one argument that is no existing file gives null, and the caller treats the
// whole line as text. An empty span would give an activation without files, so the caller deals
// with empty arguments first.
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

// Does not ask whether the file exists. When the working folder cannot be resolved, the path is
// returned as it was given.
std::filesystem::path Absolute(const std::string& path) {
    std::error_code error;
    auto absolute = std::filesystem::absolute(path, error);
    return error ? std::filesystem::path(path) : absolute;
}

// What the share options hand over; none without them. Whoever shared from the command line has
// gone by the time the share ends: a failure is told on standard error.
std::shared_ptr<IActivatedEventArgs> ShareActivation(std::span<const std::string> arguments) {
    std::optional<std::string> link;
    std::vector<std::shared_ptr<storage::IStorageItem>> files;
    for (const std::string& argument : arguments) {
        if (core::StartsWith(argument, ShareLinkOption)) link = argument.substr(ShareLinkOption.size());
        if (core::StartsWith(argument, ShareFileOption)) {
            const std::string path = argument.substr(ShareFileOption.size());
            // An option without a path adds nothing; if it is the only share option, no share is
            // made and the parse goes on to the later forms.
            if (!path.empty()) files.push_back(std::make_shared<storage::StorageFile>(Absolute(path)));
        }
    }
    if (!link && files.empty()) return nullptr;
    ui::DataPackage package;
    if (link) {
        // Text that does not parse as an address is still shared, as plain text.
        if (auto uri = core::Uri::TryCreate(*link))
            package.SetWebLink(std::move(*uri));
        else
            package.SetText(std::move(*link));
    }
    if (!files.empty()) package.SetStorageItems(std::move(files));
    auto operation = std::make_shared<ShareOperation>(package.GetView(), [](const std::optional<std::string>& error) {
        if (error) core::EventLog::Warning("The share was not taken: " + *error);
    });
    return std::make_shared<ShareTargetActivatedEventArgs>(std::move(operation));
}

// The boundaries between arguments are lost: "a b" and "c" give the same text as "a", "b" and "c".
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
        // Help wins wherever it stands, even behind a share or toast option, because this loop
        // ends before any activation is made.
        if (argument == HelpOption) return {nullptr, true};
        if (core::StartsWith(argument, ToastArgumentOption)) toastArgument = argument.substr(ToastArgumentOption.size());
    }
    // Tried before the toast, so a line with both options is a share and the toast's text is
    // dropped.
    if (auto share = ShareActivation(arguments)) return {std::move(share), false};
    if (toastArgument)
        return {std::make_shared<ToastNotificationActivatedEventArgs>(std::move(*toastArgument)), false};

    if (auto tile = system::ParseTileActivation(arguments))
        return {std::make_shared<LaunchActivatedEventArgs>(std::move(tile->Arguments), std::move(tile->TileId)), false};

    if (arguments.empty()) return {std::make_shared<LaunchActivatedEventArgs>(), false};

    // Only a lone argument is read as an address. Two addresses fail the file test and become one
    // launch text, joined by a space.
    if (arguments.size() == 1) {
        if (auto uri = core::Uri::TryCreate(arguments.front())) {
            if (uri->SchemeName() == PackageProtocolScheme)
                return {std::make_shared<ProtocolActivatedEventArgs>(std::move(*uri)), false};
            // Returns before the file test, so an argument that parses as an address is not looked
            // up on disk.
            return {std::make_shared<LaunchActivatedEventArgs>(arguments.front()), false};
        }
    }

    // Has to come after the address test and before the fallback, which accepts anything.
    if (auto files = FileActivation(arguments)) return {std::move(files), false};

    return {std::make_shared<LaunchActivatedEventArgs>(Joined(arguments)), false};
}

// Help must match exactly, so "--helpme" is not an option; the others match by their beginning,
// with any value or none behind it.
bool IsActivationOption(std::string_view argument) {
    if (argument == HelpOption) return true;
    for (std::string_view withValue :
         {ToastArgumentOption, ShareLinkOption, ShareFileOption, system::TileIdOption, system::TileArgumentsOption})
        if (core::StartsWith(argument, withValue)) return true;
    return false;
}

// The text repeats by hand the forms that ParseCommandLine accepts, so a change to the options has
// to be made here too.
std::string CommandLineUsage() {
    return "Usage: brivel [ADDRESS | brivel:... | FILE...]\n"
           "       brivel --tile-id=ID [--tile-arguments=TEXT]\n"
           "       brivel --share-link=ADDRESS | --share-file=FILE...\n"
           "       brivel --toast-argument=TEXT\n"
           "       brivel --help\n"
           "\n"
           "Opens ADDRESS in a new tab, hands a brivel: address to the running window, or opens\n"
           "each FILE in a tab of its own. Without arguments the home page opens. A share hands a\n"
           "link or files to the running window, as sharing them from another program would: the\n"
           "link, or the first file, opens in a new tab.\n";
}

// The receiver parses the result again from its own working folder, so a relative path would name
// another file there.
std::vector<std::string> WithAbsolutePaths(std::span<const std::string> arguments) {
    std::vector<std::string> sent(arguments.begin(), arguments.end());
    const auto parsed = ParseCommandLine(arguments);
    if (const auto files = std::dynamic_pointer_cast<FileActivatedEventArgs>(parsed.Activation)) {
        // Nothing is lost by clearing: this activation exists only when every argument was a file,
        // and the files keep the arguments' order.
        sent.clear();
        for (const auto& item : files->Files()) sent.push_back(item->Path());
        return sent;
    }
    if (!std::dynamic_pointer_cast<ShareTargetActivatedEventArgs>(parsed.Activation)) return sent;
    // Rewritten in place, so links and other arguments keep their position. From the folder
    // /home/me, "--share-file=a.txt" becomes "--share-file=/home/me/a.txt"; an option without a
    // path stays as it is, since the parse ignores it.
    for (std::string& argument : sent)
        if (core::StartsWith(argument, ShareFileOption) && argument.size() > ShareFileOption.size())
            argument = std::string(ShareFileOption) + Absolute(argument.substr(ShareFileOption.size())).string();
    return sent;
}

}  // namespace platform::app
