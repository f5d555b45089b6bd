# Flyouts, menus, dialogs, visual states and theme resources.
include_guard(GLOBAL)
target_sources(brivel_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/flyouts/CommandBarFlyout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flyouts/ContentDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flyouts/Flyout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flyouts/FlyoutBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flyouts/MenuFlyout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/flyouts/ToolTipService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/visualstates/ThemeResources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/visualstates/VisualStateManager.cpp)
