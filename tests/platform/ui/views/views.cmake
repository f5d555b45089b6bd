brivel_add_test(ui_views_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ViewsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/WindowTest.cpp
  LIBS brivel_headless
  LABELS ui)
