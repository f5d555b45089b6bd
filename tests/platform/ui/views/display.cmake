brivel_add_test(ui_view_display_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ViewDisplayTest.cpp
  LIBS brivel_headless
  LABELS ui)
