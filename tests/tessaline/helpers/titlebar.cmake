brivel_add_test(tessaline_titlebar_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TitleBarAPITest.cpp
  LIBS tessaline
  LABELS tessaline)
