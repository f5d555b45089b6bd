/*
 * Keeps one mutex-guarded registry of the installed backend and its open views, and answers view
 * lookups from it. InstallViewBackend empties the registry and opens the main view, CreateNewView
 * adds further views through the same OpenView path, and NotifyConsolidated raises the closing
 * events before taking its view out. A thread's view is found by matching its dispatcher. The
 * mutex is not recursive, so backend calls and event handlers run with it released.
 */
#include "platform/ui/views/CoreApplication.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "platform/composition/CompositionCapabilities.h"
#include "platform/ui/views/ApplicationView.h"
#include "platform/ui/views/CoreWindow.h"
#include "platform/ui/views/DisplayInformation.h"
#include "platform/ui/views/StatusBar.h"
#include "platform/ui/views/SystemNavigationManager.h"
#include "platform/ui/views/UIViewSettings.h"
#include "platform/ui/views/ViewBackend.h"
#include "platform/ui/views/Window.h"

namespace platform::ui {

namespace {

// The mutex guards all the other fields. The strong references in views keep an open view alive;
// its own parts point back to it only weakly.
struct Registry {
    std::mutex mutex;
    std::shared_ptr<ViewBackend> backend;
    std::vector<ViewPtr> views;
    int nextId = 1;
    bool prelaunchEnabled = false;
};

Registry& TheRegistry() {
    static Registry* registry = new Registry();  // outlives every static that may hold a view
    return *registry;
}

// Tells the layers under the element tree which view is current.
class CurrentViews final : public core::ViewRegistry {
public:
    std::shared_ptr<core::ViewKey> CurrentView() override { return CoreApplication::GetCurrentView(); }
};

// Installing and uninstalling both pass this one object, however often backends come and go.
const std::shared_ptr<core::ViewRegistry>& TheCurrentViews() {
    static const auto* views = new std::shared_ptr<core::ViewRegistry>(std::make_shared<CurrentViews>());
    return *views;
}

ViewPtr OpenView(const std::shared_ptr<ViewBackend>& backend, std::shared_ptr<core::CoreDispatcher> dispatcher,
                 bool isMain) {
    if (!dispatcher) throw core::HResultError(core::E_Fail, "the view backend gave no dispatcher");
    auto& registry = TheRegistry();
    ViewPtr view;
    {
        std::lock_guard lock(registry.mutex);
        // The caller fetched its backend before this lock was taken, so another may have been
        // installed since. Without the check the view would join the successor's list.
        if (registry.backend != backend)
            throw core::HResultError(core::E_IllegalMethodCall, "the view backend changed");
        // Create runs with the mutex held, so nothing it constructs may call a CoreApplication
        // function that takes the lock.
        view = CoreApplicationView::Create(std::move(dispatcher), registry.nextId++, isMain);
        registry.views.push_back(view);
    }
    // Called after the view is listed and the lock released, so the backend can already look the
    // view up from inside this call.
    backend->CreateWindow(view);
    return view;
}

}  // namespace

// CoreApplicationViewTitleBar

void CoreApplicationViewTitleBar::ExtendViewIntoTitleBar(bool extend) {
    // The backend hears only real changes. With the view gone or no backend installed, the flag is
    // still recorded here.
    if (extend == extend_) return;
    extend_ = extend;
    if (auto view = view_.lock())
        if (auto backend = CoreApplication::Backend()) backend->SetExtendViewIntoTitleBar(view, extend);
}

// Negative metrics are stored as 0: an inset of -8 becomes 0. All three values are set before the
// event, so a handler reads one consistent layout.
void CoreApplicationViewTitleBar::NotifyLayoutMetrics(double height, double leftInset, double rightInset) {
    height_ = std::max(0.0, height);
    leftInset_ = std::max(0.0, leftInset);
    rightInset_ = std::max(0.0, rightInset);
    LayoutMetricsChanged.RaiseGuarded("CoreApplicationViewTitleBar.LayoutMetricsChanged", *this);
}

void CoreApplicationViewTitleBar::NotifyIsVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    IsVisibleChanged.RaiseGuarded("CoreApplicationViewTitleBar.IsVisibleChanged", *this);
}

// CoreApplicationView

CoreApplicationView::CoreApplicationView(std::shared_ptr<core::CoreDispatcher> dispatcher, bool isMain)
    : dispatcher_(std::move(dispatcher)), isMain_(isMain) {}

ViewPtr CoreApplicationView::Create(std::shared_ptr<core::CoreDispatcher> dispatcher, int id, bool isMain) {
    // Two steps are needed: the parts take a weak pointer to the view, which exists only once a
    // shared_ptr owns it. The constructor is private, which rules out make_shared here.
    ViewPtr view(new CoreApplicationView(std::move(dispatcher), isMain));
    const std::weak_ptr<CoreApplicationView> weak = view;
    view->coreWindow_ = std::make_shared<ui::CoreWindow>(weak, view->dispatcher_);
    view->titleBar_ = std::make_shared<CoreApplicationViewTitleBar>(weak);
    // Takes the core window made above, so that one has to come first.
    view->window_ = std::make_shared<ui::Window>(weak, view->coreWindow_);
    view->applicationView_ = std::make_shared<ui::ApplicationView>(weak, id);
    view->navigation_ = std::make_shared<SystemNavigationManager>(weak);
    view->display_ = std::make_shared<ui::DisplayInformation>();
    view->viewSettings_ = std::make_shared<UIViewSettings>();
    view->statusBar_ = std::make_shared<ui::StatusBar>(weak);
    // Gets the view itself rather than a weak pointer, and comes last, when every other part is in
    // place.
    view->capabilities_ = composition::CompositionCapabilities::ForView(view);
    return view;
}

