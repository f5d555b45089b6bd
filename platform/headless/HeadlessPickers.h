#pragma once
// The pickers and the downloads folder of the headless backend: records every save picker the
// program shows and lets a test choose the file or cancel for the user; the downloads folder
// is one the test chooses. Also the display of one view alone.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/storage/DownloadsFolder.h"
#include "platform/storage/Pickers.h"
#include "platform/ui/views/CoreApplication.h"
#include "platform/ui/views/DisplayInformation.h"

namespace platform::headless {

class HeadlessPickers {
public:
    // Installs the picker backend and, for a non-empty `downloadsFolder`, a downloads folder
    // backend that answers it. Both go when the returned object goes; a picker still open is
    // then cancelled (its pick completes with null).
    static std::shared_ptr<HeadlessPickers> Install(std::filesystem::path downloadsFolder = {});
    ~HeadlessPickers();
    HeadlessPickers(const HeadlessPickers&) = delete;
    HeadlessPickers& operator=(const HeadlessPickers&) = delete;

    // Every save picker shown, oldest first, as the program asked for it.
    std::vector<storage::FileSavePickerRequest> ShownSavePickers() const;
    bool IsSavePickerOpen() const;

    // The user answers the open picker (the oldest one still open). Throws std::logic_error when
    // none is open.
    void ChooseSaveFile(std::filesystem::path path, std::optional<std::size_t> choiceIndex = std::nullopt);
    void CancelSavePicker();

    // Answers every picker that opens from now on at once with what `answer` gives (none:
    // cancelled); an empty function leaves them open for the test again.
    using SaveAnswer = std::function<std::optional<storage::PickedSaveFile>(const storage::FileSavePickerRequest&)>;
    void AnswerSavePickers(SaveAnswer answer);

    struct Backend;

private:
    HeadlessPickers() = default;
    std::shared_ptr<Backend> backend_;
    std::shared_ptr<storage::DownloadsFolderBackend> downloads_;
};

// The window system moves one view to a display with these facts (the others stay where they
// are); the view's DisplayInformation changes at once on its UI thread, raising its events.
void SetViewDisplay(const ui::ViewPtr& view, const ui::DisplayFacts& facts);

}  // namespace platform::headless
