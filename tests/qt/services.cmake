find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets DBus)
brivel_add_qt_test(qt_services_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/QtServicesTest.cpp LIBS brivel_headless Qt6::Widgets)
brivel_add_qt_test(qt_services_bus_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/QtServicesBusTest.cpp
  LIBS brivel_headless Qt6::Widgets Qt6::DBus)
set_target_properties(qt_services_bus_tests PROPERTIES AUTOMOC ON)
