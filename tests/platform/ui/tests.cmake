brivel_add_test(ui_core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ElementTreeTest.cpp
  LIBS brivel_headless
  LABELS ui)
