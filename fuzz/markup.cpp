// The markup loader: any text as a page's markup.
#include <memory>

#include "fuzz/FuzzSupport.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessViews.h"
#include "platform/ui/markup/KnownTypes.h"
#include "platform/ui/markup/MarkupLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Elements are made on a view's thread, as the program makes its pages.
    static auto platform = platform::headless::HeadlessPlatform::Install();
    static auto views = platform::headless::HeadlessViews::Install();
    platform::ui::markup::RegisterKnownTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        (void)platform::ui::markup::MarkupLoader::LoadFromText(brivel::fuzz::Text(data, size), "Fuzz.xaml");
    } catch (const std::exception&) {
        // Bad markup is refused with an error; only a crash counts.
    }
    return 0;
}
