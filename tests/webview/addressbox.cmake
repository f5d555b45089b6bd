brivel_add_test(address_text_box_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AddressTextBoxTest.cpp
  LIBS brivel_webview brivel_headless
  LABELS webview)
