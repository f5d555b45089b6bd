brivel_add_test(ui_element_extension_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ElementExtensionsTest.cpp
  LIBS brivel_headless
  LABELS ui)
