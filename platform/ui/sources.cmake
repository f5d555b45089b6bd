target_sources(brivel_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DependencyObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrameworkElement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Style.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UIElement.cpp)
