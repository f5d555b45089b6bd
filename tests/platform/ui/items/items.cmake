brivel_add_test(ui_items_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BindingTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ItemsControlTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SelectorTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/FrameTest.cpp
  LIBS brivel_headless
  LABELS ui)
