find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Network)
brivel_add_qt_test(qt_core_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/QtCoreTest.cpp LIBS Qt6::Widgets Qt6::Network)
