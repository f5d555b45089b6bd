#pragma once
// The command line is the process's activation. Arguments after the program's name, tried
// from the top; the first row that fits decides:
//
//   brivel --help                          no activation: the usage is printed
//   brivel ... --share-link=ADDRESS ...    share target: a share of the web link ADDRESS (the last
//                                          one counts; text that is no absolute address is shared
//                                          as text)
//   brivel ... --share-file=FILE ...       share target: a share of the files, in the order given
//                                          (relative paths are taken from the working folder);
//                                          with --share-link the share holds both
//   brivel ... --toast-argument=TEXT ...   toast notification, Argument TEXT (the last one counts)
//   brivel --tile-id=ID [--tile-arguments=TEXT]
//                                          launch from the secondary tile ID: TileId ID,
//                                          Arguments TEXT (empty without --tile-arguments)
//   brivel                                 launch, Arguments "" (TileId "App", as every launch
//                                          that no tile made)
//   brivel brivel:...                      protocol, Uri the address, no value set
//   brivel ADDRESS                         launch, Arguments ADDRESS as given (one argument that
//                                          is an absolute address of another scheme)
//   brivel FILE...                         file, Files the files in the order given (every
//                                          argument an existing file; relative paths are taken
//                                          from the working folder)
//   brivel ANYTHING ELSE                   launch, Arguments the arguments joined by single spaces
//
// A file whose name reads as an absolute address ("a:b") is opened by a path ("./a:b"). The
// shell opens only launch arguments that are well-formed absolute addresses and ignores the rest.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/ActivatedEventArgs.h"

namespace platform::app {

inline constexpr std::string_view HelpOption = "--help";
inline constexpr std::string_view ToastArgumentOption = "--toast-argument=";
inline constexpr std::string_view ShareLinkOption = "--share-link=";
inline constexpr std::string_view ShareFileOption = "--share-file=";

struct CommandLineActivation {
    // Null when the usage is asked for.
    std::shared_ptr<IActivatedEventArgs> Activation;
    bool ShowUsage = false;
};

// Never throws for any argument text (it may throw std::bad_alloc).
CommandLineActivation ParseCommandLine(std::span<const std::string> arguments);

// True for the options above (--help and the ones that take a value after "="): an argument
// that begins with "--" and is none of them is no activation at all.
bool IsActivationOption(std::string_view argument);

// The activations' part of what --help prints, ending with a line break.
std::string CommandLineUsage();

// The arguments as another process must read them to mean the same: relative paths of files
// (opened or shared) made absolute from this process's working folder.
std::vector<std::string> WithAbsolutePaths(std::span<const std::string> arguments);

}  // namespace platform::app
