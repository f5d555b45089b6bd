/*
 * These tests build brushes and effect graphs through a Compositor and check the journal it keeps
 * of them. Each object made is recorded with its kind, its id and whether it was closed, which
 * lets a test count what was created and what is still open. Effects are described as a graph of
 * nodes ending in named parameters; a factory validates the graph, and the brushes it creates bind
 * those names to other brushes. Misuse is reported by exceptions, which CodeOf turns into codes
 * that can be compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/composition/Compositor.h"
#include "platform/composition/GraphicsEffect.h"

using namespace platform::composition;
using platform::core::HResultError;
using platform::ui::Color;

namespace {

// A named placeholder at the end of a graph, to which a brush is bound later by that name.
std::shared_ptr<CompositionEffectSourceParameter> Parameter(std::string name) {
    return std::make_shared<CompositionEffectSourceParameter>(std::move(name));
}

// Runs the call and returns the code of the HResultError it throws, or S_Ok when it returns
// normally. Other exceptions pass through and fail the test, so they cannot be mistaken for a
// code.
template <class Call>
platform::core::HResult CodeOf(Call call) {
    try {
        call();
    } catch (const HResultError& error) {
        return error.Code();
    }
    return platform::core::S_Ok;
}

}  // namespace

TEST(CompositorTest, TheJournalRecordsWhatWasMadeAndWhatWasClosed) {
    const auto compositor = Compositor::Create();
    const auto color = compositor->CreateColorBrush(Color::FromArgb(255, 1, 2, 3));
    const auto backdrop = compositor->CreateBackdropBrush();
    const auto host = compositor->CreateHostBackdropBrush();
    const auto surface = compositor->CreateSurfaceBrush();
    EXPECT_FALSE(backdrop->IsHostBackdrop());
    EXPECT_TRUE(host->IsHostBackdrop());
    EXPECT_EQ(color->Compositor(), compositor);

    host->Close();
    host->Close();  // a second close does nothing
    color->Close();
    const auto records = compositor->Records();
    // ASSERT stops the test here, since the lines below index the records. They stand in the order
    // of creation: colour 0, backdrop 1, host backdrop 2, surface 3.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].Kind, CompositionObjectKind::ColorBrush);
    EXPECT_EQ(records[2].Kind, CompositionObjectKind::HostBackdropBrush);
    EXPECT_TRUE(records[0].Closed);
    EXPECT_FALSE(records[1].Closed);
    EXPECT_TRUE(records[2].Closed);
    // Closing marks a record but does not remove it: the host backdrop brush still counts as
    // created once, while the number still open falls to 0.
    EXPECT_EQ(compositor->CreatedCount(CompositionObjectKind::HostBackdropBrush), 1u);
    EXPECT_EQ(compositor->OpenCount(CompositionObjectKind::HostBackdropBrush), 0u);
    EXPECT_EQ(compositor->OpenCount(CompositionObjectKind::BackdropBrush), 1u);
    EXPECT_EQ(records[3].Id, surface->Id());
}

TEST(CompositorTest, AClosedObjectRefusesEveryMember) {
    const auto compositor = Compositor::Create();
    const auto color = compositor->CreateColorBrush();
    const auto surface = compositor->CreateSurfaceBrush();
    auto root = std::make_shared<SaturationEffect>();
    root->Source = Parameter("source");
    const auto factory = compositor->CreateEffectFactory(root);
    const auto effect = factory->CreateBrush();
    // The vector holds the objects through their common base, so one loop can close all four. The
    // shared pointers keep them alive afterwards, which is what makes calling their members
    // possible.
    for (const std::shared_ptr<CompositionObject>& object :
         std::vector<std::shared_ptr<CompositionObject>>{color, surface, effect, factory})
        object->Close();
    // Getters are in the list as well as setters: reading from a closed object is refused too, not
    // answered with its last value.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"colour", [&] { color->Color(); }},
        {"set colour", [&] { color->Color(Color{}); }},
        {"stretch", [&] { surface->Stretch(); }},
        {"surface", [&] { surface->Surface(); }},
        {"set parameter", [&] { effect->SetSourceParameter("source", nullptr); }},
        {"get parameter", [&] { effect->GetSourceParameter("source"); }},
        {"create brush", [&] { factory->CreateBrush(); }},
    };
    for (const auto& [name, call] : calls) EXPECT_EQ(CodeOf(call), E_ObjectClosed) << name;
}

TEST(CompositorTest, AnEffectGraphMustBeCompleteAndAcyclic) {
    const auto compositor = Compositor::Create();
    // Only Background is set, so the missing Foreground is what makes this graph invalid.
    auto unset = std::make_shared<BlendEffect>();
    unset->Background = Parameter("a");
    auto unnamed = std::make_shared<BorderEffect>();
    unnamed->Source = Parameter("");
    auto loopA = std::make_shared<SaturationEffect>();
    auto loopB = std::make_shared<GaussianBlurEffect>();
    // The two nodes now own each other through shared pointers. That is the cycle the factory must
    // detect, and it would also keep both from being freed.
    loopA->Source = loopB;
    loopB->Source = loopA;
    // Implements the source interface but is neither an effect nor a parameter, so the factory has
    // no way to handle it.
    struct Stranger final : IGraphicsEffectSource {};
    auto foreign = std::make_shared<SaturationEffect>();
    foreign->Source = std::make_shared<Stranger>();

    const std::vector<std::pair<const char*, std::shared_ptr<IGraphicsEffect>>> invalid = {
        {"no effect", nullptr}, {"an input left unset", unset}, {"a parameter without a name", unnamed},
        {"a cycle", loopA},     {"an unknown source", foreign},
    };
    // The lambda copies effect under its own name because C++17 does not let a lambda capture a
    // structured binding directly.
    for (const auto& [name, effect] : invalid)
        EXPECT_EQ(CodeOf([&, effect = effect] { compositor->CreateEffectFactory(effect); }),
                  platform::core::E_InvalidArg)
            << name;
    loopB->Source = Parameter("x");  // the cycle broken

    // A node used twice is no cycle.
    auto shared = std::make_shared<GaussianBlurEffect>();
    // The blur is reached through both Source1 and Source2. A check that refused every node seen
    // before would reject this graph; only a node that leads back to itself is a cycle.
    shared->Source = Parameter("source");
    auto diamond = std::make_shared<ArithmeticCompositeEffect>();
    diamond->Source1 = shared;
    diamond->Source2 = shared;
    auto root = std::make_shared<BlendEffect>();
    root->Background = diamond;
    root->Foreground = Parameter("image");
    const auto factory = compositor->CreateEffectFactory(root);
    // "source" is reached twice but listed once, and "image" joins it from the other branch, in
    // sorted order.
    EXPECT_EQ(factory->SourceParameterNames(), (std::set<std::string, std::less<>>{"image", "source"}));
    EXPECT_EQ(factory->LoadStatus(), CompositionEffectFactoryLoadStatus::Success);
}

TEST(CompositorTest, EffectBrushesBindTheirParametersToBrushesOfTheSameCompositor) {
    const auto compositor = Compositor::Create();
    auto root = std::make_shared<ArithmeticCompositeEffect>();
    root->Source1 = Parameter("image");
    root->Source2 = Parameter("source");
    const auto factory = compositor->CreateEffectFactory(root);
    const auto first = factory->CreateBrush();
    const auto second = factory->CreateBrush();
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Effect(), root);

    const auto backdrop = compositor->CreateBackdropBrush();
    first->SetSourceParameter("source", backdrop);
    EXPECT_EQ(first->GetSourceParameter("source"), backdrop);
    EXPECT_EQ(second->GetSourceParameter("source"), nullptr) << "each brush has its own bindings";
    // Reading gives null both for a declared parameter that is still unbound and for a name the
    // graph does not have. Setting an undeclared name, by contrast, is an error.
    EXPECT_EQ(first->GetSourceParameter("image"), nullptr);
    EXPECT_EQ(first->GetSourceParameter("nothing"), nullptr);
    // Binding null is allowed and clears the earlier brush.
    first->SetSourceParameter("source", nullptr);
    EXPECT_EQ(first->GetSourceParameter("source"), nullptr);

    EXPECT_EQ(CodeOf([&] { first->SetSourceParameter("Source", backdrop); }), platform::core::E_InvalidArg)
        << "names are exact";
    // A brush made by another compositor is refused even though the parameter "image" exists.
    const auto other = Compositor::Create();
    EXPECT_EQ(CodeOf([&] { first->SetSourceParameter("image", other->CreateColorBrush()); }),
              platform::core::E_InvalidArg);
    // The journal counts the two effect brushes and the one factory of this compositor.
    EXPECT_EQ(compositor->CreatedCount(CompositionObjectKind::EffectBrush), 2u);
    EXPECT_EQ(compositor->CreatedCount(CompositionObjectKind::EffectFactory), 1u);
}

TEST(CompositorTest, SurfaceBrushesStretchToFillUntilToldOtherwise) {
    const auto compositor = Compositor::Create();
    const auto brush = compositor->CreateSurfaceBrush();
    EXPECT_EQ(brush->Stretch(), CompositionStretch::Fill);
    brush->Stretch(CompositionStretch::None);
    EXPECT_EQ(brush->Stretch(), CompositionStretch::None);
    // The value 9 is outside the enumeration. The refusal must leave the earlier setting in place,
    // so the brush still says None afterwards.
    EXPECT_EQ(CodeOf([&] { brush->Stretch(static_cast<CompositionStretch>(9)); }), platform::core::E_InvalidArg);
    EXPECT_EQ(brush->Stretch(), CompositionStretch::None);
    EXPECT_EQ(brush->Surface(), nullptr);
}

TEST(CompositorTest, EffectsNameTheirInputsInTheirOwnOrder) {
    // The order of the names matters, since the vectors are compared element by element.
    // ColorSourceEffect has no inputs and must give an empty list.
    const std::vector<std::pair<std::shared_ptr<IGraphicsEffect>, std::vector<std::string>>> effects = {
        {std::make_shared<GaussianBlurEffect>(), {"Source"}},
        {std::make_shared<SaturationEffect>(), {"Source"}},
        {std::make_shared<ColorSourceEffect>(), {}},
        {std::make_shared<BlendEffect>(), {"Background", "Foreground"}},
        {std::make_shared<BorderEffect>(), {"Source"}},
        {std::make_shared<ArithmeticCompositeEffect>(), {"Source1", "Source2"}},
    };
    for (const auto& [effect, names] : effects) {
        std::vector<std::string> seen;
        for (const auto& input : effect->Inputs()) seen.emplace_back(input.Name);
        EXPECT_EQ(seen, names) << effect->EffectName();
    }
}
