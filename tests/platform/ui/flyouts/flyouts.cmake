brivel_add_test(ui_flyouts_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FlyoutTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ContentDialogTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/VisualStateTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ThemeResourcesTest.cpp
  LIBS brivel_headless
  LABELS ui)
