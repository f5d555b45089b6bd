brivel_add_test(app_mainpage_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainPageTest.cpp
  LIBS brivel_shell brivel_headless
  LABELS app)
