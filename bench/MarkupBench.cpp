// Building a page from markup: loading and wiring a page of 300 elements against parsing the
// same file with the XML parser alone, and a property set that notifies its one subscriber
// against a plain field set that calls a callback.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Grid.h"
#include "platform/ui/controls/TextBlock.h"
#include "platform/ui/markup/MarkupLoader.h"

namespace {

using namespace platform::ui;
using platform::ui::markup::MarkupLoader;
using platform::ui::markup::PageBindings;

// Sets both the rows written to the markup and the buttons bound by BenchPage, so the names Open0
// to Open29 and Close0 to Close29 agree on both sides.
constexpr int Rows = 30;

// A grid of 30 rows, each a panel with a caption, two named buttons with handlers, an icon-like
// border, styles and resources: 1 + 30 * 10 - 1 elements, about what a browser window's page holds.
std::string PageMarkup() {
    std::ostringstream markup;
    // Accent and Square are the keys that the rows below name in StaticResource, so a key renamed
    // here must be renamed there.
    markup << "<Grid xmlns:x=\"markup\" x:Name=\"Root\">\n"
              "  <Grid.Resources>\n"
              "    <SolidColorBrush x:Key=\"Accent\" Color=\"#FF0078D7\"/>\n"
              "    <Style x:Key=\"Square\" TargetType=\"Button\"><Setter Property=\"Width\" Value=\"40\"/></Style>\n"
              "  </Grid.Resources>\n";
    for (int row = 0; row < Rows; ++row) {
        markup << "  <StackPanel Grid.Row=\"" << row << "\" Orientation=\"Horizontal\" Margin=\"4,0\">\n"
               << "    <TextBlock Text=\"Row " << row << "\" Foreground=\"{StaticResource Accent}\"/>\n"
               << "    <Button x:Name=\"Open" << row << "\" Content=\"Open\" Click=\"Button_Click\""
               << " Style=\"{StaticResource Square}\" ToolTipService.ToolTip=\"Open\"/>\n"
               << "    <Button x:Name=\"Close" << row << "\" Content=\"Close\" Click=\"Button_Click\" Height=\"32\"/>\n"
               << "    <Border Background=\"White\" Width=\"16\" Height=\"16\"/>\n"
               << "    <TextBlock Text=\"a\" Visibility=\"Collapsed\"/>\n"
               << "    <TextBlock Text=\"b\" HorizontalAlignment=\"Right\"/>\n"
               << "    <StackPanel><TextBlock Text=\"c\"/></StackPanel>\n"
               << "    <TextBlock Text=\"d\" Margin=\"1,2,3,4\"/>\n"
               << "  </StackPanel>\n";
    }
    markup << "</Grid>\n";
    return markup.str();
}

// Owns the folder and the page in it: both are deleted with the object, so it must outlive each
// read of Path.
class PageFile {
public:
    PageFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brivel-markup-XXXXXX").string();
        // mkdtemp fills in the X characters within the string's own buffer, which is why pattern
        // is a modifiable string and is copied to folder_ only after the call.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
        folder_ = pattern;
        path_ = (folder_ / "Page300.xaml").string();
        // The stream is a temporary: it is destroyed at the end of this statement, which flushes
        // and closes the file before anyone reads it.
        std::ofstream(path_) << PageMarkup();
    }
    ~PageFile() { std::filesystem::remove_all(folder_); }
    const std::string& Path() const { return path_; }

private:
    std::filesystem::path folder_;
    std::string path_;
};

struct BenchPage {
    // Starts as 60 null pointers. Bindings indexes it with [], which doesn't grow a vector, so the
    // size has to be there from the start.
    std::vector<std::shared_ptr<Button>> buttons = std::vector<std::shared_ptr<Button>>(2 * Rows);
    int clicks = 0;
    void Button_Click(ButtonBase&, RoutedEventArgs&) { ++clicks; }
    PageBindings Bindings() {
        PageBindings bindings;
        for (int row = 0; row < Rows; ++row) {
            // Each row takes two neighbouring slots: row 3 puts Open3 in slot 6 and Close3 in slot
            // 7, and row 29 ends at slot 59.
            bindings.Field("Open" + std::to_string(row), buttons[2 * row]);
            bindings.Field("Close" + std::to_string(row), buttons[2 * row + 1]);
        }
        // The handler is registered with this object's address, so the page must stay in place and
        // outlive the bindings.
        bindings.Handler("Button_Click", this, &BenchPage::Button_Click);
        return bindings;
    }
};

void BM_Markup_LoadPage300(benchmark::State& state) {
    const PageFile file;
    BenchPage page;
    // Made once, as the names don't change between loads, so building them is not timed. Declared
    // after page, they are destroyed before it.
    const PageBindings bindings = page.Bindings();
    for (auto _ : state) {
        // A new root for each load, so no iteration adds the page to a grid that is already
        // filled.
        auto root = Make<Grid>();
        MarkupLoader::LoadPage(root, file.Path(), bindings);
        benchmark::DoNotOptimize(root);
    }
    state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_Markup_LoadPage300)->Unit(benchmark::kMicrosecond);

// The floor: the same file read and parsed into a tree, nothing built from it.
void BM_Baseline_ParseOnly300(benchmark::State& state) {
    const PageFile file;
    for (auto _ : state) {
        // The file is opened and read inside the loop, so the baseline covers the reading as well
        // as the parsing. Binary mode keeps the bytes as they are.
        std::ifstream stream(file.Path(), std::ios::binary);
        std::ostringstream text;
        text << stream.rdbuf();
        const std::string content = text.str();
        pugi::xml_document document;
        // parse_ws_pcdata_single keeps whitespace-only text only where it is the sole child of its
        // element; the line breaks and indents between this page's elements yield no nodes.
        benchmark::DoNotOptimize(
            document.load_buffer(content.data(), content.size(), pugi::parse_default | pugi::parse_ws_pcdata_single));
    }
    state.SetItemsProcessed(state.iterations() * 300);
}
BENCHMARK(BM_Baseline_ParseOnly300)->Unit(benchmark::kMicrosecond);

void BM_Property_SetWithNotification(benchmark::State& state) {
    auto element = Make<TextBlock>();
    long notified = 0;
    // The subscriber doesn't look at which property changed, so it counts each notification the
    // element raises.
    element->PropertyChanged += [&](DependencyObject&, const DependencyProperty&) { ++notified; };
    bool flip = false;
    for (auto _ : state) {
        // flip turns over before it is tested: the first pass sets 10, the second 20, the third
        // 10. No set repeats the width of the pass before.
        element->Width((flip = !flip) ? 10.0 : 20.0);
    }
    benchmark::DoNotOptimize(notified);
}
BENCHMARK(BM_Property_SetWithNotification);

void BM_Baseline_PlainFieldSetWithCallback(benchmark::State& state) {
    struct Plain {
        double width = 0;
        std::function<void()> changed;
        void Width(double value) {
            // An equal value returns early without a callback. Since width starts at 0 and the
            // loop alternates 10 and 20, this branch is tested but not taken here.
            if (value == width) return;
            width = value;
            // changed must be assigned before the first new width, because calling an empty
            // std::function throws.
            changed();
        }
    };
    Plain plain;
    long notified = 0;
    plain.changed = [&] { ++notified; };
    bool flip = false;
    for (auto _ : state) {
        plain.Width((flip = !flip) ? 10.0 : 20.0);
        // Makes the compiler treat memory as read at this point, so that pending stores are not
        // put off or merged across iterations.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(notified);
}
BENCHMARK(BM_Baseline_PlainFieldSetWithCallback);

}  // namespace
