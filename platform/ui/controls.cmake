include_guard(GLOBAL)
# Panels, text, buttons, the command bar, the suggestion box, icons, images and popups.
target_sources(brivel_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/controls/AppBarButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/AutoSuggestBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/Border.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/Button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/CommandBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/ContentPresenter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/Grid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/IconElement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/Image.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/ItemValues.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/Popup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/ProgressRing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/RichEditBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/SplitView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/StackPanel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/TextBlock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/TextBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/TextEditing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/ToggleButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/ToggleSwitch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/VisualTreeHelper.cpp)
