// Without a session bus the media controls work as ever and the program says once that the
// desktop does not see them.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/system/SystemMediaTransportControls.h"
#include "platform/qt/services/QtMediaControls.h"

namespace {

using namespace platform;

// Points the process at a session bus address where nothing listens, then installs the media
// controls twice and checks that stderr holds a single line while the controls still keep state
// and pass on presses. The address goes into the environment before the QApplication exists, so
// that nothing can have opened the desktop's own bus first.
TEST(QtMediaControlsWithoutABus, SaysSoOnceAndKeepsTheControlsWorking) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/brivel-test-bus", 1);
    static int argc = 1;
    static char name[] = "qt_media_controls_nobus_tests";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);

    ::testing::internal::CaptureStderr();
    auto uninstall = platform::qt::InstallQtMediaControls();
    uninstall();
    // A notice printed per install would now be in the captured text twice, and the exact
    // comparison at the end would fail.
    uninstall = platform::qt::InstallQtMediaControls();
    auto controls = std::make_shared<system::SystemMediaTransportControls>(std::weak_ptr<core::CoreDispatcher>());
    controls->IsEnabled(true);
    controls->IsPlayEnabled(true);
    controls->DisplayUpdater()->Update();
    QCoreApplication::processEvents();
    const auto said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(controls->IsEnabled());
    EXPECT_TRUE(controls->NotifyButtonPressed(system::SystemMediaTransportControlsButton::Play));
    uninstall();
    controls.reset();

    const std::string line = "brivel: no D-Bus session bus: the system media controls are not offered\n";
    EXPECT_EQ(said, line);
}

}  // namespace
