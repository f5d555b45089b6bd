brivel_add_test(ui_log_hooks_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LogHooksTest.cpp
  LIBS brivel_headless
  LABELS ui)
