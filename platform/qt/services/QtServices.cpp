/*
 * Installs the desktop's service backends on the GUI thread and keeps, for each, a function that
 * removes it. The list of these functions is shared between installing and tearing down: a
 * repeated install first empties it, and so does the end of the application through a Qt post
 * routine.
 */
#include "platform/qt/services/QtServices.h"

#include <QCoreApplication>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/EventLog.h"
#include "platform/qt/services/QtMediaControls.h"
#include "platform/qt/services/QtPickers.h"
#include "platform/qt/services/QtServiceBackends.h"
#include "platform/qt/services/QtServicesInternal.h"
#include "platform/system/SecondaryTile.h"

namespace platform::qt {

namespace {

// Created on first use and kept for the whole process, so the post routine can still reach it.
std::vector<std::function<void()>>& Uninstallers() {
    static std::vector<std::function<void()>> uninstallers;
    return uninstallers;
}

void UninstallAll() {
    auto& uninstallers = Uninstallers();
    // Latest first, so each backend goes while those installed before it are still in place.
    for (auto uninstall = uninstallers.rbegin(); uninstall != uninstallers.rend(); ++uninstall) (*uninstall)();
    uninstallers.clear();
}

}  // namespace

void InstallQtServices() {
    detail::RunOnGui([] {
        // A second call replaces the backends instead of stacking new ones on the old.
        UninstallAll();
        auto& uninstallers = Uninstallers();
        auto launcher = std::make_shared<QtLauncher>();
        system::InstallLauncherBackend(launcher);
        uninstallers.push_back([launcher] { system::UninstallLauncherBackend(launcher); });
        uninstallers.push_back(InstallQtClipboard());
        uninstallers.push_back(InstallQtUISettings());
        uninstallers.push_back(InstallQtNetwork());
        uninstallers.push_back(InstallQtPower());
        uninstallers.push_back(InstallQtGeolocation());
        uninstallers.push_back(InstallQtToasts());
        uninstallers.push_back(InstallQtDialogs());
        uninstallers.push_back(InstallQtShare());
        uninstallers.push_back(InstallQtPickers());
        uninstallers.push_back(InstallQtDisplay());
        uninstallers.push_back(InstallQtMediaControls());
        try {
            auto tiles = system::DesktopEntryTileBackend::ForCurrentUser();
            system::InstallTileBackend(tiles);
            uninstallers.push_back([tiles] { system::UninstallTileBackend(tiles); });
        } catch (const std::exception& failure) {
            core::EventLog::Warning(std::string("pinned sites are not available: ") + failure.what());
        }
        // The backends' Qt objects go with the application, while Qt (and its bus connections)
        // still stands; post routines run latest-registered first.
        static bool registered = false;
        // Qt would run the routine once per registration, so repeated installs must not add it
        // again.
        if (!registered) {
            registered = true;
            qAddPostRoutine(UninstallAll);
        }
    });
}

}  // namespace platform::qt
