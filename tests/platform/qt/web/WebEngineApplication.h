#pragma once
// The one QApplication of a test program that runs the desktop web engine: the engine's schemes
// are registered before it, and it ends, with the engine's threads, before the process's exit
// handlers run (left to them, those threads race with the static destructors).
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>

#include <cstdlib>

#include "platform/qt/web/QtWebEngine.h"

namespace brivel::testing {

inline QApplication& WebEngineApplication() {
    static int argc = 1;
    static char name[] = "brivel_web_engine_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
        // Hosts under .invalid fail at once instead of asking a name server.
        ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--host-resolver-rules=\"MAP *.invalid ~NOTFOUND\"", 0);
        platform::qt::RegisterQtWebSchemes();
        return new QApplication(argc, argv);
    }();
    return *application;
}

class WebEngineApplicationEnd final : public ::testing::Environment {
public:
    void TearDown() override {
        if (!QCoreApplication::instance()) return;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        delete QCoreApplication::instance();
    }
};
inline const auto* const webEngineApplicationEnd = ::testing::AddGlobalTestEnvironment(new WebEngineApplicationEnd);

}  // namespace brivel::testing
