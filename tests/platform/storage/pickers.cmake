brivel_add_test(storage_pickers_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PickersTest.cpp
  LIBS brivel_headless
  LABELS storage)
