brivel_add_test(app_navigation_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainPageNavigationTest.cpp
  LIBS brivel_shell brivel_headless
  LABELS app)
