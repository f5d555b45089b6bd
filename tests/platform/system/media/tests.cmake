brivel_add_test(platform_media_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SystemMediaTransportControlsTest.cpp
  LIBS brivel_headless
  LABELS platform concurrency)
