find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
brivel_add_qt_test(qt_automation_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/QtAutomationTest.cpp LIBS Qt6::Widgets)
