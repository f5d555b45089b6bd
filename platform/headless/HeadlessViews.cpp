/*
 * Simulates the window system behind the views, so that a program runs without a screen and a test
 * can look at its windows and change them. The program's calls arrive through the installed
 * backend, which records them in a per-view entry; the visible effect of showing, activating or
 * resizing is queued on that view's dispatcher. The test's calls act at once on the calling
 * thread, with the view's dispatcher made current for their duration. One mutex guards all
 * recorded state, and it is released before a view is notified, because handlers may call back
 * into the backend. The HeadlessPlatform has to be installed first, since it supplies the
 * dispatchers.
 */
#include "platform/headless/HeadlessViews.h"

#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/composition/CompositionCapabilities.h"
#include "platform/core/ApiInformation.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/ui/views/StatusBar.h"
#include "platform/ui/views/SystemNavigationManager.h"
#include "platform/ui/views/ViewBackend.h"

namespace platform::headless {

using ui::ViewPtr;

namespace {

// Runs `action` as the view's own UI thread would: with the view current.
template <class Action>
auto OnView(const ViewPtr& view, Action action) {
    // The scope lasts until `action` has returned, so handlers raised inside it see the view's
    // dispatcher as current. Nothing is queued: the action runs synchronously on the calling
    // thread.
    core::ExecutionContext::Scope scope(view->Dispatcher());
    return action();
}

// A null view stands for the main view.
ViewPtr Resolve(const ViewPtr& view) { return view ? view : ui::CoreApplication::MainView(); }

// Both None and Deactivated count as inactive.
bool IsActive(const ViewPtr& view) {
    const auto mode = view->CoreWindow()->ActivationMode();
    return mode != ui::CoreWindowActivationMode::None && mode != ui::CoreWindowActivationMode::Deactivated;
}

}  // namespace

// Must be owned by a shared_ptr: queued work captures shared_from_this(), which keeps the backend
// alive until that work has run or been dropped, even after HeadlessViews is gone.
struct HeadlessViews::Backend final : ui::ViewBackend, std::enable_shared_from_this<Backend> {
    struct Window {
        // Each title set, oldest first, not just the current one.
        std::vector<std::string> titles;
        ui::ApplicationViewTitleBarColors colors;
        bool extended = false;
        ui::ElementPtr titleBarElement;
        bool fullScreen = false;
        std::size_t activations = 0;
        // The bounds that ExitFullScreen goes back to.
        ui::Rect windowedBounds;
        // Set for this view alone; while empty, the view follows the backend-wide mode.
        std::optional<ui::UserInteractionMode> mode;
        // Effects supported, then effects fast. While empty, the backend-wide pair applies.
        std::optional<std::pair<bool, bool>> capabilities;
    };

    std::shared_ptr<HeadlessPlatform> platform;
    mutable std::mutex mutex;
    // Keyed by address without owning the view, so CloseWindow has to erase the entry; a stale one
    // could be taken for a later view at the same address.
    std::map<const ui::CoreApplicationView*, Window> windows;
    std::vector<ShownView> shown;
    bool fullScreenAllowed = true;
    bool showAnswer = true;
    ui::DisplayFacts display;
    ui::UserInteractionMode mode = ui::UserInteractionMode::Mouse;
    bool effectsSupported = true;
    bool effectsFast = true;

    template <class F>
    auto Read(const ViewPtr& view, F read) const {
        // Resolved before the lock is taken, so that no call into CoreApplication is made while
        // holding it. `read` runs under the lock and its result is returned by value, so callers
        // never hold a reference into the map.
        const auto resolved = Resolve(view);
        std::lock_guard lock(mutex);
        const auto found = windows.find(resolved.get());
        // Looking up with find keeps a query from creating an entry: a closed or foreign view
        // throws instead of reading as a blank window.
        if (found == windows.end()) throw std::logic_error("HeadlessViews: the view is not one of this backend's");
        return read(found->second);
    }

    template <class F>
    void Write(const ViewPtr& view, F write) {
        std::lock_guard lock(mutex);
        // Creates the entry on first use, unlike Read. `write` runs under the non-recursive mutex,
        // so it must not call Read, Write or ScreenBounds.
        write(windows[view.get()]);
    }

