brivel_add_test(tessaline_fullscreen_trigger_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FullScreenModeTriggerTest.cpp
  LIBS tessaline
  LABELS tessaline)
