# The tab model: the tab strip, its tabs and their list entries, and the window-title rule.
target_sources(brivel_shell PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Item.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TitleBarApi.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WebViewPivot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WebViewPivotItem.cpp)
