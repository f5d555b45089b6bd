#pragma once
// What the desktop backend's tests share: the one QApplication of a test program, and running the
// GUI thread's events until something holds.
#include <QApplication>
#include <QElapsedTimer>

#include <chrono>

namespace brivel::testing {

inline QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "brivel_qt_tests";
    static char* argv[] = {name, nullptr};
    static auto* application = new QApplication(argc, argv);
    return *application;
}

// False when `done` still does not hold after `limit`.
template <class Done>
bool PumpUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > limit.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

}  // namespace brivel::testing
