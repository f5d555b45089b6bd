# One label each: brivel_add_test's properties lose ENVIRONMENT (BRIVEL_PACKAGE_DIR) when LABELS
# is empty or a list. storage_tests is thread-heavy (settings written from many threads, pool I/O),
# so it carries "concurrency" for CI's ThreadSanitizer run.
brivel_add_test(storage_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ApplicationDataContainerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ApplicationDataTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ApplicationUriTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileLockTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StorageFileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StorageFolderTest.cpp
  LIBS brivel_headless nlohmann_json::nlohmann_json
  LABELS concurrency)
# ApplicationData before Configure: a program of its own, where nothing configures it.
brivel_add_test(storage_unconfigured_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/UnconfiguredTest.cpp
  LIBS brivel_headless
  LABELS storage)
