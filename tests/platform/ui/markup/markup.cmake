brivel_add_test(ui_markup_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MarkupLoaderTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/MarkupErrorTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/MarkupPageTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ProbeTypes.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ResourceLoaderTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ValueConverterTest.cpp
  LIBS brivel_headless
  LABELS ui)
target_compile_definitions(ui_markup_tests PRIVATE
  BRIVEL_MARKUP_TEST_PAGES="${CMAKE_CURRENT_LIST_DIR}/pages")
