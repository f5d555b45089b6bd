brivel_add_test(tessaline_engine_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AsyncEngineTest.cpp
  LIBS tessaline)
