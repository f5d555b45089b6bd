# A small check that the shared window fixture builds and opens the main page.
brivel_add_test(app_shell_fixture_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ShellFixtureTest.cpp
  LIBS brivel_shell brivel_headless
  LABELS app)
