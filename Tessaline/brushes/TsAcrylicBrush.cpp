/*
 * Builds the composition brush for whichever look applies at the moment: a blurred and tinted
 * effect graph, or a plain fallback colour. ConnectAcrylicBrush decides and builds, and
 * connection, activation, visibility and system-setting changes all end there. Each build first
 * closes the brushes of the previous one, so nothing is updated in place. System-setting changes
 * go through the thread pool and the main view's dispatcher to Rebuild, which passes the work to
 * the brush's own dispatcher when that is a different one. Event handlers hold the brush weakly,
 * so a subscription does not keep it alive.
 */
#include "Tessaline/brushes/TsAcrylicBrush.h"

#include <functional>
#include <iterator>

#include "platform/composition/CompositionCapabilities.h"
#include "platform/composition/GraphicsEffect.h"
#include "platform/composition/LoadedImageSurface.h"
#include "platform/core/ThreadPool.h"
#include "platform/core/Uri.h"
#include "platform/system/PowerManager.h"
#include "platform/ui/views/CoreApplication.h"
#include "platform/ui/views/UIViewSettings.h"
#include "platform/ui/views/Window.h"

namespace Tessaline::Brushes {

using namespace platform;
using composition::ArithmeticCompositeEffect;
using composition::BlendEffect;
using composition::BorderEffect;
using composition::ColorSourceEffect;
using composition::CompositionEffectSourceParameter;
using composition::GaussianBlurEffect;
using composition::SaturationEffect;
using system::EnergySaverStatus;
using system::PowerManager;

struct TsAcrylicBrush::Registered {
    const ui::DependencyProperty& fallbackForced;
    const ui::DependencyProperty& backgroundSource;
    const ui::DependencyProperty& tintColor;
    const ui::DependencyProperty& tintOpacity;
};

// One place registers all four, so they are registered in this order whichever is asked first.
const TsAcrylicBrush::Registered& TsAcrylicBrush::Properties() {
    // A function-local static is initialised once, even when several threads ask together. Braced
    // initialisers run in the order written, which has to match the member order in Registered.
    static const Registered registered{
        ui::DependencyProperty::Register("FallbackForced", "TsAcrylicBrush", false, &OnFallbackForcedChanged),
        ui::DependencyProperty::Register("BackgroundSource", "TsAcrylicBrush",
                                         CustomAcrylicBackgroundSource::Hostbackdrop, &OnBackgroundSourceChanged),
        ui::DependencyProperty::Register("TintColor", "TsAcrylicBrush", ui::Color::FromArgb(0, 0, 0, 0),
                                         &OnTintColorChanged),
        ui::DependencyProperty::Register("TintOpacity", "TsAcrylicBrush", 0.0, &OnTintOpacityChanged),
    };
    return registered;
}

const ui::DependencyProperty& TsAcrylicBrush::FallbackForcedProperty() { return Properties().fallbackForced; }
const ui::DependencyProperty& TsAcrylicBrush::BackgroundSourceProperty() { return Properties().backgroundSource; }
const ui::DependencyProperty& TsAcrylicBrush::TintColorProperty() { return Properties().tintColor; }
const ui::DependencyProperty& TsAcrylicBrush::TintOpacityProperty() { return Properties().tintOpacity; }

namespace {
std::shared_ptr<composition::Compositor> CurrentCompositor() {
    const auto window = ui::Window::Current();
    if (!window) throw core::HResultError(core::E_IllegalMethodCall, "TsAcrylicBrush: the thread has no window");
    return window->Compositor();
}
}  // namespace

TsAcrylicBrush::TsAcrylicBrush() : compositor(CurrentCompositor()) { Properties(); }

// UnsubscribeSystemChanges takes at most one token from each list, so the loop repeats until both
// are empty: three outstanding activations need three passes.
TsAcrylicBrush::~TsAcrylicBrush() {
    // What is still subscribed would only find the brush gone.
    while (!energySaverTokens_.empty() || !effectsTokens_.empty()) UnsubscribeSystemChanges();
    for (const auto& subscription : windowSubscriptions_) {
        // Windows are held weakly, so one that has already been destroyed is passed over.
        if (auto window = subscription.window.lock()) {
            window->Activated.Remove(subscription.activated);
            window->VisibilityChanged.Remove(subscription.visibilityChanged);
        }
    }
}

// shared_from_this needs an owning shared_ptr, so this cannot be used from the constructor.
std::weak_ptr<TsAcrylicBrush> TsAcrylicBrush::Weak() {
    return std::static_pointer_cast<TsAcrylicBrush>(shared_from_this());
}

// Closes what the last build made and clears both pointers, so a second call in a row finds
// nothing to close. The backdrop brush exists only after an effects build, hence the null test.
void TsAcrylicBrush::Release() {
    if (backdropBrush) {
        backdropBrush->Close();
        backdropBrush = nullptr;
    }
    if (const auto current = CompositionBrush()) {
        current->Close();
        CompositionBrush(nullptr);
    }
}

void TsAcrylicBrush::DisconnectAcryilicBrush() { Release(); }

// Assembles the graph from the backdrop upwards and returns its root. "source" and "image" are
// placeholders that ConnectAcrylicBrush must bind under exactly these names. Tint colour and
// opacity are read once here, so a later change to either needs a new build to show.
std::shared_ptr<composition::IGraphicsEffect> TsAcrylicBrush::EffectGraph() const {
    auto blur = std::make_shared<GaussianBlurEffect>();
    blur->Name = "Blur";
    blur->BlurAmount = sc_blurRadius;
    blur->BorderMode = composition::EffectBorderMode::Hard;
    blur->Optimization = composition::EffectOptimization::Balanced;
    blur->Source = std::make_shared<CompositionEffectSourceParameter>("source");

    auto saturation = std::make_shared<SaturationEffect>();
    saturation->Saturation = sc_saturation;
    saturation->Source = blur;

    auto exclusionColor = std::make_shared<ColorSourceEffect>();
    // Exclusion with white pulls a colour towards its inverse, here with a strength of 26/255,
    // about 0.10. Black rises to about 0.10 and white drops to about 0.90, which narrows the
    // contrast of the backdrop.
    exclusionColor->Color = Sc_exclusionColor;

    auto blend = std::make_shared<BlendEffect>();
    blend->Mode = composition::BlendEffectMode::Exclusion;
    blend->Background = saturation;
    blend->Foreground = exclusionColor;

    auto noise = std::make_shared<BorderEffect>();
    // Wrapping repeats the texture in both directions, so a fixed-size image can cover a larger
    // element.
    noise->ExtendX = composition::CanvasEdgeBehavior::Wrap;
    noise->ExtendY = composition::CanvasEdgeBehavior::Wrap;
    noise->Source = std::make_shared<CompositionEffectSourceParameter>("image");

    auto noiseMix = std::make_shared<ArithmeticCompositeEffect>();
    // With no multiply term the result is a weighted sum: 0.02 of the noise plus 0.98 of the
    // backdrop. The weights add up to 1, which keeps the overall brightness; a change to
    // sc_noiseOpacity needs a matching change to the second weight.
    noiseMix->MultiplyAmount = 0.0f;
    noiseMix->Source1Amount = sc_noiseOpacity;
    noiseMix->Source2Amount = 0.98f;  // fixed, not 1 - sc_noiseOpacity
    noiseMix->Source1 = noise;
    noiseMix->Source2 = blend;

    auto tintColor = std::make_shared<ColorSourceEffect>();
    tintColor->Color = TintColor();

    const float tintOpacity = static_cast<float>(TintOpacity());
    auto root = std::make_shared<ArithmeticCompositeEffect>();
    // Another weighted sum: an opacity of 0.6 gives 0.6 of the tint and 0.4 of the layers below,
    // and the default of 0.0 leaves the tint out. The opacity is expected to lie between 0 and 1,
    // as it is not clamped here.
    root->MultiplyAmount = 0.0f;
    root->Source1Amount = tintOpacity;
    root->Source2Amount = 1.0f - tintOpacity;
    root->Source1 = tintColor;
    root->Source2 = noiseMix;
    return root;
}

// Passing true forces the fallback colour. Passing false only permits effects, which the energy
// saver, the transparency setting or touch mode can still rule out.
void TsAcrylicBrush::ConnectAcrylicBrush(bool useFallback) {
    Release();
    const CustomAcrylicBackgroundSource source = BackgroundSource();
    // Each test only when the ones before it passed.
    const bool effects =
        !useFallback && PowerManager::EnergySaverStatus() != EnergySaverStatus::On &&
        DefaultTheme.AdvancedEffectsEnabled() &&
        !(source == CustomAcrylicBackgroundSource::Hostbackdrop &&
          ui::UIViewSettings::GetForCurrentView()->UserInteractionMode() == ui::UserInteractionMode::Touch);
    if (!effects) {
        CompositionBrush(compositor->CreateColorBrush(FallbackColor()));
        return;
    }
    effectBrush = compositor->CreateEffectFactory(EffectGraph())->CreateBrush();

    // Not awaited: the brush shows the noise once the texture has loaded.
    const auto noise = composition::LoadedImageSurface::StartLoadFromUri(core::Uri(NoiseAssetUri));
    const auto noiseBrush = compositor->CreateSurfaceBrush(noise);
    // Unstretched, the texture keeps its own size and the grain stays fine; covering the rest of
    // the area is left to the wrapping border effect.
    noiseBrush->Stretch(composition::CompositionStretch::None);
    effectBrush->SetSourceParameter("image", noiseBrush);

    // Kept in a member because Release closes it separately from the effect brush that samples it.
    backdropBrush = BackgroundSource() == CustomAcrylicBackgroundSource::Hostbackdrop
                        ? compositor->CreateHostBackdropBrush()
                        : compositor->CreateBackdropBrush();
    effectBrush->SetSourceParameter("source", backdropBrush);
    // Published last, when both named sources are bound, so the base class is not handed a
    // half-wired brush.
    CompositionBrush(effectBrush);
}

void TsAcrylicBrush::OnConnected() {
    const CustomAcrylicBackgroundSource source = BackgroundSource();
    const auto capabilities = composition::CompositionCapabilities::GetForCurrentView();
    // The host backdrop only needs effects to be supported, while the in-app backdrop needs them
    // to be fast.
    const bool capable = source == CustomAcrylicBackgroundSource::Hostbackdrop ? capabilities->AreEffectsSupported()
                                                                               : capabilities->AreEffectsFast();
    ConnectAcrylicBrush(!capable);

    const auto window = ui::CoreWindow::GetForCurrentThread();
    // Without a core window the brush keeps the look just built and follows no window events.
    if (!window) return;
    const auto weak = Weak();
    WindowSubscription subscription{window, {}, {}};
    subscription.activated = window->Activated.Add([weak](ui::CoreWindow& sender, ui::WindowActivatedEventArgs& args) {
        if (auto self = weak.lock()) self->TsAcrylicBrush_Activated(sender, args);
    });
    subscription.visibilityChanged =
        window->VisibilityChanged.Add([weak](ui::CoreWindow& sender, ui::VisibilityChangedEventArgs& args) {
            if (auto self = weak.lock()) self->TsAcrylicBrush_VisibilityChanged(sender, args);
        });
    windowSubscriptions_.push_back(subscription);
}

void TsAcrylicBrush::OnDisconnected() {
    Release();
    const auto window = ui::CoreWindow::GetForCurrentThread();
    if (!window) return;
    // The latest subscription made on this thread's window goes.
    for (auto it = windowSubscriptions_.rbegin(); it != windowSubscriptions_.rend(); ++it) {
        // An entry whose window is gone locks to null and cannot match the non-null window.
        if (it->window.lock() != window) continue;
        window->Activated.Remove(it->activated);
        window->VisibilityChanged.Remove(it->visibilityChanged);
        // A reverse iterator's base() lies one element after the one it denotes. With three
        // entries and the last one matched, it.base() is the end and next(it).base() is that last
        // entry. The erase invalidates the loop's iterator, so the break must follow.
        windowSubscriptions_.erase(std::next(it).base());
        break;
    }
}

void TsAcrylicBrush::TsAcrylicBrush_Activated(ui::CoreWindow&, ui::WindowActivatedEventArgs& args) {
    // Activation by code and by pointer both count as active.
    const bool deactivated = args.WindowActivationState == ui::WindowActivationState::Deactivated;
    ConnectAcrylicBrush(deactivated);
    if (deactivated)
        UnsubscribeSystemChanges();
    else
        SubscribeSystemChanges();
}

void TsAcrylicBrush::TsAcrylicBrush_VisibilityChanged(ui::CoreWindow&, ui::VisibilityChangedEventArgs& args) {
    // System subscriptions are left alone here, because they follow activation only.
    ConnectAcrylicBrush(!args.Visible);
}

// Adds one token to each list, so the two stay paired and UnsubscribeSystemChanges can undo the
// latest pair.
void TsAcrylicBrush::SubscribeSystemChanges() {
    const auto weak = Weak();
    energySaverTokens_.push_back(
        PowerManager::EnergySaverStatusChanged.Add([weak] { PowerManager_EnergySaverStatusChanged(weak); }));
    effectsTokens_.push_back(system::UISettings::AdvancedEffectsEnabledChanged.Add(
        [weak] { DefaultTheme_AdvancedEffectsEnabledChanged(weak); }));
}

void TsAcrylicBrush::UnsubscribeSystemChanges() {
    if (!energySaverTokens_.empty()) {
        PowerManager::EnergySaverStatusChanged.Remove(energySaverTokens_.back());
        energySaverTokens_.pop_back();
    }
    if (!effectsTokens_.empty()) {
        system::UISettings::AdvancedEffectsEnabledChanged.Remove(effectsTokens_.back());
        effectsTokens_.pop_back();
    }
}

core::FireAndForget TsAcrylicBrush::PowerManager_EnergySaverStatusChanged(std::weak_ptr<TsAcrylicBrush> weak) {
    return RebuildOnMainView(std::move(weak));
}

core::FireAndForget TsAcrylicBrush::DefaultTheme_AdvancedEffectsEnabledChanged(std::weak_ptr<TsAcrylicBrush> weak) {
    return RebuildOnMainView(std::move(weak));
}

// The weak reference is taken by value so that the coroutine frame owns a copy across its
// suspensions; a reference could dangle. The brush may die at any wait, so it is locked again just
// before the rebuild.
core::FireAndForget TsAcrylicBrush::RebuildOnMainView(std::weak_ptr<TsAcrylicBrush> weak) {
    if (weak.expired()) co_return;
    // Named, not temporaries in the awaits: the compiler we build with may destroy a temporary
    // of a co_await expression twice.
    auto dispatched = std::make_shared<core::IAsyncAction>();
    std::function<void()> work = [dispatched, weak] {
        const auto& dispatcher = ui::CoreApplication::MainView()->CoreWindow()->Dispatcher();
        *dispatched = dispatcher->RunAsync(core::CoreDispatcherPriority::Normal, [weak] {
            if (auto self = weak.lock()) self->Rebuild();
        });
    };
    const core::IAsyncAction pooled = core::ThreadPool::RunAsync(std::move(work));
    // Only after this wait has the pool item stored the dispatcher's action in *dispatched; read
    // earlier, it would still be the empty one. A failure of the pool item itself leaves here,
    // outside the try.
    co_await pooled;
    try {
        const core::IAsyncAction rebuilt = *dispatched;
        co_await rebuilt;
    } catch (...) {
        // A failed rebuild has already been reported by the dispatcher.
    }
}

void TsAcrylicBrush::Rebuild() {
    // A brush of another window is rebuilt on that window's thread, where its own view (and its
    // interaction mode) is the current one.
    const auto& own = Dispatcher();
    if (own && own != core::CoreDispatcher::Current()) {
        // Not awaited, so RebuildOnMainView can finish before this rebuild has run.
        own->RunAsync(core::CoreDispatcherPriority::Normal, [weak = Weak()] {
            if (auto self = weak.lock()) {
                self->Release();
                self->ConnectAcrylicBrush(PowerManager::EnergySaverStatus() == EnergySaverStatus::On);
            }
        });
        return;
    }
    Release();
    // The energy saver is read when the rebuild runs, not when the change was announced, so
    // several queued rebuilds settle on the latest state.
    ConnectAcrylicBrush(PowerManager::EnergySaverStatus() == EnergySaverStatus::On);
}

}  // namespace Tessaline::Brushes
