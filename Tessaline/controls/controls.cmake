target_sources(tessaline PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TsCommandBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TsCommandBarVisualStateManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TsMenuFlyout.cpp)
