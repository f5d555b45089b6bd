brivel_add_test(webview_extensions_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WebViewExtensionsTest.cpp
  LIBS brivel_webview brivel_headless
  LABELS webview)
