target_sources(brivel_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AccessCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JumpList.cpp)
