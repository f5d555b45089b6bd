target_sources(brivel_headless PRIVATE ${CMAKE_CURRENT_LIST_DIR}/HeadlessMedia.cpp)
