// Another process of the program, as far as the bookmarks file goes: adds bookmarks to the
// file in a folder, one change at a time. For the tests of what two processes do to one file.
//   bookmark_writer FOLDER PREFIX COUNT [--killed-while-writing]
// With the last option the process dies (SIGKILL) in the middle of its first write.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <string_view>

#include "app/BookmarkStore.h"
#include "platform/storage/FileSystemDetail.h"
#include "platform/storage/StorageFolder.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: bookmark_writer FOLDER PREFIX COUNT [--killed-while-writing]\n", stderr);
        return 2;
    }
    const std::string prefix = argv[2];
    const int count = std::atoi(argv[3]);
    if (argc > 4 && std::string_view(argv[4]) == "--killed-while-writing") {
        using platform::storage::detail::WriteStep;
        platform::storage::detail::SetWriteFaultHook([](WriteStep step, const auto&) {
            if (step == WriteStep::Write) ::raise(SIGKILL);
            return 0;
        });
    }
    const brivel::BookmarkStore store{platform::storage::StorageFolder(argv[1])};
    for (int i = 0; i < count; ++i) {
        std::promise<bool> done;
        auto add = store.AddAsync({prefix + std::to_string(i), "https://" + prefix + ".example/" + std::to_string(i)});
        add.Completed([&done](const auto&, platform::core::AsyncStatus status) {
            done.set_value(status == platform::core::AsyncStatus::Completed);
        });
        if (!done.get_future().get()) {
            std::fprintf(stderr, "bookmark_writer: adding %s%d failed\n", prefix.c_str(), i);
            return 1;
        }
    }
    return 0;
}
