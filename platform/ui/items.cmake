# Lists, selection, bindings, data templates, pages and frames.
include_guard(GLOBAL)
target_sources(brivel_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/items/BindableProperties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/items/Binding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/items/ComboBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/items/DataTemplate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/items/Frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/items/ItemContainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/items/ItemsControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/items/ListView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/items/Page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/items/Pivot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/items/Selector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/items/ValueBox.cpp)
