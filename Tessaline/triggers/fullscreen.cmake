target_sources(tessaline PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FullScreenModeTrigger.cpp)