    // Queued on the view's dispatcher, as the window system's answer.
    template <class F>
    void Later(const ViewPtr& view, F work) {
        try {
            // Only a weak reference is queued, so pending work does not keep a view alive; if the
            // view has gone by the time the loop gets there, the work is skipped.
            view->Dispatcher()->RunAsync(core::CoreDispatcherPriority::Normal,
                                         [weak = std::weak_ptr<ui::CoreApplicationView>(view), work]() mutable {
                                             if (auto live = weak.lock()) work(live);
                                         });
        } catch (const core::HResultError&) {
            // The view's loop has ended; a closed window gets no answers.
        }
    }

    ui::Rect ScreenBounds() const {
        std::lock_guard lock(mutex);
        // Raw pixels become view pixels: 2560 x 1600 raw at a scale of 2.0 gives 1280 x 800. A
        // scale of zero or less counts as 1.0, which avoids dividing by zero.
        const double scale = display.RawPixelsPerViewPixel > 0 ? display.RawPixelsPerViewPixel : 1.0;
        return {0, 0, display.ScreenWidthInRawPixels / scale, display.ScreenHeightInRawPixels / scale};
    }

    // Sends a view its current display facts, interaction mode and composition capabilities. They
    // are copied under the lock and delivered after it is released: a handler that sets a title,
    // say, locks the same mutex and would otherwise deadlock.
    void ApplyFacts(const ViewPtr& view) {
        ui::DisplayFacts facts;
        ui::UserInteractionMode viewMode;
        bool supported;
        bool fast;
        {
            std::lock_guard lock(mutex);
            const Window& window = windows[view.get()];
            facts = display;
            // The view's own value wins over the backend-wide one.
            viewMode = window.mode.value_or(mode);
            supported = window.capabilities ? window.capabilities->first : effectsSupported;
            fast = window.capabilities ? window.capabilities->second : effectsFast;
        }
        OnView(view, [&] {
            view->DisplayInformation()->NotifyChanged(facts);
            view->ViewSettings()->NotifyUserInteractionMode(viewMode);
            view->CompositionCapabilities()->NotifyChanged(supported, fast);
        });
    }

    void ApplyFactsToAll() {
        for (const auto& view : ui::CoreApplication::Views()) ApplyFacts(view);
    }

    // Activation as a desktop has it: one active window at a time.
    void ActivateOnly(const ViewPtr& view, ui::WindowActivationState state) {
        // The others are deactivated first, so two windows are not active at the same time.
        // Windows already inactive are left out and get no second Deactivated. When the state is
        // itself Deactivated, no other window is touched or activated in its place.
        if (state != ui::WindowActivationState::Deactivated)
            for (const auto& other : ui::CoreApplication::Views())
                if (other != view && IsActive(other))
                    OnView(other,
                           [&] { other->CoreWindow()->NotifyActivated(ui::WindowActivationState::Deactivated); });
        OnView(view, [&] { view->CoreWindow()->NotifyActivated(state); });
    }

    void ShowAndActivate(const ViewPtr& view) {
        // Visibility comes before activation, so activation handlers find the window already
        // visible.
        OnView(view, [&] { view->CoreWindow()->NotifyVisibilityChanged(true); });
        ActivateOnly(view, ui::WindowActivationState::CodeActivated);
    }

    // ui::ViewBackend

    std::shared_ptr<core::CoreDispatcher> MainViewDispatcher() override { return platform->MainDispatcher(); }

    std::shared_ptr<core::CoreDispatcher> CreateViewDispatcher(std::string name) override {
        return platform->CreateViewDispatcher(std::move(name));
    }

    void CreateWindow(const ViewPtr& view) override {
        const ui::Rect bounds{0, 0, DefaultWindowSize.Width, DefaultWindowSize.Height};
        // Recorded first, so the view has an entry before any handler runs.
        Write(view, [&](Window& window) { window.windowedBounds = bounds; });
        ApplyFacts(view);
        OnView(view, [&] { view->CoreWindow()->NotifyBoundsChanged(bounds); });
    }

    void ActivateWindow(const ViewPtr& view) override {
        // Counted when asked for, so ActivationRequests includes requests whose activation is
        // still waiting in the view's loop.
        Write(view, [](Window& window) { ++window.activations; });
        Later(view, [self = shared_from_this()](const ViewPtr& live) { self->ShowAndActivate(live); });
    }

