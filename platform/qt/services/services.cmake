target_sources(brivel_qt PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QtServices.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtLauncher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtClipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtSystemInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtDesktopBus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtDialogs.cpp)
