/*
 * Checks when a brush is told to connect and disconnect, and which colour stands in for what it
 * paints. A brush subclass logs both callbacks in a vector, so the first test can compare the
 * whole order of calls after each change to a small tree of boxes. The second test swaps
 * composition brushes on one brush and compares its representative colour with a fallback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/composition/Compositor.h"
#include "platform/ui/FrameworkElement.h"
#include "platform/ui/views/XamlCompositionBrushBase.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::ui;
using platform::composition::Compositor;
using brivel::testing::HeadlessTest;

namespace {

class Box : public Panel {
public:
    std::string_view TypeName() const override { return "Box"; }
};

class RecordingBrush : public XamlCompositionBrushBase {
public:
    std::vector<std::string> calls;

protected:
    void OnConnected() override { calls.push_back("connected"); }
    void OnDisconnected() override { calls.push_back("disconnected"); }
};

}  // namespace

class XamlCompositionBrushBaseTest : public HeadlessTest {};

TEST_F(XamlCompositionBrushBaseTest, ConnectsAtTheFirstUseAndDisconnectsAfterTheLast) {
    auto brush = Make<RecordingBrush>();
    auto root = Make<Box>();
    auto a = Make<Box>();
    auto b = Make<Box>();
    a->Background(brush);
    b->Background(brush);
    root->AppendChild(a);
    root->AppendChild(b);
    EXPECT_TRUE(brush->calls.empty()) << "painting an element that is not loaded is no use";
    root->NotifyLoaded();
    EXPECT_EQ(brush->calls, std::vector<std::string>{"connected"});
    root->RemoveChild(a);
    EXPECT_EQ(brush->calls, std::vector<std::string>{"connected"}) << "b still uses it";
    // Removing a took one user away without touching its Background. Clearing the property on b,
    // which is still in the tree, takes away the last one.
    b->Background(nullptr);
    EXPECT_EQ(brush->calls, (std::vector<std::string>{"connected", "disconnected"}));
    // b is still loaded, so the brush connects at once; the same brush can connect more than once
    // in its life.
    b->Background(brush);
    EXPECT_EQ(brush->calls, (std::vector<std::string>{"connected", "disconnected", "connected"}));
}

TEST_F(XamlCompositionBrushBaseTest, TheRepresentativeColourIsTheColourBrushsOrElseTheFallback) {
    const auto compositor = Compositor::Create();
    auto brush = Make<RecordingBrush>();
    const Color fallback = Color::FromArgb(255, 10, 20, 30);
    const Color painted = Color::FromArgb(200, 1, 2, 3);
    brush->FallbackColor(fallback);
    int changes = 0;
    brush->CompositionBrushChanged += [&](XamlCompositionBrushBase&) { ++changes; };

    EXPECT_EQ(brush->RepresentativeColor(), fallback) << "no composition brush";
    const auto color = compositor->CreateColorBrush(painted);
    brush->CompositionBrush(color);
    // The second call passes the brush already set, so the count stays at 1.
    brush->CompositionBrush(color);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(brush->RepresentativeColor(), painted);
    // The closed brush stays assigned, so the colour has to follow the closing without a new
    // assignment.
    color->Close();
    EXPECT_EQ(brush->RepresentativeColor(), fallback) << "a closed brush paints nothing";
    brush->CompositionBrush(compositor->CreateBackdropBrush());
    EXPECT_EQ(brush->RepresentativeColor(), fallback) << "what a presenter cannot draw shows the fallback";
}