    core::IAsyncOperation<bool> ShowStandalone(const ViewPtr& view, ui::ViewSizePreference preference,
                                               const ViewPtr& anchor,
                                               ui::ViewSizePreference anchorPreference) override {
        bool answer;
        {
            std::lock_guard lock(mutex);
            // Recorded before the answer is looked at, so refused requests appear in ShownViews
            // too. Without an anchor its id is 0.
            shown.push_back({view->ApplicationView()->Id(), preference, anchor ? anchor->ApplicationView()->Id() : 0,
                             anchorPreference});
            answer = showAnswer;
        }
        // A refusal is complete on return, and the view is neither shown nor activated.
        if (!answer) return core::MakeCompletedOperation(false);
        core::AsyncSource<bool> source;
        // The operation completes with true only when the view's loop has run this work, after the
        // window is visible and active.
        Later(view, [self = shared_from_this(), source](const ViewPtr& live) {
            self->ShowAndActivate(live);
            source.SetResult(true);
        });
        return source.Operation();
    }

    void CloseWindow(const ViewPtr& view) override {
        // Consolidation is announced while the entry still exists, so its handlers can still query
        // the view; after the erase, Read throws for it. The lock is taken only afterwards, so
        // handlers are free to call the backend.
        OnView(view, [&] { view->NotifyConsolidated(); });
        std::lock_guard lock(mutex);
        windows.erase(view.get());
    }

    bool TryEnterFullScreen(const ViewPtr& view) override {
        {
            std::lock_guard lock(mutex);
            // A refusal leaves the record and the window unchanged.
            if (!fullScreenAllowed) return false;
            Window& window = windows[view.get()];
            window.fullScreen = true;
            // The resize is only queued below, so a window entering from its normal size still
            // reports its windowed bounds here. A window resized to 800 x 600 therefore gets 800 x
            // 600 back on exit.
            window.windowedBounds = view->CoreWindow()->Bounds();
        }
        // IsFullScreen is true as soon as this method returns, while the title bar and bounds
        // change when the loop runs. The screen size is worked out at that point, so a display
        // change made in between is taken into account.
        Later(view, [self = shared_from_this()](const ViewPtr& live) {
            live->TitleBar()->NotifyIsVisible(false);
            live->CoreWindow()->NotifyBoundsChanged(self->ScreenBounds());
        });
        return true;
    }

    void ExitFullScreen(const ViewPtr& view) override {
        ui::Rect windowed;
        // The bounds are copied out under the lock and captured by value, so the queued work needs
        // no access to the entry.
        Write(view, [&](Window& window) {
            window.fullScreen = false;
            windowed = window.windowedBounds;
        });
        Later(view, [windowed](const ViewPtr& live) {
            live->TitleBar()->NotifyIsVisible(true);
            live->CoreWindow()->NotifyBoundsChanged(windowed);
        });
    }

    void SetTitle(const ViewPtr& view, const std::string& title) override {
        Write(view, [&](Window& window) { window.titles.push_back(title); });
    }

    void SetTitleBarColors(const ViewPtr& view, const ui::ApplicationViewTitleBarColors& colors) override {
        Write(view, [&](Window& window) { window.colors = colors; });
    }

    void SetExtendViewIntoTitleBar(const ViewPtr& view, bool extend) override {
        Write(view, [&](Window& window) { window.extended = extend; });
        // The system lays the caption out again for the view's new content area; a phone has none.
        if (core::ApiInformation::IsTypePresent(ui::StatusBarTypeName)) return;
        Later(view, [](const ViewPtr& live) {
            const auto& bar = live->TitleBar();
            // Passes the bar's present metrics back unchanged; the aim is the layout notification,
            // not new values.
            bar->NotifyLayoutMetrics(bar->Height(), bar->SystemOverlayLeftInset(), bar->SystemOverlayRightInset());
        });
    }

