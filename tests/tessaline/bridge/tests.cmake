brivel_add_test(bridge_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MurrelHandlerTest.cpp
  LIBS tessaline
  LABELS concurrency)