// The events are raised while the view is still registered, so handlers on its thread still find
// it with GetCurrentView. Forget comes last because it drops the registry's reference.
void CoreApplicationView::NotifyConsolidated() {
    ApplicationViewConsolidatedEventArgs args;
    applicationView_->Consolidated.RaiseGuarded("ApplicationView.Consolidated", *applicationView_, args);
    window_->NotifyClosed();
    CoreApplication::Forget(*this);
}

// CoreApplication

std::shared_ptr<ViewBackend> CoreApplication::Backend() {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.backend;
}

ViewPtr CoreApplication::MainView() {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (const auto& view : registry.views)
        if (view->IsMain()) return view;
    // Also reached once the main view has been consolidated, as Forget takes it off the list.
    throw core::HResultError(core::E_IllegalMethodCall, "CoreApplication: no view backend is installed");
}

std::vector<ViewPtr> CoreApplication::Views() {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // A copy, so callers can walk it without the lock while views open and close. Its pointers
    // keep those views alive meanwhile.
    return registry.views;
}

ViewPtr CoreApplication::CreateNewView() {
    auto backend = Backend();
    if (!backend) throw core::HResultError(core::E_IllegalMethodCall, "CoreApplication: no view backend is installed");
    int number;
    {
        auto& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        number = registry.nextId;
    }
    // The number goes only into the dispatcher's name; OpenView assigns the view's id.
    return OpenView(backend, backend->CreateViewDispatcher("view " + std::to_string(number)), false);
}

ViewPtr CoreApplication::GetCurrentView() {
    const auto dispatcher = core::CoreDispatcher::Current();
    if (!dispatcher) return nullptr;
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // Dispatchers are compared by identity. After Forget, a thread whose dispatcher still runs
    // belongs to no view.
    for (const auto& view : registry.views)
        if (view->Dispatcher() == dispatcher) return view;
    return nullptr;
}

ViewPtr CoreApplication::RequireCurrentView(std::string_view caller) {
    if (auto view = GetCurrentView()) return view;
    throw core::HResultError(core::E_IllegalMethodCall,
                             std::string(caller) + ": the calling thread belongs to no view");
}

ViewPtr CoreApplication::FindView(int applicationViewId) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // Ids start at 1 for the main view and are not reused when a view closes; they restart only
    // when a backend is installed.
    for (const auto& view : registry.views)
        if (view->ApplicationView()->Id() == applicationViewId) return view;
    return nullptr;
}

void CoreApplication::EnablePrelaunch(bool value) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.prelaunchEnabled = value;
}

bool CoreApplication::PrelaunchEnabled() {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.prelaunchEnabled;
}

void CoreApplication::Forget(const CoreApplicationView& view) {
    ViewPtr removed;  // released outside the lock
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto found =
        std::find_if(registry.views.begin(), registry.views.end(), [&](const ViewPtr& v) { return v.get() == &view; });
    // A view already removed, for instance by a backend change, is left alone.
    if (found == registry.views.end()) return;
    removed = *found;
    registry.views.erase(found);
}

void InstallViewBackend(std::shared_ptr<ViewBackend> backend) {
    std::vector<ViewPtr> previous;
    {
        auto& registry = TheRegistry();
        std::lock_guard lock(registry.mutex);
        // Swapped out under the lock but destroyed below without it, so code run by the views'
        // destructors can take the mutex.
        previous.swap(registry.views);
        registry.backend = backend;
        registry.nextId = 1;
        registry.prelaunchEnabled = false;
    }
    previous.clear();
    // Installing null just empties the registry: no main view is opened.
    if (!backend) return;
    // Done before the main view opens, so the lower layers can ask for the current view while its
    // window is being created.
    core::InstallViewRegistry(TheCurrentViews());
    OpenView(backend, backend->MainViewDispatcher(), true);
}

void UninstallViewBackend(const std::shared_ptr<ViewBackend>& expected) noexcept {
    std::vector<ViewPtr> previous;
    std::shared_ptr<ViewBackend> removed;
    auto& registry = TheRegistry();
    {
        std::lock_guard lock(registry.mutex);
        // If A was replaced by B, a late uninstall from A finds B here and changes nothing.
        if (registry.backend != expected) return;
        removed.swap(registry.backend);
        previous.swap(registry.views);
    }
    // The old backend and views are released after this, when the locals go out of scope with the
    // mutex free.
    core::UninstallViewRegistry(TheCurrentViews());
}

}  // namespace platform::ui
