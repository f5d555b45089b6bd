brivel_add_test(core_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TextTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/UriTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/UriPropertyTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/AsyncTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ScriptValueTest.cpp
  LIBS brivel_headless)
# Thread-heavy tests; CI runs these under ThreadSanitizer as well.
brivel_add_test(core_concurrency_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/EventTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DispatcherTest.cpp
  LIBS brivel_headless
  LABELS concurrency)
