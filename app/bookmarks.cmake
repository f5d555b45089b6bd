# The bookmark record and the bookmarks file.
target_sources(brivel_shell PRIVATE ${CMAKE_CURRENT_LIST_DIR}/BookmarkStore.cpp)
target_link_libraries(brivel_shell PRIVATE nlohmann_json::nlohmann_json)
