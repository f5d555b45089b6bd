#pragma once
// The library's acrylic material: the backdrop blurred, saturated, lightly whitened, with a
// faint noise texture and a tint on top. Whenever effects cannot or should not run (no or slow
// effects, an inactive or hidden window, the energy saver, transparency switched off, the host
// backdrop in tablet mode) it paints its FallbackColor instead.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/composition/CompositionBrush.h"
#include "platform/composition/Compositor.h"
#include "platform/core/Async.h"
#include "platform/core/Color.h"
#include "platform/core/Event.h"
#include "platform/system/UISettings.h"
#include "platform/ui/views/CoreWindow.h"
#include "platform/ui/views/XamlCompositionBrushBase.h"

namespace Tessaline::Brushes {

enum class CustomAcrylicBackgroundSource : std::int32_t {
    Hostbackdrop = 0,  // behind the application's window
    Backdrop = 1,      // the application's own content behind the element
};

class TsAcrylicBrush : public platform::ui::XamlCompositionBrushBase {
public:
    static const platform::ui::DependencyProperty& FallbackForcedProperty();
    static const platform::ui::DependencyProperty& BackgroundSourceProperty();
    static const platform::ui::DependencyProperty& TintColorProperty();
    static const platform::ui::DependencyProperty& TintOpacityProperty();

    static constexpr float sc_blurRadius = 30.0f;
    static constexpr float sc_noiseOpacity = 0.02f;
    static constexpr float sc_saturation = 1.25f;
    static constexpr platform::ui::Color Sc_exclusionColor = platform::ui::Color::FromArgb(26, 255, 255, 255);
    static constexpr const char* NoiseAssetUri = "ms-appx:///Tessaline/Assets/NoiseAsset_256X256_PNG.png";

    // Needs a UI thread with a current window (HResultError(E_IllegalMethodCall) otherwise).
    TsAcrylicBrush();
    ~TsAcrylicBrush() override;

    std::string_view TypeName() const override { return "TsAcrylicBrush"; }

    // Stored only: nothing depends on it.
    bool FallbackForced() const { return Get<bool>(FallbackForcedProperty()); }
    void FallbackForced(bool value) { SetValue(FallbackForcedProperty(), value); }
    CustomAcrylicBackgroundSource BackgroundSource() const {
        return Get<CustomAcrylicBackgroundSource>(BackgroundSourceProperty());
    }
    void BackgroundSource(CustomAcrylicBackgroundSource value) { SetValue(BackgroundSourceProperty(), value); }
    platform::ui::Color TintColor() const { return Get<platform::ui::Color>(TintColorProperty()); }
    void TintColor(platform::ui::Color value) { SetValue(TintColorProperty(), value); }
    double TintOpacity() const { return Get<double>(TintOpacityProperty()); }
    void TintOpacity(double value) { SetValue(TintOpacityProperty(), value); }

    // The release step alone; the program never calls it.
    void DisconnectAcryilicBrush();

    platform::system::UISettings DefaultTheme;

protected:
    void OnConnected() override;
    void OnDisconnected() override;

private:
    struct Registered;
    static const Registered& Properties();
    // Property changes show at the next build.
    static void OnFallbackForcedChanged(platform::ui::DependencyObject&, const platform::ui::Value&,
                                        const platform::ui::Value&) {}
    static void OnBackgroundSourceChanged(platform::ui::DependencyObject&, const platform::ui::Value&,
                                          const platform::ui::Value&) {}
    static void OnTintColorChanged(platform::ui::DependencyObject&, const platform::ui::Value&,
                                   const platform::ui::Value&) {}
    static void OnTintOpacityChanged(platform::ui::DependencyObject&, const platform::ui::Value&,
                                     const platform::ui::Value&) {}

    void ConnectAcrylicBrush(bool useFallback);
    void Release();
    std::shared_ptr<platform::composition::IGraphicsEffect> EffectGraph() const;
    // On the main view's UI thread.
    void Rebuild();

    void TsAcrylicBrush_Activated(platform::ui::CoreWindow& sender, platform::ui::WindowActivatedEventArgs& args);
    void TsAcrylicBrush_VisibilityChanged(platform::ui::CoreWindow& sender,
                                          platform::ui::VisibilityChangedEventArgs& args);
    static platform::core::FireAndForget PowerManager_EnergySaverStatusChanged(std::weak_ptr<TsAcrylicBrush> weak);
    static platform::core::FireAndForget DefaultTheme_AdvancedEffectsEnabledChanged(std::weak_ptr<TsAcrylicBrush> weak);
    static platform::core::FireAndForget RebuildOnMainView(std::weak_ptr<TsAcrylicBrush> weak);

    void SubscribeSystemChanges();
    void UnsubscribeSystemChanges();

    std::weak_ptr<TsAcrylicBrush> Weak();

    std::shared_ptr<platform::composition::CompositionEffectBrush> effectBrush;
    std::shared_ptr<platform::composition::Compositor> compositor;
    std::shared_ptr<platform::composition::CompositionBackdropBrush> backdropBrush;

    // A handler added twice is registered twice; removing takes the latest registration away,
    // as removing a handler does on the platform.
    std::vector<platform::core::EventToken> energySaverTokens_;
    std::vector<platform::core::EventToken> effectsTokens_;
    struct WindowSubscription {
        std::weak_ptr<platform::ui::CoreWindow> window;
        platform::core::EventToken activated;
        platform::core::EventToken visibilityChanged;
    };
    std::vector<WindowSubscription> windowSubscriptions_;
};

}  // namespace Tessaline::Brushes
