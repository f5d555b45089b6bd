/*
 * Puts the acrylic brush on a window's content and checks whether it shows the effect graph or the
 * plain fallback colour as the window and the system change. Show connects the brush and drains
 * the queue; tests then change activation, visibility or system settings and look at the brush's
 * current composition brush. The compositor's counts of created and open objects show how often
 * the brush was rebuilt and whether the old parts were closed. Properties and capabilities have to
 * be set before the build that is meant to read them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tessaline/brushes/TsAcrylicBrush.h"
#include "platform/composition/GraphicsEffect.h"
#include "platform/composition/LoadedImageSurface.h"
#include "platform/core/ThreadPool.h"
#include "platform/ui/FrameworkElement.h"
#include "platform/ui/views/Window.h"
#include "tests/support/ViewsFixture.h"

using namespace platform::composition;
using namespace platform::ui;
using platform::system::EnergySaverStatus;
using Tessaline::Brushes::CustomAcrylicBackgroundSource;
using Tessaline::Brushes::TsAcrylicBrush;

namespace {

// A bare panel whose only job is to have a Background that the brush can paint.
class Box : public Panel {
public:
    std::string_view TypeName() const override { return "Box"; }
};

// Differs from Tint, so a plain colour on the brush can be traced to one property or the other.
constexpr Color Fallback = Color::FromArgb(255, 40, 40, 40);
constexpr Color Tint = Color::FromArgb(255, 0, 120, 215);

// Gives null when the node is of another type, so callers assert the result before they read its
// fields.
template <class T>
std::shared_ptr<T> As(const EffectSourcePtr& source) {
    return std::dynamic_pointer_cast<T>(source);
}

// Returns a readable text instead of null for other nodes, so a mismatch can be understood from
// the failure message.
std::string ParameterName(const EffectSourcePtr& source) {
    const auto parameter = As<CompositionEffectSourceParameter>(source);
    return parameter ? parameter->Name() : "(not a parameter)";
}

}  // namespace

class TsAcrylicBrushTest : public brivel::testing::ViewsTest {
protected:
    void SetUp() override {
        // The base goes first because the brush can only be constructed on a thread that has a
        // window.
        ViewsTest::SetUp();
        brush = MakeBrush();
    }
    void TearDown() override {
        // Queued work may still touch the brush, so it is drained before the box, then the brush,
        // are let go. Both go before the base takes its environment down.
        RunUntilIdle();
        box.reset();
        brush.reset();
        ViewsTest::TearDown();
    }

    // Makes the brush on the calling thread, which must have a window. The test with a second
    // window calls this from that window's dispatcher.
    static std::shared_ptr<TsAcrylicBrush> MakeBrush() {
        auto made = Make<TsAcrylicBrush>();
        made->FallbackColor(Fallback);
        made->TintColor(Tint);
        return made;
    }

    // The brush paints the window's content and the window is activated; the activation that
    // the window system reports in answer has not arrived yet.
    void Connect() {
        box = Make<Box>();
        box->Background(brush);
        Window::Current()->Content(box);
        Window::Current()->Activate();
    }
    void Show() {
        Connect();
        RunUntilIdle();
    }

    Compositor& Composer() { return *Window::Current()->Compositor(); }
    // Null both when the brush shows a colour and when it has no composition brush at all, so a
    // null here does not prove the fallback. Plain tells the two apart.
    std::shared_ptr<CompositionEffectBrush> Effect() const {
        return std::dynamic_pointer_cast<CompositionEffectBrush>(brush->CompositionBrush());
    }
    // The colour shown when the brush shows a colour.
    std::optional<Color> Plain() const {
        const auto color = std::dynamic_pointer_cast<CompositionColorBrush>(brush->CompositionBrush());
        return color ? std::optional<Color>(color->Color()) : std::nullopt;
    }
    // Gives the length of the compositor's record list, not a number of rebuilds. It serves as the
    // index at which a round's own records begin.
    std::size_t Builds() { return Composer().Records().size(); }
    std::size_t Created(CompositionObjectKind kind) { return Composer().CreatedCount(kind); }
    // Looks up the input bound to the name "source", the parameter that the blur reads. Null while
    // a colour is shown.
    std::shared_ptr<CompositionBackdropBrush> Backdrop() const {
        const auto effect = Effect();
        return effect ? std::dynamic_pointer_cast<CompositionBackdropBrush>(effect->GetSourceParameter("source"))
                      : nullptr;
    }
    void EnergySaver(EnergySaverStatus status) {
        System().SetEnergySaverStatus(status);
        // Lets the brush's answer to the status change run, so callers can check the result at
        // once.
        RunUntilIdle();
    }

    std::shared_ptr<TsAcrylicBrush> brush;
    std::shared_ptr<Box> box;
};

TEST_F(TsAcrylicBrushTest, BuildsTheAcrylicEffectGraphFromTheBackdropOutward) {
    brush->TintOpacity(0.3);
    Show();
    const auto effect = Effect();
    ASSERT_NE(effect, nullptr);

    // The walk starts at the outermost node and goes inwards. With MultiplyAmount and Offset at 0,
    // the composite is simply Source1 times 0.3 plus Source2 times 0.7: the tint over everything
    // below it.
    const auto root = std::dynamic_pointer_cast<ArithmeticCompositeEffect>(effect->Effect());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->MultiplyAmount, 0.0f);
    EXPECT_EQ(root->Source1Amount, 0.3f);
    EXPECT_EQ(root->Source2Amount, 1.0f - 0.3f);
    EXPECT_EQ(root->Offset, 0.0f);
    EXPECT_FALSE(root->ClampOutput);
    const auto tint = As<ColorSourceEffect>(root->Source1);
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(tint->Color, Tint);

    const auto noiseMix = As<ArithmeticCompositeEffect>(root->Source2);
    ASSERT_NE(noiseMix, nullptr);
    EXPECT_EQ(noiseMix->MultiplyAmount, 0.0f);
    // The weights add up to 1, so the noise contributes 2 percent and the blended backdrop the
    // other 98.
    EXPECT_EQ(noiseMix->Source1Amount, 0.02f);
    EXPECT_EQ(noiseMix->Source2Amount, 0.98f);
    EXPECT_EQ(noiseMix->Offset, 0.0f);
    EXPECT_FALSE(noiseMix->ClampOutput);
    const auto noise = As<BorderEffect>(noiseMix->Source1);
    ASSERT_NE(noise, nullptr);
    // Wrapping on both axes repeats the texture, so a 256 by 256 image can cover an area of any
    // size.
    EXPECT_EQ(noise->ExtendX, CanvasEdgeBehavior::Wrap);
    EXPECT_EQ(noise->ExtendY, CanvasEdgeBehavior::Wrap);
    EXPECT_EQ(ParameterName(noise->Source), "image");

    const auto blend = As<BlendEffect>(noiseMix->Source2);
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->Mode, BlendEffectMode::Exclusion);
    const auto exclusion = As<ColorSourceEffect>(blend->Foreground);
    ASSERT_NE(exclusion, nullptr);
    // White at alpha 26 of 255, about 10 percent, is what the exclusion blend lays over the
    // saturated blur.
    EXPECT_EQ(exclusion->Color, Color::FromArgb(26, 255, 255, 255));
    const auto saturation = As<SaturationEffect>(blend->Background);
    ASSERT_NE(saturation, nullptr);
    EXPECT_EQ(saturation->Saturation, 1.25f);
    const auto blur = As<GaussianBlurEffect>(saturation->Source);
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(blur->Name, "Blur");
    EXPECT_EQ(blur->BlurAmount, 30.0f);
    EXPECT_EQ(blur->BorderMode, EffectBorderMode::Hard);
    EXPECT_EQ(blur->Optimization, EffectOptimization::Balanced);
    EXPECT_EQ(ParameterName(blur->Source), "source");

    ASSERT_NE(Backdrop(), nullptr);
    EXPECT_TRUE(Backdrop()->IsHostBackdrop()) << "the default source is behind the window";
    // The graph names its inputs only as "image" and "source"; the real brushes are bound on the
    // effect brush, so they are read from there.
    const auto image = std::dynamic_pointer_cast<CompositionSurfaceBrush>(effect->GetSourceParameter("image"));
    ASSERT_NE(image, nullptr);
    // Unstretched, the texture keeps its own pixel size and the grain does not grow with the
    // element.
    EXPECT_EQ(image->Stretch(), CompositionStretch::None);
    const auto surface = std::dynamic_pointer_cast<LoadedImageSurface>(image->Surface());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->Source().AbsoluteUri(), "ms-appx:///Tessaline/Assets/NoiseAsset_256X256_PNG.png");
    EXPECT_EQ(surface->LoadStatus(), LoadedImageSourceLoadStatus::Success) << "the package holds the texture";
    EXPECT_EQ(surface->NaturalSize(), (Size{256, 256}));
}

TEST_F(TsAcrylicBrushTest, TintOpacityWeighsTheTintAgainstTheNoiseMixedBackdrop) {
    struct Case {
        double opacity;
        float tintWeight;
        float backdropWeight;
    };
    // The weights are compared exactly, so the backdrop weight is written as the same float
    // subtraction. 0.8f lies slightly above 0.8, and 1.0f - 0.8f is therefore not equal to 0.2f.
    const Case cases[] = {
        {0.0, 0.0f, 1.0f},  // only the noise-mixed backdrop
        {1.0, 1.0f, 0.0f},  // only the tint colour
        {0.8, 0.8f, 1.0f - 0.8f},
    };
    Show();
    for (const auto& c : cases) {
        brush->TintOpacity(c.opacity);
        // Setting the opacity does not rebuild the effect. Leaving and entering the active state
        // forces a new build that reads the new value.
        Views().Deactivate();
        Views().Activate();
        const auto root = std::dynamic_pointer_cast<ArithmeticCompositeEffect>(Effect()->Effect());
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->Source1Amount, c.tintWeight) << c.opacity;
        EXPECT_EQ(root->Source2Amount, c.backdropWeight) << c.opacity;
    }
}

TEST_F(TsAcrylicBrushTest, TabletModeGivesTheHostBackdropTheFallbackColourButNotTheBackdrop) {
    struct Case {
        CustomAcrylicBackgroundSource source;
        UserInteractionMode mode;
        bool effect;
    };
    const Case cases[] = {
        {CustomAcrylicBackgroundSource::Hostbackdrop, UserInteractionMode::Touch, false},
        {CustomAcrylicBackgroundSource::Backdrop, UserInteractionMode::Touch, true},
        {CustomAcrylicBackgroundSource::Hostbackdrop, UserInteractionMode::Mouse, true},
        {CustomAcrylicBackgroundSource::Backdrop, UserInteractionMode::Mouse, true},
    };
    for (const auto& c : cases) {
        // Joins both enum values into one number, so a failure tells which case it belongs to.
        SCOPED_TRACE(static_cast<int>(c.source) * 10 + static_cast<int>(c.mode));
        Views().SetInteractionMode(c.mode);
        // A fresh brush for each case, made after the mode is set, so its first build already sees
        // that mode.
        brush = MakeBrush();
        brush->BackgroundSource(c.source);
        Show();
        if (c.effect) {
            ASSERT_NE(Backdrop(), nullptr);
            EXPECT_EQ(Backdrop()->IsHostBackdrop(), c.source == CustomAcrylicBackgroundSource::Hostbackdrop);
        } else {
            EXPECT_EQ(Plain(), Fallback) << "the fallback colour, not the tint";
        }
    }
}

TEST_F(TsAcrylicBrushTest, TheEnergySaverGivesTheColourUntilItIsOffAgainThenTheMainViewRebuilds) {
    Show();
    std::vector<std::shared_ptr<platform::core::CoreDispatcher>> rebuiltOn;
    brush->CompositionBrushChanged += [&](XamlCompositionBrushBase& b) {
        // Skips the notices that come while the brush has no composition brush, so only newly
        // installed ones are counted.
        if (b.CompositionBrush()) rebuiltOn.push_back(platform::core::CoreDispatcher::Current());
    };
    EnergySaver(EnergySaverStatus::On);
    EXPECT_EQ(Plain(), Fallback);
    Views().Deactivate();
    Views().Activate();
    Views().Hide();
    Views().Show();
    EXPECT_EQ(Plain(), Fallback) << "every build while the saver is on";
    // The builds made while the saver was on were recorded too. Clearing them leaves just the
    // answer to the switch back to Off.
    rebuiltOn.clear();
    EnergySaver(EnergySaverStatus::Off);
    EXPECT_NE(Effect(), nullptr);
    // One rebuild, because one subscription is open: the extra deactivation dropped one and the
    // activation after it added one.
    ASSERT_EQ(rebuiltOn.size(), 1u);
    EXPECT_EQ(rebuiltOn[0], MainView()->Dispatcher());
}

TEST_F(TsAcrylicBrushTest, TransparencyEffectsOffGiveTheColourAndOnRebuildTheEffect) {
    Show();
    System().SetAdvancedEffectsEnabled(false);
    RunUntilIdle();
    EXPECT_EQ(Plain(), Fallback);
    // Building again while the setting is off shows that each build reads it, and not just the
    // change notice.
    Views().Deactivate();
    Views().Activate();
    EXPECT_EQ(Plain(), Fallback);
    System().SetAdvancedEffectsEnabled(true);
    RunUntilIdle();
    EXPECT_NE(Effect(), nullptr);
}

TEST_F(TsAcrylicBrushTest, MissingCapabilitiesGiveTheColourAtFirstAndTheNextActivationBuildsTheEffect) {
    struct Case {
        CustomAcrylicBackgroundSource source;
        bool supported;
        bool fast;
        bool firstIsEffect;
    };
    const Case cases[] = {
        {CustomAcrylicBackgroundSource::Hostbackdrop, false, true, false},
        {CustomAcrylicBackgroundSource::Hostbackdrop, true, false, true},  // speed does not count here
        {CustomAcrylicBackgroundSource::Backdrop, true, false, false},
        {CustomAcrylicBackgroundSource::Backdrop, false, true, true},  // nor support here
    };
    for (const auto& c : cases) {
        // Source in the hundreds, support in the tens and speed in the units, so each case has its
        // own number in a failure.
        SCOPED_TRACE(static_cast<int>(c.source) * 100 + c.supported * 10 + c.fast);
        Views().SetCompositionCapabilities(c.supported, c.fast);
        brush = MakeBrush();
        brush->BackgroundSource(c.source);
        // Connect is used instead of Show so that the first build can be examined before the
        // reported activation replaces it.
        Connect();
        EXPECT_EQ(Effect() != nullptr, c.firstIsEffect);
        if (!c.firstIsEffect) {
            EXPECT_EQ(Plain(), Fallback);
        }
        RunUntilIdle();  // the activation
        // The capabilities have not changed since the first build, yet the build on activation
        // gives the effect in all four cases.
        EXPECT_NE(Effect(), nullptr);
    }
}

TEST_F(TsAcrylicBrushTest, DeactivationGivesTheColourAndActivationRebuildsEverythingAfresh) {
    Show();
    // Holding the old objects keeps their addresses from being reused, so the inequality checks
    // below really compare different objects.
    const auto first = Effect();
    const auto firstBackdrop = Backdrop();
    ASSERT_NE(first, nullptr);
    Views().Deactivate();
    EXPECT_EQ(Plain(), Fallback);
    // The test still holds a reference, so the brush must have closed the object explicitly rather
    // than just dropped its pointer.
    EXPECT_TRUE(first->IsClosed());
    EXPECT_TRUE(firstBackdrop->IsClosed());
    Views().Activate();
    const auto again = Effect();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_NE(again->Effect(), first->Effect()) << "a new description each time";
    EXPECT_NE(Backdrop(), firstBackdrop);

    // Four effect builds (the connection, the window shown, activated, activated again) and one colour.
    for (auto kind : {CompositionObjectKind::EffectFactory, CompositionObjectKind::EffectBrush,
                      CompositionObjectKind::SurfaceBrush, CompositionObjectKind::HostBackdropBrush})
        EXPECT_EQ(Created(kind), 4u) << KindName(kind);
    EXPECT_EQ(Created(CompositionObjectKind::ColorBrush), 1u);
    // Of the four effect brushes made, three were closed when they were replaced, which leaves one
    // open. The single colour brush was closed as well.
    EXPECT_EQ(Composer().OpenCount(CompositionObjectKind::EffectBrush), 1u);
    EXPECT_EQ(Composer().OpenCount(CompositionObjectKind::HostBackdropBrush), 1u);
    EXPECT_EQ(Composer().OpenCount(CompositionObjectKind::ColorBrush), 0u);
}

TEST_F(TsAcrylicBrushTest, AHiddenWindowGetsTheColourAndAShownOneTheEffect) {
    Show();
    // Hiding is enough by itself: the window is not deactivated first.
    Views().Hide();
    EXPECT_EQ(Plain(), Fallback);
    Views().Show();
    EXPECT_NE(Effect(), nullptr);
}

TEST_F(TsAcrylicBrushTest, FallbackForcedChangesNothing) {
    Window::Current()->Activate();  // shown once, so both rounds start alike
    RunUntilIdle();
    std::vector<std::vector<std::string>> journals;
    for (bool forced : {false, true}) {
        brush = MakeBrush();
        brush->FallbackForced(forced);
        EXPECT_EQ(brush->FallbackForced(), forced);
        const std::size_t before = Builds();
        Show();
        // Adds a colour build and another effect build to the round, so the comparison covers both
        // kinds.
        Views().Deactivate();
        Views().Activate();
        std::vector<std::string> kinds;
        const auto records = Composer().Records();
        // Only the records made since this round began are kept, as the compositor's list still
        // holds those of the round before.
        for (std::size_t i = before; i < records.size(); ++i) kinds.emplace_back(KindName(records[i].Kind));
        journals.push_back(kinds);
        EXPECT_NE(Effect(), nullptr);
    }
    // Equal lists mean the same kinds of objects were made in the same order with the property on
    // and off.
    EXPECT_EQ(journals[0], journals[1]);
}

TEST_F(TsAcrylicBrushTest, EveryActivationSubscribesAgainAndEachDeactivationDropsOneSubscription) {
    Show();
    // Leaves two subscriptions open, as an activation adds one without checking for an earlier
    // one.
    Views().Activate();  // a second activation without a deactivation between
    const auto colours = [&] { return Created(CompositionObjectKind::ColorBrush); };
    std::size_t before = colours();
    EnergySaver(EnergySaverStatus::On);
    EXPECT_EQ(colours() - before, 2u) << "rebuilt once per subscription";

    Views().Deactivate();  // one colour build, one subscription less
    // Taken after the deactivation, which leaves one subscription, so the switch to Off must add
    // exactly one effect brush.
    const std::size_t effects = Created(CompositionObjectKind::EffectBrush);
    EnergySaver(EnergySaverStatus::Off);
    EXPECT_EQ(Created(CompositionObjectKind::EffectBrush) - effects, 1u);
    EXPECT_NE(Effect(), nullptr) << "the rebuild does not ask whether the window is active";

    Views().Deactivate();
    // Read again here because the deactivation just above builds a colour itself, which must not
    // be counted.
    before = colours();
    EnergySaver(EnergySaverStatus::On);
    // Tries the second system signal too, since a subscription left on either one would add a
    // colour.
    System().SetAdvancedEffectsEnabled(false);
    RunUntilIdle();
    EXPECT_EQ(colours() - before, 0u) << "no subscription is left";
}

TEST_F(TsAcrylicBrushTest, ABrushConnectedInAnActiveWindowWaitsForTheNextActivationToFollowTheSystem) {
    Window::Current()->Activate();
    RunUntilIdle();
    box = Make<Box>();
    box->Background(brush);
    // The window's activation has already been reported, so the brush builds its effect now but
    // hears no activation that would make it subscribe.
    Window::Current()->Content(box);  // loads at once: the window is active
    ASSERT_NE(Effect(), nullptr);
    EnergySaver(EnergySaverStatus::On);
    EXPECT_NE(Effect(), nullptr) << "no subscription yet";
    // This build reads the saver status, which gives the colour, and also subscribes, so the
    // switch to Off below is followed.
    Views().Activate();
    EXPECT_EQ(Plain(), Fallback);
    EnergySaver(EnergySaverStatus::Off);
    EXPECT_NE(Effect(), nullptr);
}

TEST_F(TsAcrylicBrushTest, DisconnectingReleasesAndStopsFollowingTheWindowButNotTheSystem) {
    Show();
    const auto shown = Effect();
    // Taking the content away disconnects the brush, which must drop its composition brush and
    // close the parts.
    Window::Current()->Content(nullptr);
    EXPECT_EQ(brush->CompositionBrush(), nullptr);
    EXPECT_TRUE(shown->IsClosed());
    EXPECT_EQ(Composer().OpenCount(CompositionObjectKind::HostBackdropBrush), 0u);
    Views().Deactivate();
    Views().Activate();
    EXPECT_EQ(brush->CompositionBrush(), nullptr) << "the window's events no longer reach it";

    // The subscription was made on the activation in Show and is dropped on a deactivation. The
    // deactivation above came after the disconnection and never reached the brush, so it still
    // answers and builds a colour.
    EnergySaver(EnergySaverStatus::On);
    EXPECT_EQ(Plain(), Fallback) << "the energy-saver subscription outlives the connection";

    Window::Current()->Content(box);
    EXPECT_EQ(Plain(), Fallback) << "connected again, built from the start";
    EnergySaver(EnergySaverStatus::Off);
    EXPECT_NE(Effect(), nullptr);
}

TEST_F(TsAcrylicBrushTest, PropertyChangesShowAtTheNextBuild) {
    Show();
    const auto shown = Effect();
    brush->TintColor(Color::FromArgb(255, 255, 0, 0));
    brush->BackgroundSource(CustomAcrylicBackgroundSource::Backdrop);
    // The very same effect object is still in place, so neither setter caused a rebuild.
    EXPECT_EQ(Effect(), shown);
    EXPECT_TRUE(Backdrop()->IsHostBackdrop());
    Views().Deactivate();
    Views().Activate();
    ASSERT_NE(Effect(), nullptr);
    EXPECT_FALSE(Backdrop()->IsHostBackdrop());
    const auto root = std::dynamic_pointer_cast<ArithmeticCompositeEffect>(Effect()->Effect());
    EXPECT_EQ(As<ColorSourceEffect>(root->Source1)->Color, Color::FromArgb(255, 255, 0, 0));
}

TEST_F(TsAcrylicBrushTest, DisconnectAcryilicBrushOnlyReleases) {
    Show();
    const auto backdrop = Backdrop();
    brush->DisconnectAcryilicBrush();
    EXPECT_EQ(brush->CompositionBrush(), nullptr);
    EXPECT_TRUE(backdrop->IsClosed());
    // The window handler is still attached, so this deactivation builds a colour brush where there
    // was none.
    Views().Deactivate();
    EXPECT_EQ(Plain(), Fallback) << "still subscribed to the window";
}

TEST_F(TsAcrylicBrushTest, ABrushOfAnotherWindowIsRebuiltOnThatWindowsThread) {
    const auto other = CoreApplication::CreateNewView();
    // Set for the second view alone; the main view stays out of tablet mode, so the result tells
    // which view the brush asked.
    Views().SetInteractionMode(other, UserInteractionMode::Touch);
    std::shared_ptr<TsAcrylicBrush> theirs;
    std::shared_ptr<Box> theirBox;
    other->Dispatcher()->RunAsync(platform::core::CoreDispatcherPriority::Normal, [&] {
        theirs = MakeBrush();
        // Tablet mode does not affect this source, so the first build gives an effect despite the
        // Touch setting.
        theirs->BackgroundSource(CustomAcrylicBackgroundSource::Backdrop);
        theirBox = Make<Box>();
        theirBox->Background(theirs);
        // Inside this callback Window::Current() is the second view's window, not the one the
        // fixture uses.
        Window::Current()->Content(theirBox);
        Window::Current()->Activate();
    });
    RunUntilIdle();
    ASSERT_NE(theirs, nullptr);
    ASSERT_NE(std::dynamic_pointer_cast<CompositionEffectBrush>(theirs->CompositionBrush()), nullptr);

    std::vector<std::shared_ptr<platform::core::CoreDispatcher>> rebuiltOn;
    theirs->CompositionBrushChanged += [&](XamlCompositionBrushBase& b) {
        if (b.CompositionBrush()) rebuiltOn.push_back(platform::core::CoreDispatcher::Current());
    };
    // Takes effect at the next build. From then on tablet mode counts, so even the rebuild after
    // the saver is off must give the colour.
    theirs->BackgroundSource(CustomAcrylicBackgroundSource::Hostbackdrop);
    EnergySaver(EnergySaverStatus::On);
    EnergySaver(EnergySaverStatus::Off);
    // One build for On and one for Off; the entry at index 1 is the rebuild after Off.
    ASSERT_EQ(rebuiltOn.size(), 2u);
    EXPECT_EQ(rebuiltOn[1], other->Dispatcher());
    const auto color = std::dynamic_pointer_cast<CompositionColorBrush>(theirs->CompositionBrush());
    ASSERT_NE(color, nullptr) << "its own view is in tablet mode, the main view is not";
    EXPECT_EQ(color->Compositor(), other->Window()->Compositor());
    // The fixture's own brush was never connected, so a colour brush counted here would have been
    // made on the wrong window's compositor.
    EXPECT_EQ(Window::Current()->Compositor()->CreatedCount(CompositionObjectKind::ColorBrush), 0u);
    // Drains the work of both views before the last references to the second window's objects are
    // dropped here.
    RunUntilIdle();
    theirs.reset();
    theirBox.reset();
}

TEST_F(TsAcrylicBrushTest, NeedsAThreadWithAWindow) {
    bool refused = false;
    // A pool thread has no window. The error is caught inside the work item and passed out as a
    // flag, which stays false if the constructor succeeds or fails with another code.
    platform::core::ThreadPool::RunAsync([&] {
        try {
            TsAcrylicBrush made;
        } catch (const platform::core::HResultError& error) {
            refused = error.Code() == platform::core::E_IllegalMethodCall;
        }
    });
    RunUntilIdle();
    EXPECT_TRUE(refused);
}
