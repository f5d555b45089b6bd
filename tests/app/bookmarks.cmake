# The bookmarks file is changed from several windows' threads at once, hence "concurrency".
brivel_add_test(bookmark_store_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BookmarkStoreTest.cpp
  LIBS brivel_shell brivel_headless
  LABELS app concurrency)
