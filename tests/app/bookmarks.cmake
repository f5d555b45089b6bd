# The bookmarks file is changed from several windows' threads at once, hence "concurrency".
brivel_add_test(bookmark_store_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BookmarkStoreTest.cpp
  LIBS brivel_shell brivel_headless
  LABELS app concurrency)
# A second process of the program, for what two processes do to one bookmarks file.
add_executable(bookmark_writer ${CMAKE_CURRENT_LIST_DIR}/BookmarkWriter.cpp)
target_link_libraries(bookmark_writer PRIVATE brivel_shell brivel_warnings)
add_dependencies(bookmark_store_tests bookmark_writer)
target_compile_definitions(bookmark_store_tests PRIVATE BOOKMARK_WRITER="$<TARGET_FILE:bookmark_writer>")
