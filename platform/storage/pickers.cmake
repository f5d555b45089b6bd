target_sources(brivel_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Pickers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DownloadsFolder.cpp)
