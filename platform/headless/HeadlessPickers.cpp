/*
 * Stands in for the user at the save picker: a request is either answered at once by the function
 * the test has set, or queued until the test chooses a file or cancels. The backend's mutex guards
 * the history of requests, the queue and that function. Take is the one way out of the queue, so
 * whoever gets an answer from it, be it the test, a cancellation or the destructor, is the only
 * one to have it.
 */
#include "platform/headless/HeadlessPickers.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "platform/core/Async.h"
#include "platform/storage/DownloadsFolder.h"

namespace platform::headless {

namespace fs = std::filesystem;
using storage::FileSavePickerRequest;
using storage::PickedSaveFile;

namespace {

using Answer = core::AsyncSource<std::optional<PickedSaveFile>>;

class FixedDownloadsFolder final : public storage::DownloadsFolderBackend {
public:
    explicit FixedDownloadsFolder(fs::path folder) : folder_(std::move(folder)) {}
    fs::path Folder() override { return folder_; }

private:
    fs::path folder_;
};

}  // namespace

struct HeadlessPickers::Backend final : storage::PickerBackend, std::enable_shared_from_this<Backend> {
    struct Open {
        std::uint64_t id;
        Answer answer;
    };

    mutable std::mutex mutex;
    std::vector<FileSavePickerRequest> shown;
    std::deque<Open> open;
    SaveAnswer automatic;
    std::uint64_t nextId = 1;

    core::IAsyncOperation<std::optional<PickedSaveFile>> PickSaveFile(FileSavePickerRequest request) override {
        Answer answer;
        SaveAnswer automaticAnswer;
        std::uint64_t id = 0;
        {
            std::lock_guard lock(mutex);
            shown.push_back(request);
            // Copied under the lock and called after it, so the function may itself use
            // HeadlessPickers, whose methods take the same mutex.
            automaticAnswer = automatic;
            if (!automaticAnswer) {
                id = nextId++;
                // The queue holds a copy of the source whose operation is returned below; setting
                // a result on that copy is what completes the program's pick.
                open.push_back({id, answer});
            }
        }
        if (automaticAnswer) {
            answer.SetResult(automaticAnswer(request));
            return answer.Operation();
        }
        // A pick the program cancels must leave the queue, or the test's next answer would go to
        // it. The weak pointer keeps the handler from holding the backend alive, and an id already
        // taken is simply not found.
        answer.OnCancel([weak = weak_from_this(), id] {
            if (auto self = weak.lock()) self->Take(id);
        });
        return answer.Operation();
    }

    std::optional<Answer> Take(std::optional<std::uint64_t> id) {
        std::lock_guard lock(mutex);
        for (auto entry = open.begin(); entry != open.end(); ++entry) {
            // Without an id the first entry matches, which is the oldest. With 1, 2 and 3 open,
            // cancelling 2 leaves 1 and 3, and TakeOldest then gives 1.
            if (id && entry->id != *id) continue;
            Answer answer = entry->answer;
            open.erase(entry);
            return answer;
        }
        return std::nullopt;
    }

    Answer TakeOldest() {
        auto answer = Take(std::nullopt);
        if (!answer) throw std::logic_error("no save picker is open");
        return *answer;
    }
};

std::shared_ptr<HeadlessPickers> HeadlessPickers::Install(fs::path downloadsFolder) {
    std::shared_ptr<HeadlessPickers> pickers(new HeadlessPickers());
    pickers->backend_ = std::make_shared<Backend>();
    storage::InstallPickerBackend(pickers->backend_);
    if (!downloadsFolder.empty()) {
        pickers->downloads_ = std::make_shared<FixedDownloadsFolder>(std::move(downloadsFolder));
        storage::InstallDownloadsFolderBackend(pickers->downloads_);
    }
    return pickers;
}

HeadlessPickers::~HeadlessPickers() {
    // Uninstalled before the open picks are answered, as completing them may let the program go on
    // and ask for another file.
    storage::UninstallPickerBackend(backend_);
    if (downloads_) storage::UninstallDownloadsFolderBackend(downloads_);
    while (auto answer = backend_->Take(std::nullopt)) answer->SetResult(std::nullopt);
}

std::vector<FileSavePickerRequest> HeadlessPickers::ShownSavePickers() const {
    std::lock_guard lock(backend_->mutex);
    return backend_->shown;
}

bool HeadlessPickers::IsSavePickerOpen() const {
    std::lock_guard lock(backend_->mutex);
    return !backend_->open.empty();
}

void HeadlessPickers::ChooseSaveFile(fs::path path, std::optional<std::size_t> choiceIndex) {
    backend_->TakeOldest().SetResult(PickedSaveFile{std::move(path), choiceIndex});
}

void HeadlessPickers::CancelSavePicker() { backend_->TakeOldest().SetResult(std::nullopt); }

void HeadlessPickers::AnswerSavePickers(SaveAnswer answer) {
    std::lock_guard lock(backend_->mutex);
    // Read only when a picker opens, so those already in the queue still wait for ChooseSaveFile
    // or CancelSavePicker.
    backend_->automatic = std::move(answer);
}

void SetViewDisplay(const ui::ViewPtr& view, const ui::DisplayFacts& facts) {
    if (!view) throw std::logic_error("SetViewDisplay needs a view");
    // Makes the view's dispatcher the current one for this call, so the change handlers run in
    // that view's context, on the calling thread.
    core::ExecutionContext::Scope scope(view->Dispatcher());
    view->DisplayInformation()->NotifyChanged(facts);
}

}  // namespace platform::headless
