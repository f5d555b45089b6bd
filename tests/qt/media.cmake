find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets DBus)
brivel_add_qt_test(qt_media_controls_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/QtMediaControlsTest.cpp
  LIBS Qt6::Widgets Qt6::DBus)
set_target_properties(qt_media_controls_tests PROPERTIES AUTOMOC ON)
brivel_add_qt_test(qt_media_controls_nobus_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/QtMediaControlsNoBusTest.cpp
  LIBS Qt6::Widgets)
