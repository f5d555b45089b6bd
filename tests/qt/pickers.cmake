find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
brivel_add_qt_test(qt_pickers_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/QtPickersTest.cpp LIBS brivel_headless Qt6::Widgets)
