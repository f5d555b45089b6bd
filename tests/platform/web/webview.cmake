brivel_add_test(web_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WebViewTest.cpp
  LIBS brivel_headless
  LABELS web)
