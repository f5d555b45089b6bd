brivel_add_test(address_classifier_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AddressClassifierTest.cpp
  LIBS brivel_shell brivel_headless
  LABELS app)
brivel_add_test(settings_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SettingsTest.cpp
  LIBS brivel_shell brivel_headless
  LABELS app)
