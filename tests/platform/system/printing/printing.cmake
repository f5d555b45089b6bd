brivel_add_test(platform_printing_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PrintingTest.cpp
  LIBS brivel_headless
  LABELS platform)
