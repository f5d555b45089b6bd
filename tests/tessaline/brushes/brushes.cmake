brivel_add_test(tessaline_brushes_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TsAcrylicBrushTest.cpp
  LIBS tessaline
  LABELS tessaline)