    void SetTitleBarElement(const ViewPtr& view, const ui::ElementPtr& element) override {
        Write(view, [&](Window& window) { window.titleBarElement = element; });
    }
};

std::shared_ptr<HeadlessViews> HeadlessViews::Install() {
    // The cast gives null both when no backend is installed and when it is of another type, so one
    // check covers both.
    auto platform = std::dynamic_pointer_cast<HeadlessPlatform>(core::BackendPointer());
    if (!platform) throw std::logic_error("HeadlessViews: install the HeadlessPlatform first");
    std::shared_ptr<HeadlessViews> views(new HeadlessViews());
    views->backend_ = std::make_shared<Backend>();
    // Set before the backend is installed, because view dispatchers are obtained through it. The
    // shared pointer also keeps the platform alive as long as the backend.
    views->backend_->platform = std::move(platform);
    ui::InstallViewBackend(views->backend_);
    return views;
}

// Queued work may still hold the backend after this, so its destruction can come later.
HeadlessViews::~HeadlessViews() { ui::UninstallViewBackend(backend_); }

std::vector<std::string> HeadlessViews::Titles(const ViewPtr& view) const {
    return backend_->Read(view, [](const Backend::Window& w) { return w.titles; });
}

ui::ApplicationViewTitleBarColors HeadlessViews::TitleBarColors(const ViewPtr& view) const {
    return backend_->Read(view, [](const Backend::Window& w) { return w.colors; });
}

bool HeadlessViews::IsExtendedIntoTitleBar(const ViewPtr& view) const {
    return backend_->Read(view, [](const Backend::Window& w) { return w.extended; });
}

ui::ElementPtr HeadlessViews::TitleBarElement(const ViewPtr& view) const {
    return backend_->Read(view, [](const Backend::Window& w) { return w.titleBarElement; });
}

bool HeadlessViews::IsFullScreen(const ViewPtr& view) const {
    return backend_->Read(view, [](const Backend::Window& w) { return w.fullScreen; });
}

std::size_t HeadlessViews::ActivationRequests(const ViewPtr& view) const {
    return backend_->Read(view, [](const Backend::Window& w) { return w.activations; });
}

std::vector<ShownView> HeadlessViews::ShownViews() const {
    std::lock_guard lock(backend_->mutex);
    return backend_->shown;
}

// Affects later requests only; a view already in full screen stays there.
void HeadlessViews::SetFullScreenAllowed(bool allowed) {
    std::lock_guard lock(backend_->mutex);
    backend_->fullScreenAllowed = allowed;
}

void HeadlessViews::SetShowStandaloneAnswer(bool shows) {
    std::lock_guard lock(backend_->mutex);
    backend_->showAnswer = shows;
}

// Takes effect before returning, unlike the program's own ActivateWindow, which waits for the
// view's loop, and is not counted in ActivationRequests.
void HeadlessViews::Activate(const ViewPtr& view, ui::WindowActivationState state) {
    backend_->ActivateOnly(Resolve(view), state);
}

void HeadlessViews::Deactivate(const ViewPtr& view) {
    backend_->ActivateOnly(Resolve(view), ui::WindowActivationState::Deactivated);
}

// Changes visibility only; the window is not deactivated here.
void HeadlessViews::Hide(const ViewPtr& view) {
    const auto target = Resolve(view);
    OnView(target, [&] { target->CoreWindow()->NotifyVisibilityChanged(false); });
}

void HeadlessViews::Show(const ViewPtr& view) {
    const auto target = Resolve(view);
    OnView(target, [&] { target->CoreWindow()->NotifyVisibilityChanged(true); });
}

void HeadlessViews::Resize(ui::Size size, const ViewPtr& view) {
    const auto target = Resolve(view);
    const ui::Rect old = target->CoreWindow()->Bounds();
    // The position is kept and only the size changes.
    OnView(target, [&] { target->CoreWindow()->NotifyBoundsChanged({old.X, old.Y, size.Width, size.Height}); });
}

void HeadlessViews::SetTitleBarHeight(double height, const ViewPtr& view) {
    const auto target = Resolve(view);
    const auto& bar = target->TitleBar();
    OnView(target,
           [&] { bar->NotifyLayoutMetrics(height, bar->SystemOverlayLeftInset(), bar->SystemOverlayRightInset()); });
}

void HeadlessViews::Close(const ViewPtr& view) {
    // Null is refused here instead of meaning the main view, so leaving out the view cannot close
    // the main one.
    if (!view) throw std::logic_error("HeadlessViews: name the view to close");
    backend_->CloseWindow(view);
}

bool HeadlessViews::KeyDown(ui::VirtualKey key, const ViewPtr& view) {
    const auto target = Resolve(view);
    return OnView(target, [&] { return target->CoreWindow()->RaiseKeyDown(key); });
}

bool HeadlessViews::KeyUp(ui::VirtualKey key, const ViewPtr& view) {
    const auto target = Resolve(view);
    return OnView(target, [&] { return target->CoreWindow()->RaiseKeyUp(key); });
}

bool HeadlessViews::PressKey(ui::VirtualKey key, const ViewPtr& view) {
    // The result tells whether the key down was handled; the key up is raised either way and its
    // result dropped.
    const bool handled = KeyDown(key, view);
    KeyUp(key, view);
    return handled;
}

bool HeadlessViews::PressXButton(int button, const ViewPtr& view) {
    ui::PointerPoint point;
    point.DeviceType = ui::PointerDeviceType::Mouse;
    // Buttons other than 1 and 2 give a press with neither flag set.
    point.Properties.IsXButton1Pressed = button == 1;
    point.Properties.IsXButton2Pressed = button == 2;
    return PressPointer(point, view);
}

bool HeadlessViews::PressPointer(const ui::PointerPoint& point, const ViewPtr& view) {
    const auto target = Resolve(view);
    return OnView(target, [&] { return target->CoreWindow()->RaisePointerPressed(point); });
}

bool HeadlessViews::PressBack(const ViewPtr& view) {
    const auto target = Resolve(view);
    return OnView(target, [&] { return target->NavigationManager()->RaiseBackRequested(); });
}

ui::DisplayFacts HeadlessViews::Display() const {
    std::lock_guard lock(backend_->mutex);
    return backend_->display;
}

void HeadlessViews::SetDisplay(const ui::DisplayFacts& facts) {
    {
        // The inner block releases the mutex before ApplyFactsToAll, which locks it again for each
        // view.
        std::lock_guard lock(backend_->mutex);
        backend_->display = facts;
    }
    backend_->ApplyFactsToAll();
}

void HeadlessViews::SetDiagonalSize(std::optional<double> inches) {
    // Works on a copy of the present facts, so the other display values are kept.
    auto facts = Display();
    facts.DiagonalSizeInInches = inches;
    SetDisplay(facts);
}

void HeadlessViews::SetResolutionScale(ui::ResolutionScale scale) {
    auto facts = Display();
    facts.ResolutionScale = scale;
    // The enum's numeric value is the percentage: 150 gives 1.5 raw pixels per view pixel, and a
    // screen 1920 raw pixels wide then measures 1280. Zero or less falls back to 1.0.
    const auto percent = static_cast<std::int32_t>(scale);
    facts.RawPixelsPerViewPixel = percent > 0 ? percent / 100.0 : 1.0;
    SetDisplay(facts);
}

void HeadlessViews::SetInteractionMode(ui::UserInteractionMode mode) {
    {
        std::lock_guard lock(backend_->mutex);
        backend_->mode = mode;
        // Drops the per-view modes, so the new mode reaches every view, including those set
        // individually before.
        for (auto& [view, window] : backend_->windows) window.mode.reset();
    }
    backend_->ApplyFactsToAll();
}

void HeadlessViews::SetCompositionCapabilities(bool effectsSupported, bool effectsFast) {
    {
        std::lock_guard lock(backend_->mutex);
        backend_->effectsSupported = effectsSupported;
        backend_->effectsFast = effectsFast;
        // Per-view capabilities are dropped for the same reason.
        for (auto& [view, window] : backend_->windows) window.capabilities.reset();
    }
    backend_->ApplyFactsToAll();
}

void HeadlessViews::SetInteractionMode(const ViewPtr& view, ui::UserInteractionMode mode) {
    const auto target = Resolve(view);
    // Overrides the mode for this view until the overload without a view clears it; other views
    // are not notified.
    backend_->Write(target, [&](Backend::Window& window) { window.mode = mode; });
    backend_->ApplyFacts(target);
}

void HeadlessViews::SetCompositionCapabilities(const ViewPtr& view, bool effectsSupported, bool effectsFast) {
    const auto target = Resolve(view);
    // The order must match ApplyFacts, which reads the first value as supported and the second as
    // fast.
    backend_->Write(target, [&](Backend::Window& window) { window.capabilities = {effectsSupported, effectsFast}; });
    backend_->ApplyFacts(target);
}

}  // namespace platform::headless
