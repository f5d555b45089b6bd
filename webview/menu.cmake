# The context menu, its actions and the selection flyout.
target_sources(brivel_webview PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/WebViewMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WebViewMenuEvents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WebViewSelectionFlyout.cpp)
