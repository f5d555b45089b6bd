// A list of 1,000 rows, each a text block bound to its object's title through a data template:
// building it, and one title change reaching its row; against building 1,000 text blocks and
// setting their text by hand, and setting one text block's text.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls/ObservableVector.h"
#include "platform/ui/controls/TextBlock.h"
#include "platform/ui/items/Binding.h"
#include "platform/ui/items/ListView.h"

namespace {

using namespace platform::ui;

constexpr int RowCount = 1000;

class Row : public INotifyPropertyChanged {
public:
    explicit Row(std::string title) : title_(std::move(title)) {}
    std::string Title() const { return title_; }
    // Stores the value before raising the notification, so a handler that reads Title gets the new
    // text. Equal values are not filtered out: setting the same title again still notifies.
    void Title(std::string value) {
        title_ = std::move(value);
        RaisePropertyChanged("Title");
    }

private:
    std::string title_;
};

using Rows = ObservableVector<std::shared_ptr<Row>>;

// Built once, on first use, so that the bound rows and the plain text blocks show the same
// strings, "Tab number 0" to "Tab number 999", and making them is not repeated for each benchmark.
const std::vector<std::string>& Titles() {
    static const auto titles = [] {
        std::vector<std::string> made;
        for (int i = 0; i < RowCount; ++i) made.push_back("Tab number " + std::to_string(i));
        return made;
    }();
    return titles;
}

std::shared_ptr<Rows> MakeRows() {
    // The static initializer registers the property once per process, however often MakeRows is
    // called. The name must match the binding path in RowTemplate and the name Row raises.
    static const bool registered = [] {
        // Title is overloaded, so the parameter types of Register choose the getter for one
        // argument and the setter for the other.
        BindableProperties<Row>::Register("Title", &Row::Title, &Row::Title);
        return true;
    }();
    (void)registered;
    auto rows = std::make_shared<Rows>();
    for (const auto& title : Titles()) rows->Append(std::make_shared<Row>(title));
    return rows;
}

std::shared_ptr<DataTemplate> RowTemplate() {
    return std::make_shared<DataTemplate>([] {
        auto text = Make<TextBlock>();
        BindingOperations::SetBinding(text, TextBlock::TextProperty(), Binding{.Path = "Title"});
        return ElementPtr(text);
    });
}

// Returns null when the index has no ItemContainer or when the template's root is not a TextBlock,
// so callers must check before use.
std::shared_ptr<TextBlock> RowText(const ListView& list, int index) {
    auto container = std::dynamic_pointer_cast<ItemContainer>(list.ContainerFromIndex(index));
    return container ? std::dynamic_pointer_cast<TextBlock>(container->ContentTemplateRoot()) : nullptr;
}

void BM_Items_Build1000BoundRows(benchmark::State& state) {
    const auto rows = MakeRows();
    const auto rowTemplate = RowTemplate();
    // Rows and template are shared by all iterations and stay outside the timing. The list pointer
    // is made and released inside the loop, so letting go of the list counts too.
    for (auto _ : state) {
        auto list = Make<ListView>();
        list->ItemTemplate(rowTemplate);
        list->ItemsSource(rows);
        benchmark::DoNotOptimize(list.get());
    }
    // Counts rows instead of lists: 5 iterations report 5,000 items, comparable with the baseline
    // below.
    state.SetItemsProcessed(state.iterations() * RowCount);
}
BENCHMARK(BM_Items_Build1000BoundRows)->Unit(benchmark::kMillisecond);

void BM_Baseline_Build1000TextBlocks(benchmark::State& state) {
    const auto& titles = Titles();
    for (auto _ : state) {
        // The vector lives inside the loop, so releasing the 1,000 blocks is timed, as releasing
        // the list is above.
        std::vector<std::shared_ptr<TextBlock>> blocks;
        blocks.reserve(RowCount);
        for (const auto& title : titles) {
            auto block = Make<TextBlock>();
            block->Text(title);
            blocks.push_back(std::move(block));
        }
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}
BENCHMARK(BM_Baseline_Build1000TextBlocks)->Unit(benchmark::kMillisecond);

void BM_Items_OneSourceChangeReachesItsRow(benchmark::State& state) {
    const auto rows = MakeRows();
    auto list = Make<ListView>();
    list->ItemTemplate(RowTemplate());
    list->ItemsSource(rows);
    const auto& row = rows->GetAt(RowCount / 2);
    // Looked up once before the loop, so the timing covers the title change alone and not the
    // search for the row.
    const auto shown = RowText(*list, RowCount / 2);
    const std::string texts[] = {"Example Domain", "Search results"};
    long i = 0;
    // The index alternates 1, 0, 1, so each write differs from the one before and can't be a
    // repeat of the same text.
    for (auto _ : state) row->Title(texts[++i & 1]);
    // i still holds the last index used: after 3 iterations it is 3, and 3 & 1 picks "Search
    // results", the last title written. A missing row text fails the benchmark too.
    if (!shown || shown->Text() != texts[i & 1]) state.SkipWithError("the row did not follow its object");
}
BENCHMARK(BM_Items_OneSourceChangeReachesItsRow);

void BM_Baseline_SetOneTextBlockText(benchmark::State& state) {
    auto block = Make<TextBlock>();
    const std::string texts[] = {"Example Domain", "Search results"};
    long i = 0;
    // Alternates the same two strings as the bound case, so both set texts of equal length.
    for (auto _ : state) block->Text(texts[++i & 1]);
    benchmark::DoNotOptimize(block->Text());
}
BENCHMARK(BM_Baseline_SetOneTextBlockText);

}  // namespace
