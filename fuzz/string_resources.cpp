// String resources: any text as a language's Resources.resw.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fuzz/FuzzSupport.h"
#include "platform/ui/markup/ResourceLoader.h"

namespace {

std::filesystem::path& Package() {
    static std::filesystem::path package;
    return package;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "brivel-fuzz-resw-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    Package() = pattern;
    std::filesystem::create_directories(Package() / "Strings" / "en-US");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(Package() / "Strings" / "en-US" / "Resources.resw", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // A loader reads its file once: a new one for every input.
    const platform::ui::ResourceLoader loader(Package(), "en-US");
    (void)loader.GetString("CutButton/Text");
    (void)loader.PropertiesFor("CutButton");
    return 0;
}
