target_sources(brivel_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/views/ApplicationView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/CoreApplication.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/CoreWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/DisplayInformation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/StatusBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/SystemNavigationManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/UIViewSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/Window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/XamlCompositionBrushBase.cpp)
