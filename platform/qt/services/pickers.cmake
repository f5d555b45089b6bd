target_sources(brivel_qt PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QtPickers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtDisplay.cpp)
