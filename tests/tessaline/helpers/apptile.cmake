brivel_add_test(tessaline_apptile_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AppTileTest.cpp
  LIBS tessaline
  LABELS tessaline)
