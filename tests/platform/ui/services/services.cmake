brivel_add_test(ui_services_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BadgeTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ButtonAutomationPeerTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ClipboardTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/DeviceServicesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/InputPaneTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SecondaryTileTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/StorageLibraryTest.cpp
  LIBS brivel_headless
  LABELS ui)
