brivel_add_test(app_mainpage_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainPageTest.cpp
  LIBS brivel_shell brivel_headless
  LABELS app)
# The command bar and its flyout of secondary commands.
brivel_add_test(mainpage_chrome_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainPageChromeTest.cpp LIBS brivel_shell brivel_headless LABELS app)
