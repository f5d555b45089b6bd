brivel_add_test(web_log_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WebViewLogTest.cpp
  LIBS brivel_headless
  LABELS web)
