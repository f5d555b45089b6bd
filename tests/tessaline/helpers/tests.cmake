brivel_add_test(tessaline_helpers_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceDetailsTest.cpp
  LIBS tessaline
  LABELS tessaline)
brivel_add_test(tessaline_toast_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TsNotificationTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/WebResourcesTest.cpp
  LIBS tessaline
  LABELS tessaline)
