target_sources(brivel_qt PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QtPrinting.h
  ${CMAKE_CURRENT_LIST_DIR}/QtPrinting.cpp)
