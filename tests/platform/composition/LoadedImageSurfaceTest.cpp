/*
 * Checks what an image surface reports after loading from an address: its final status, its
 * natural size, how often its completion event fires and on which dispatcher. The fixture writes
 * byte vectors to the local data folder and returns their addresses. It then runs one load to the
 * end and condenses what the event handler saw into a plain record for the tests to compare. A
 * load makes no visible progress until the queue is run, so the handler can still be attached
 * after the start.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/composition/LoadedImageSurface.h"
#include "platform/core/Dispatcher.h"
#include "tests/support/HeadlessTest.h"

using namespace platform::composition;
using brivel::testing::HeadlessTest;

namespace {

// Yields 33 bytes: the 8 signature bytes, a length of 13, the chunk name, 13 bytes of header data
// and 4 checksum bytes. The checksum stays zero and no pixel data follows, so the success case
// below holds only while the loader is content with the header fields.
std::vector<std::uint8_t> PngHeader(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG stores its numbers with the highest byte first, so 256 is written as 0, 0, 1, 0.
    for (std::uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    bytes.insert(bytes.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return bytes;
}

}  // namespace

class LoadedImageSurfaceTest : public HeadlessTest {
protected:
    // A file in the local application data folder, by its ms-appdata address.
    std::string LocalFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const auto folder = DataRoot() / "local";
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its address is handed out. Binary mode keeps the line breaks in the signature from being
        // translated, and an empty vector still creates an empty file.
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return "ms-appdata:///local/" + name;
    }

    // The defaults describe a load that never reported: no events and no status, which differs
    // from each real status.
    struct Outcome {
        int events = 0;
        std::optional<LoadedImageSourceLoadStatus> status;
        bool onStartingThread = false;
        platform::ui::Size size;
    };

    // The handler writes to a local by reference, which holds because the queue is drained before
    // the function returns.
    Outcome Load(const std::string& address) {
        Outcome outcome;
        const auto surface = LoadedImageSurface::StartLoadFromUri(platform::core::Uri(address));
        const auto starter = platform::core::CoreDispatcher::Current();
        surface->LoadCompleted += [&](LoadedImageSurface& s, const LoadedImageSourceLoadCompletedEventArgs& e) {
            // Counted rather than flagged, so that a second completion shows up as 2.
            ++outcome.events;
            outcome.status = e.Status;
            outcome.onStartingThread = platform::core::CoreDispatcher::Current() == starter;
            outcome.size = s.NaturalSize();
        };
        EXPECT_FALSE(surface->LoadStatus().has_value()) << "loading never finishes within the call";
        RunUntilIdle();
        // The surface and its event must agree. Without an event both sides could be empty, which
        // is why the tests also check the event count.
        EXPECT_EQ(surface->LoadStatus(), outcome.status);
        return outcome;
    }
};

TEST_F(LoadedImageSurfaceTest, ThePackagesNoiseTextureLoadsWithItsSizeOnTheStartingThread) {
    const auto outcome = Load("ms-appx:///Tessaline/Assets/NoiseAsset_256X256_PNG.png");
    EXPECT_EQ(outcome.events, 1);
    EXPECT_EQ(outcome.status, LoadedImageSourceLoadStatus::Success);
    EXPECT_TRUE(outcome.onStartingThread);
    EXPECT_EQ(outcome.size, (platform::ui::Size{256, 256}));
}

TEST_F(LoadedImageSurfaceTest, FilesThatAreNoImageOrCannotBeReadFailWithTheirStatus) {
    auto zeroWidth = PngHeader(0, 5);
    auto wrongChunk = PngHeader(4, 4);
    // Index 12 is the first letter of the chunk name, after 8 signature bytes and 4 length bytes.
    wrongChunk[12] = 'X';
    auto truncated = PngHeader(4, 4);
    // Twenty bytes end right after the width (16 to 19), so the height is missing.
    truncated.resize(20);
    struct Case {
        const char* what;
        std::string address;
        LoadedImageSourceLoadStatus status;
        platform::ui::Size size;
    };
    // The files are written while this table is built, before the first load, so each needs its
    // own name. In the path case %2E is an encoded dot, and the result is Other, unlike the plain
    // missing file. Each failure expects a default size.
    const std::vector<Case> cases = {
        {"a small image", LocalFile("small.png", PngHeader(3, 7)), LoadedImageSourceLoadStatus::Success, {3, 7}},
        {"text", LocalFile("text.png", {'h', 'e', 'l', 'l', 'o'}), LoadedImageSourceLoadStatus::InvalidFormat, {}},
        {"an empty file", LocalFile("empty.png", {}), LoadedImageSourceLoadStatus::InvalidFormat, {}},
        {"a zero width", LocalFile("zero.png", zeroWidth), LoadedImageSourceLoadStatus::InvalidFormat, {}},
        {"no header chunk", LocalFile("chunk.png", wrongChunk), LoadedImageSourceLoadStatus::InvalidFormat, {}},
        {"a cut header", LocalFile("cut.png", truncated), LoadedImageSourceLoadStatus::InvalidFormat, {}},
        {"a missing file", "ms-appx:///Tessaline/Assets/Missing.png", LoadedImageSourceLoadStatus::NetworkError, {}},
        {"a path out of the package", "ms-appx:///Tessaline/%2E%2E/%2E%2E/etc/passwd",
         LoadedImageSourceLoadStatus::Other, {}},
        {"the network", "https://example.com/noise.png", LoadedImageSourceLoadStatus::NetworkError, {}},
    };
    for (const auto& c : cases) {
        const auto outcome = Load(c.address);
        EXPECT_EQ(outcome.events, 1) << c.what;
        EXPECT_EQ(outcome.status, c.status) << c.what;
        EXPECT_EQ(outcome.size, c.size) << c.what;
        EXPECT_TRUE(outcome.onStartingThread) << c.what;
    }
}

TEST_F(LoadedImageSurfaceTest, AClosedOrReleasedSurfaceReportsNothing) {
    int events = 0;
    const auto closed = LoadedImageSurface::StartLoadFromUri(platform::core::Uri(
        "ms-appx:///Tessaline/Assets/NoiseAsset_256X256_PNG.png"));
    closed->LoadCompleted += [&](LoadedImageSurface&, const LoadedImageSourceLoadCompletedEventArgs&) { ++events; };
    closed->Close();
    // The returned handle is dropped at once, so this load is still pending when the test lets go
    // of it.
    LoadedImageSurface::StartLoadFromUri(platform::core::Uri("ms-appx:///Tessaline/Assets/NoiseAsset_256X256_PNG.png"));
    RunUntilIdle();
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(closed->IsClosed());
    // Closing leaves the status empty instead of recording a failure.
    EXPECT_FALSE(closed->LoadStatus().has_value());
}
