# "concurrency": activations are handed over from pool threads (CI's ThreadSanitizer run).
brivel_add_test(app_application_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ApplicationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommandLineTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AccessCacheTest.cpp
  LIBS brivel_headless
  LABELS concurrency)
