brivel_add_test(system_services_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ToastXmlTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SystemServicesTest.cpp
  LIBS brivel_headless
  LABELS platform)
