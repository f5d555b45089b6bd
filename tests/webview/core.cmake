# The per-tab wrapper; its bridge messages are handled on pool threads, so CI runs it under ThreadSanitizer too.
brivel_add_test(webview_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WebViewCoreTest.cpp
  LIBS brivel_webview brivel_headless
  LABELS "webview;concurrency")
