brivel_add_test(platform_system_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceInformationTest.cpp
  LIBS brivel_headless
  LABELS platform)
