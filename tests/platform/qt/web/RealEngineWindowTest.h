#pragma once
// A window of the headless backend whose web views run on the desktop backend's real engine,
// offscreen: the engine's events and the window's work (its time too) are pumped together.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/qt/web/QtWebEngine.h"
#include "tests/platform/qt/web/WebEngineApplication.h"
#include "tests/support/ShellTest.h"

namespace brivel::testing {

class RealEngineWindowTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        WebEngineApplication();
        // In place of the headless engine the fixture installed.
        platform::qt::InstallQtWebEngine();
    }
    void TearDown() override {
        ShellTest::TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Runs the engine's events and the window's work until `done` holds.
    bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done()) {
            if (elapsed.elapsed() > limit.count()) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            RunUntilIdle();
            AdvanceTime(std::chrono::milliseconds(10));
        }
        return true;
    }
    template <class T>
    std::optional<T> Await(const platform::core::IAsyncOperation<T>& operation) {
        if (!Pump([&] { return operation.Status() != platform::core::AsyncStatus::Started; })) return std::nullopt;
        if (operation.Status() != platform::core::AsyncStatus::Completed) return std::nullopt;
        return operation.GetResults();
    }
    std::optional<std::string> Eval(const std::string& script) {
        return Await(page->currentWebView->InvokeScriptAsync("eval", {script}));
    }
};

}  // namespace brivel::testing
