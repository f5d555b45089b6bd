/*
 * Simulates the UI-side services for a test: soft keyboard pane, clipboard, sharing, key
 * injection, vibration, library folders, secondary tiles and badges. One Services object
 * implements the backend interfaces and keeps both the settings the test makes and the record of
 * what the program did; the HeadlessUiServices methods read or change it under its mutex. Pane
 * changes are posted to the pane's own dispatcher, while clipboard events and tile answers go
 * through the thread pool. A share UI or a held tile request stays open until the test answers it
 * or the object is destroyed.
 */
#include "platform/headless/HeadlessUiServices.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/core/Async.h"
#include "platform/core/ThreadPool.h"
#include "platform/system/BadgeUpdateManager.h"
#include "platform/system/VibrationDevice.h"
#include "platform/ui/services/Clipboard.h"
#include "platform/ui/services/InputPane.h"

namespace platform::headless {

using core::AsyncSource;
using core::IAsyncOperation;
using system::SecondaryTile;
using system::TileRequestKind;
using TileList = std::vector<std::shared_ptr<SecondaryTile>>;

namespace {

// The system reports on its own threads, never on a UI thread.
void RaiseClipboardChanged() {
    core::ThreadPool::RunAsync([] { ui::Clipboard::ContentChanged.RaiseGuarded("Clipboard.ContentChanged"); });
}

// Runs `change` on the pane's UI thread, where the system's keyboard notifications arrive.
void OnPaneThread(const std::shared_ptr<ui::InputPane>& pane, std::function<void(ui::InputPane&)> change) {
    auto view = pane->Dispatcher();
    // A pane without a dispatcher has no thread to run on, so the change is dropped.
    if (!view) return;
    // The posted work owns a reference to the pane, which keeps it alive until the change has run.
    view->Post([pane, change = std::move(change)] { change(*pane); });
}

// Lets the destructor cancel several requests in a row: one that throws neither stops the rest nor
// escapes.
template <class Operation>
void CancelQuietly(const Operation& operation) noexcept {
    try {
        operation.Cancel();
    } catch (...) {
        // Already finished and closed by the program.
    }
}

}  // namespace

// The state behind HeadlessUiServices, one shared object in eight backend slots. `mutex` guards
// the fields and is not recursive, so FindPinned and Apply expect the caller to hold it instead of
// locking themselves.
struct HeadlessUiServices::Services final : ui::InputPaneBackend,
                                            ui::ClipboardBackend,
                                            ui::ShareBackend,
                                            ui::InputInjectionBackend,
                                            system::VibrationBackend,
                                            storage::StorageLibraryBackend,
                                            system::TileBackend,
                                            system::BadgeBackend,
                                            std::enable_shared_from_this<Services> {
    // A tile request waiting for AnswerHeldTileRequests. The request is kept whole because its
    // effect on the pinned tiles is worked out only when the answer comes.
    struct HeldTile {
        TileRequest request;
        AsyncSource<bool> answer;
    };

    mutable std::mutex mutex;
    bool softKeyboard = false;
    std::vector<InputPaneCall> paneCalls;
    // Without a value until something is set, and again after it is cleared; GetContent then gives
    // the program an empty view.
    std::optional<ui::DataPackageView> clipboard;
    std::size_t flushes = 0;
    std::vector<ShareShown> shares;
    // The unanswered share UIs, oldest first. `shares` keeps every one shown, while entries leave
    // this list as they are answered.
    std::vector<AsyncSource<std::optional<std::string>>> openShares;
    bool vibrationDevice = false;
    std::vector<core::TimeSpan> vibrations;
    std::size_t vibrationCancels = 0;
    bool injectionAllowed = false;
    std::vector<ui::InjectedInputKeyboardInfo> injected;
    // Holds only the libraries the test has set; one that is missing here counts as accessible.
    std::map<storage::KnownLibraryId, bool> libraryAccess;
    std::map<storage::KnownLibraryId, std::filesystem::path> libraryFolders;
    TileAnswer tileAnswer = TileAnswer::Confirm;
    std::vector<TileRequest> tileRequests;
    std::vector<SecondaryTile> pinned;
    std::vector<HeldTile> heldTiles;
    // The history of the badge: the XML of each update, or no value where it was cleared.
    std::vector<std::optional<std::string>> badges;

    // ui::InputPaneBackend
    bool TryShow(ui::InputPane& pane) override {
        bool available;
        {
            std::lock_guard lock(mutex);
            // The call is recorded whether or not a keyboard is there, so a test can check that
            // the program asked.
            paneCalls.push_back(InputPaneCall::TryShow);
            available = softKeyboard;
        }
        // A pane that is already visible is not notified again. The result tells whether a
        // keyboard is available, not whether the pane is up: the notification is only posted and
        // arrives when the dispatcher runs.
        if (available && !pane.Visible()) Show(pane, KeyboardRect);
        return available;
    }

    bool TryHide(ui::InputPane& pane) override {
        {
            std::lock_guard lock(mutex);
            paneCalls.push_back(InputPaneCall::TryHide);
        }
        // Nothing to hide gives false and no notification, though the call has been recorded.
        if (!pane.Visible()) return false;
        Hide(pane);
        return true;
    }

    // Static, since it uses no service state. The pane must be owned by a shared_ptr, or
    // shared_from_this throws.
    static void Show(ui::InputPane& pane, ui::Rect occluded) {
        OnPaneThread(pane.shared_from_this(), [occluded](ui::InputPane& p) { p.NotifyShowing(occluded); });
    }

    static void Hide(ui::InputPane& pane) {
        OnPaneThread(pane.shared_from_this(), [](ui::InputPane& p) { p.NotifyHiding(); });
    }

    // ui::ClipboardBackend
    void SetContent(std::optional<ui::DataPackageView> content) override {
        {
            std::lock_guard lock(mutex);
            clipboard = std::move(content);
        }
        // Raised after the content is stored and the lock is gone, so a handler that calls
        // GetContent can take the lock and sees the new content.
        RaiseClipboardChanged();
    }

    // ui::ShareBackend
    IAsyncOperation<std::optional<std::string>> ShowShareUI(ui::ShareUIRequest request) override {
        AsyncSource<std::optional<std::string>> answer;
        // The lock covers both lists, so share UIs shown from two threads are recorded and opened
        // in the same order.
        std::lock_guard lock(mutex);
        shares.push_back({std::move(request.Data), std::move(request.FailureText)});
        openShares.push_back(answer);
        return answer.Operation();
    }

    // The open share UI's answer, taken out of the list.
    AsyncSource<std::optional<std::string>> TakeOpenShare() {
        std::lock_guard lock(mutex);
        if (openShares.empty()) throw std::logic_error("no share UI is open");
        // The oldest is answered first: with two share UIs open, the first ShareTo goes to the one
        // shown first. Removing it under the lock keeps two callers from answering the same one.
        auto answer = openShares.front();
        openShares.erase(openShares.begin());
        return answer;
    }

    ui::DataPackageView GetContent() override {
        std::lock_guard lock(mutex);
        return clipboard ? *clipboard : ui::DataPackageView();
    }

    void Flush() override {
        std::lock_guard lock(mutex);
        ++flushes;
    }

    // ui::InputInjectionBackend
    bool IsInjectionAllowed() override {
        std::lock_guard lock(mutex);
        return injectionAllowed;
    }

    void InjectKeyboardInput(const std::vector<ui::InjectedInputKeyboardInfo>& input) override {
        std::lock_guard lock(mutex);
        // Each call appends, so the keys of several injections form one list in the order they
        // were sent.
        injected.insert(injected.end(), input.begin(), input.end());
    }

    // system::VibrationBackend
    bool HasVibrationDevice() override {
        std::lock_guard lock(mutex);
        return vibrationDevice;
    }

    void Vibrate(core::TimeSpan duration) override {
        std::lock_guard lock(mutex);
        vibrations.push_back(duration);
    }

    void Cancel() override {
        std::lock_guard lock(mutex);
        ++vibrationCancels;
    }

    // storage::StorageLibraryBackend
    std::filesystem::path LibraryFolder(storage::KnownLibraryId library) override {
        std::optional<std::filesystem::path> folder;
        {
            std::lock_guard lock(mutex);
            // Access is checked before the folder, so a refused library throws even if the test
            // gave it a folder. The guard releases the mutex as the exception leaves.
            if (const auto access = libraryAccess.find(library); access != libraryAccess.end() && !access->second)
                throw core::HResultError(
                    core::E_AccessDenied, "access to the " + storage::KnownLibraryIdName(library) + " library is refused");
            if (const auto moved = libraryFolders.find(library); moved != libraryFolders.end()) folder = moved->second;
        }
        // A folder set by the test wins; without one the platform's default is looked up, after
        // the lock is released.
        return folder ? *folder : storage::DefaultLibraryFolder(library);
    }

    // system::TileBackend
    IAsyncOperation<bool> RequestCreate(const SecondaryTile& tile) override {
        return Ask(TileRequest{TileRequestKind::Create, tile});
    }

    IAsyncOperation<bool> RequestDelete(const std::string& tileId) override {
        // A tile made from the id alone is enough, because deleting looks at nothing but the id.
        return Ask(TileRequest{TileRequestKind::Delete, SecondaryTile(tileId)});
    }

    bool Exists(std::string_view tileId) override {
        std::lock_guard lock(mutex);
        return FindPinned(tileId) != pinned.end();
    }

    IAsyncOperation<TileList> FindAll() override {
        TileList tiles;
        {
            std::lock_guard lock(mutex);
            // Fresh copies, so a program that changes a tile it was given does not alter the
            // pinned one.
            for (const auto& tile : pinned) tiles.push_back(std::make_shared<SecondaryTile>(tile));
        }
        AsyncSource<TileList> source;
        // The list is the one seen at the time of the call; a tile pinned before the pool work
        // runs is not in it.
        core::ThreadPool::RunAsync([source, tiles = std::move(tiles)] { source.SetResult(tiles); });
        return source.Operation();
    }

    // Needs the mutex held, and the iterator is good only until `pinned` changes.
    std::vector<SecondaryTile>::iterator FindPinned(std::string_view tileId) {
        return std::ranges::find_if(pinned, [&](const SecondaryTile& tile) { return tile.TileId() == tileId; });
    }

    // With the lock held: what the user's answer does to the pinned tiles.
    bool Apply(const TileRequest& request, bool confirm) {
        const auto existing = FindPinned(request.Tile.TileId());
        if (request.Kind == TileRequestKind::Delete) {
            // Deleting answers true only if a tile really went: a refusal, or a tile that has
            // disappeared while the request was held, gives false.
            if (!confirm || existing == pinned.end()) return false;
            pinned.erase(existing);
            return true;
        }
        if (!confirm) return false;
        // A tile with a known id replaces the old one in its place, so ids stay unique: pinning A,
        // B and then A again leaves two tiles, A first.
        if (existing != pinned.end())
            *existing = request.Tile;
        else
            pinned.push_back(request.Tile);
        return true;
    }

    // Records the request, then takes one of three ways: false at once for deleting a tile that is
    // not pinned, held when the test wants to answer later, or applied with the set answer.
    IAsyncOperation<bool> Ask(TileRequest request) {
        AsyncSource<bool> answer;
        std::optional<bool> result;
        {
            std::lock_guard lock(mutex);
            // Recorded as a copy and before any decision, so TileRequests also lists deletions the
            // user would not be asked about.
            tileRequests.push_back(request);
            const bool pinnedAlready = FindPinned(request.Tile.TileId()) != pinned.end();
            if (request.Kind == TileRequestKind::Delete && !pinnedAlready)
                result = false;  // nothing to ask about
            else if (tileAnswer == TileAnswer::Hold)
                heldTiles.push_back({std::move(request), answer});
            else
                result = Apply(request, tileAnswer == TileAnswer::Confirm);
        }
        // No result means the request is held and nothing is sent yet. Otherwise the tiles are
        // already updated, so a program resumed by a true answer finds its tile with Exists.
        if (result) core::ThreadPool::RunAsync([answer, value = *result] { answer.SetResult(value); });
        return answer.Operation();
    }

    // system::BadgeBackend
    void Update(const system::BadgeNotification& badge) override {
        std::lock_guard lock(mutex);
        badges.push_back(badge.Content().GetXml());
    }

    void Clear() override {
        std::lock_guard lock(mutex);
        // Clearing adds an empty entry instead of emptying the list, so the earlier updates stay
        // readable.
        badges.push_back(std::nullopt);
    }
};

HeadlessUiServices::HeadlessUiServices() : services_(std::make_shared<Services>()) {}

std::shared_ptr<HeadlessUiServices> HeadlessUiServices::Install() {
    // The private constructor rules out std::make_shared, hence new.
    std::shared_ptr<HeadlessUiServices> installed(new HeadlessUiServices());
    const auto& services = installed->services_;
    ui::InstallInputPaneBackend(services);
    ui::InstallClipboardBackend(services);
    ui::InstallShareBackend(services);
    ui::InstallInputInjectionBackend(services);
    system::InstallVibrationBackend(services);
    storage::InstallStorageLibraryBackend(services);
    system::InstallTileBackend(services);
    system::InstallBadgeBackend(services);
    return installed;
}

// Takes the backends out first, then settles what is still open: held tile requests are canceled,
// while open share UIs are answered as if closed.
HeadlessUiServices::~HeadlessUiServices() {
    ui::UninstallInputPaneBackend(services_);
    ui::UninstallClipboardBackend(services_);
    ui::UninstallShareBackend(services_);
    ui::UninstallInputInjectionBackend(services_);
    system::UninstallVibrationBackend(services_);
    storage::UninstallStorageLibraryBackend(services_);
    system::UninstallTileBackend(services_);
    system::UninstallBadgeBackend(services_);

    // Nobody is left to answer them; canceling lets their waiters finish.
    std::vector<Services::HeldTile> held;
    {
        // The requests are moved out under the lock and canceled outside it, so a waiter that
        // reacts by calling in does not block on the mutex.
        std::lock_guard lock(services_->mutex);
        held.swap(services_->heldTiles);
    }
    for (const auto& request : held) CancelQuietly(request.answer.Operation());
    std::vector<AsyncSource<std::optional<std::string>>> shares;
    {
        std::lock_guard lock(services_->mutex);
        shares.swap(services_->openShares);
    }
    // No value is the same answer CloseShareUI gives, so the program sees a share that was closed
    // without a target.
    for (const auto& share : shares) share.SetResult(std::nullopt);
}

std::vector<ShareShown> HeadlessUiServices::SharesShown() const {
    std::lock_guard lock(services_->mutex);
    return services_->shares;
}

bool HeadlessUiServices::IsShareUIOpen() const {
    std::lock_guard lock(services_->mutex);
    return !services_->openShares.empty();
}

// Throws std::logic_error when no share UI is open. TakeOpenShare has released the mutex by the
// time the result is set, which happens on the calling thread and not on the pool.
void HeadlessUiServices::ShareTo(std::string target) { services_->TakeOpenShare().SetResult(std::move(target)); }

void HeadlessUiServices::CloseShareUI() { services_->TakeOpenShare().SetResult(std::nullopt); }

// Works on the current view's pane and only posts the change, so it shows once that view's
// dispatcher runs. It is not recorded in InputPaneCalls, which lists the program's own requests.
void HeadlessUiServices::ShowInputPane(ui::Rect occludedRect) {
    Services::Show(*ui::InputPane::GetForCurrentView(), occludedRect);
}

void HeadlessUiServices::HideInputPane() {
    Services::Hide(*ui::InputPane::GetForCurrentView());
}

// Decides what later TryShow calls do; a pane already showing is left as it is.
void HeadlessUiServices::SetSoftKeyboardAvailable(bool available) {
    std::lock_guard lock(services_->mutex);
    services_->softKeyboard = available;
}

std::vector<InputPaneCall> HeadlessUiServices::InputPaneCalls() const {
    std::lock_guard lock(services_->mutex);
    return services_->paneCalls;
}

std::optional<ui::DataPackageView> HeadlessUiServices::ClipboardContent() const {
    std::lock_guard lock(services_->mutex);
    return services_->clipboard;
}

void HeadlessUiServices::SetClipboardContent(std::optional<ui::DataPackageView> content) {
    // Goes the same way as the program's own change, so ContentChanged is raised here too, even
    // for equal content.
    services_->SetContent(std::move(content));
}

std::size_t HeadlessUiServices::ClipboardFlushCount() const {
    std::lock_guard lock(services_->mutex);
    return services_->flushes;
}

// Changes only what HasVibrationDevice answers; Vibrate records its calls either way.
void HeadlessUiServices::SetVibrationDevicePresent(bool present) {
    std::lock_guard lock(services_->mutex);
    services_->vibrationDevice = present;
}

std::vector<core::TimeSpan> HeadlessUiServices::Vibrations() const {
    std::lock_guard lock(services_->mutex);
    return services_->vibrations;
}

std::size_t HeadlessUiServices::VibrationCancelCount() const {
    std::lock_guard lock(services_->mutex);
    return services_->vibrationCancels;
}

// Changes only the answer of IsInjectionAllowed; keys that are injected are recorded without
// looking at it.
void HeadlessUiServices::SetInputInjectionAllowed(bool allowed) {
    std::lock_guard lock(services_->mutex);
    services_->injectionAllowed = allowed;
}

std::vector<ui::InjectedInputKeyboardInfo> HeadlessUiServices::InjectedKeys() const {
    std::lock_guard lock(services_->mutex);
    return services_->injected;
}

// Remembers a refusal or lifts an earlier one; the folder set for the library is kept meanwhile.
void HeadlessUiServices::SetLibraryAccess(storage::KnownLibraryId library, bool granted) {
    std::lock_guard lock(services_->mutex);
    services_->libraryAccess[library] = granted;
}

// Used while the library is accessible, and replaces a folder set before.
void HeadlessUiServices::SetLibraryFolder(storage::KnownLibraryId library, std::filesystem::path folder) {
    std::lock_guard lock(services_->mutex);
    services_->libraryFolders[library] = std::move(folder);
}

// Read when a request is made, so requests already held keep waiting after a change from Hold.
void HeadlessUiServices::SetTileAnswer(TileAnswer answer) {
    std::lock_guard lock(services_->mutex);
    services_->tileAnswer = answer;
}

std::size_t HeadlessUiServices::AnswerHeldTileRequests(bool confirm) {
    std::vector<std::pair<AsyncSource<bool>, bool>> answers;
    {
        std::lock_guard lock(services_->mutex);
        // Held requests are applied in the order they were made, each seeing the effect of those
        // before it: confirming two held deletions of one tile gives true for the first and false
        // for the second.
        for (const auto& held : services_->heldTiles)
            answers.emplace_back(held.answer, services_->Apply(held.request, confirm));
        services_->heldTiles.clear();
    }
    // The results are sent after the lock is released and after every request is applied, so a
    // resumed program sees the final set of tiles.
    for (const auto& held : answers)
        core::ThreadPool::RunAsync([answer = held.first, value = held.second] { answer.SetResult(value); });
    // Refused requests count too; with nothing held this is 0.
    return answers.size();
}

std::vector<TileRequest> HeadlessUiServices::TileRequests() const {
    std::lock_guard lock(services_->mutex);
    return services_->tileRequests;
}

std::vector<SecondaryTile> HeadlessUiServices::PinnedTiles() const {
    std::lock_guard lock(services_->mutex);
    return services_->pinned;
}

void HeadlessUiServices::PinTile(SecondaryTile tile) {
    std::lock_guard lock(services_->mutex);
    // Applied directly as a confirmed request, so it replaces a tile with the same id but neither
    // shows up in TileRequests nor depends on the tile answer.
    services_->Apply(TileRequest{TileRequestKind::Create, std::move(tile)}, true);
}

std::vector<std::optional<std::string>> HeadlessUiServices::BadgeUpdates() const {
    std::lock_guard lock(services_->mutex);
    return services_->badges;
}

// The value the badge shows now, taken from the last entry of the history: no value if there was
// no update yet or the last one cleared it.
std::optional<std::string> HeadlessUiServices::BadgeValue() const {
    std::optional<std::string> last;
    {
        std::lock_guard lock(services_->mutex);
        if (services_->badges.empty()) return std::nullopt;
        // Copied out so that the XML is parsed without holding the mutex.
        last = services_->badges.back();
    }
    if (!last) return std::nullopt;
    system::XmlDocument badge;
    badge.LoadXml(*last);
    // Reads the attribute from the root element: a last update of <badge value="7"/> gives 7 as
    // text.
    return badge.DocumentElement()->GetAttribute("value");
}

}  // namespace platform::headless
