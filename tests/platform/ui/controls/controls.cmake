brivel_add_test(ui_controls_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PanelTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TextBoxTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ButtonTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CommandBarTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/AutoSuggestBoxTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/PopupTest.cpp
  LIBS brivel_headless
  LABELS ui)
