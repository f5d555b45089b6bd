#pragma once
// The web engine on Qt WebEngine: one profile for the process, the package and application data
// schemes, objects exposed to page script over Qt WebChannel, the navigation events.
namespace platform::qt {

// Registers the "ms-appx-web" and "ms-appdata" schemes with Qt WebEngine. Qt only accepts them
// before the QApplication exists, so call this first (it is idempotent).
void RegisterQtWebSchemes();

// Makes the engine the factory of every web view created from now on. After the QApplication,
// which must have been preceded by RegisterQtWebSchemes().
void InstallQtWebEngine();

}  // namespace platform::qt
