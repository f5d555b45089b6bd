brivel_add_test(tab_model_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TabModelTest.cpp
  LIBS brivel_shell brivel_headless
  LABELS app)
