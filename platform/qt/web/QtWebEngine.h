#pragma once
// The web engine on Qt WebEngine: one profile for the process, the package and application data
// schemes, objects exposed to page script over Qt WebChannel, the navigation events.
namespace platform::qt {

// Makes the engine the factory of every web view created from now on. After the QApplication.
void InstallQtWebEngine();

}  // namespace platform::qt
