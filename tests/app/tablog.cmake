# The tab strip's lines in the event log.
brivel_add_test(app_tab_log_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TabLogTest.cpp
  LIBS brivel_shell brivel_headless
  LABELS app)
