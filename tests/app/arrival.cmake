# The main page's arrival, the application object and the program's entry.
brivel_add_test(app_arrival_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/MainPageArrivalTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AppTest.cpp
  LIBS brivel_shell brivel_headless
  LABELS app)
