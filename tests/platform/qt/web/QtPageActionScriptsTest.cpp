// The page scripts of the media controls and of scrolling, in the desktop backend's real engine:
// the window runs on the headless backend, its web views on Qt WebEngine, offscreen, showing
// pages with <video> and <audio> of a loopback server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include <cstdlib>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/headless/HeadlessMedia.h"
#include "platform/web/WebView.h"
#include "tests/platform/qt/web/RealEngineWindowTest.h"
#include "tests/support/LoopbackServer.h"
#include "webview/WebViewCore.h"
#include "webview/WebViewExtensions.h"

namespace {

using namespace std::chrono_literals;
using platform::system::MediaPlaybackStatus;
using platform::system::MediaPlaybackType;
using webview::WebViewExtensions;

// Four seconds of a quiet tone as a WAV file: 8 kHz, 8 bits, mono.
std::string ToneWav() {
    constexpr std::uint32_t rate = 8000;
    constexpr std::uint32_t samples = rate * 4;
    std::string wav;
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) wav += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    wav += "RIFF";
    put(36 + samples, 4);
    wav += "WAVEfmt ";
    put(16, 4);
    put(1, 2);     // PCM
    put(1, 2);     // mono
    put(rate, 4);  // sample rate
    put(rate, 4);  // bytes per second
    put(1, 2);     // block size
    put(8, 2);     // bits
    wav += "data";
    put(samples, 4);
    for (std::uint32_t i = 0; i < samples; ++i)
        wav += static_cast<char>(128 + static_cast<int>(8 * std::sin(i * 2 * 3.14159265 * 440 / rate)));
    return wav;
}

constexpr const char* MediaPage =
    "<!DOCTYPE html><html><head><title>Descent video</title></head><body>"
    "<video src=\"/tone.wav\" loop></video><audio src=\"/tone.wav\" loop></audio></body></html>";
constexpr const char* AudioPage =
    "<!DOCTYPE html><html><head><title>Audio guide</title></head><body>"
    "<audio src=\"/tone.wav\" loop></audio></body></html>";
constexpr const char* LongPage =
    "<!DOCTYPE html><html><head><title>Long</title></head><body style=\"margin:0\">"
    "<div style=\"height:5000px\">top</div><p>end</p></body></html>";

class QtPageActionScriptsTest : public brivel::testing::RealEngineWindowTest {
protected:
    void SetUp() override {
        // The engine lets a page's script start sound only after the user interacted with the
        // page; no user comes here, and the scripts are what is tested.
        ::setenv("QTWEBENGINE_CHROMIUM_FLAGS",
                 "--host-resolver-rules=\"MAP *.invalid ~NOTFOUND\" --autoplay-policy=no-user-gesture-required", 0);
        RealEngineWindowTest::SetUp();
        server_.Routes().Get("/tone.wav", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(ToneWav(), "audio/wav");
        });
        for (const auto& [path, html] : {std::pair{"/media", MediaPage}, std::pair{"/audio", AudioPage},
                                         std::pair{"/long", LongPage}})
            server_.Routes().Get(path, [html = html](const httplib::Request&, httplib::Response& response) {
                response.set_content(html, "text/html");
            });
        server_.Start();
    }

    // Until the page's first video (or audio) plays, or no longer does.
    bool Plays(bool video, bool playing) {
        return Pump(
            [&] {
                auto& view = *page->currentWebView;
                return Await(video ? WebViewExtensions::IsPlayingVideo(view) : WebViewExtensions::IsPlayingAudio(view)) ==
                       playing;
            },
            15s);
    }

    // The window with the page in its selected tab, loaded.
    bool Show(const std::string& path) {
        if (!page) {
            if (!Open(std::string())) return false;
            if (!Pump([&] { return page->currentWebView && page->PivotMain->SelectedWebViewItem()->WebViewCore()->IsPageLoaded; }))
                return false;
        }
        page->currentWebView->Navigate(server_.At(path));
        return Pump([&] {
            const auto core = page->PivotMain->SelectedWebViewItem()->WebViewCore();
            return core->IsPageLoaded && core->URL && core->URL->Path() == path;
        });
    }

    brivel::testing::LoopbackServer server_;
};

TEST_F(QtPageActionScriptsTest, PlayAndPauseActOnTheFirstVideoElseTheFirstAudio) {
    ASSERT_TRUE(Show("/media"));
    auto& view = *page->currentWebView;
    EXPECT_EQ(Await(WebViewExtensions::IsPlayingVideo(view)), false) << "a video not started does not play";
    WebViewExtensions::PlayMedia(view);
    EXPECT_TRUE(Plays(true, true));
    EXPECT_EQ(Eval("String(document.querySelector('audio').paused)"), "true") << "the video, not the audio";
    WebViewExtensions::PauseMedia(view);
    EXPECT_TRUE(Plays(true, false));

    ASSERT_TRUE(Show("/audio"));
    EXPECT_EQ(Await(WebViewExtensions::IsPlayingVideo(*page->currentWebView)), false);
    WebViewExtensions::PlayMedia(*page->currentWebView);
    EXPECT_TRUE(Plays(false, true));
    WebViewExtensions::PauseMedia(*page->currentWebView);
    EXPECT_TRUE(Plays(false, false));
}

TEST_F(QtPageActionScriptsTest, TheMediaCheckShowsAPlayingAudioPageWithItsTitle) {
    ASSERT_TRUE(Show("/audio"));
    ASSERT_TRUE(Pump([&] { return page->PivotMain->SelectedWebViewItem()->WebViewCore()->IsPageHaveMedia.load(); }))
        << "the page tells its tab that it has media";
    WebViewExtensions::PlayMedia(*page->currentWebView);
    ASSERT_TRUE(Plays(false, true));
    ASSERT_TRUE(Pump([&] {
        const auto shown = Media().PublishedState(*page->MediaControls);
        return shown && shown->PlaybackStatus == MediaPlaybackStatus::Playing;
    }));
    const auto shown = Media().PublishedState(*page->MediaControls);
    EXPECT_EQ(shown->Display.Type, MediaPlaybackType::Music);
    EXPECT_EQ(shown->Display.Title, "Audio guide");
}

TEST_F(QtPageActionScriptsTest, HomeAndEndScrollThePage) {
    ASSERT_TRUE(Show("/long"));
    page->EndItem->Invoke();
    EXPECT_TRUE(Pump([&] { return Eval("String(window.scrollY > 1000)") == "true"; }));
    page->HomeItem->Invoke();
    EXPECT_TRUE(Pump([&] { return Eval("String(window.scrollY)") == "0"; }));
}

}  // namespace
