target_sources(brivel_qt PRIVATE ${CMAKE_CURRENT_LIST_DIR}/QtMediaControls.cpp)
