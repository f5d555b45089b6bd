target_sources(brivel_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PrintManager.h
  ${CMAKE_CURRENT_LIST_DIR}/PrintManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintDocument.h
  ${CMAKE_CURRENT_LIST_DIR}/PrintDocument.cpp)
