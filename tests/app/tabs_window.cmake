# The main window's tabs: opening, closing, the all-tabs list, the header menu and selection.
brivel_add_test(app_tabs_window_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainPageTabsTest.cpp
  LIBS brivel_shell brivel_headless
  LABELS app)
