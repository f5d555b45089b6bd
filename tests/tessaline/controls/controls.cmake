brivel_add_test(tessaline_controls_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TsMenuFlyoutTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TsCommandBarTest.cpp
  LIBS tessaline
  LABELS tessaline)
