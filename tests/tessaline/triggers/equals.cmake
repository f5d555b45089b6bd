brivel_add_test(tessaline_equals_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EqualsStateTriggerTest.cpp
  LIBS tessaline
  LABELS tessaline)
