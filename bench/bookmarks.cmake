target_sources(brivel_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/BookmarksBench.cpp)
target_link_libraries(brivel_bench PRIVATE brivel_shell)
