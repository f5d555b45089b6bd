brivel_add_test(eventlog_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EventLogTest.cpp
  LIBS brivel_headless)
# Thread-heavy; CI runs these under ThreadSanitizer as well.
brivel_add_test(eventlog_concurrency_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EventLogThreadsTest.cpp
  LIBS brivel_headless
  LABELS concurrency)
