# The context menu, its actions and the selection flyout.
brivel_add_test(webview_menu_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WebViewMenuTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/WebViewMenuEventsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/WebViewSelectionFlyoutTest.cpp
  LIBS brivel_webview brivel_headless
  LABELS webview)
