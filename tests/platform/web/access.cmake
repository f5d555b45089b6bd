brivel_add_test(web_access_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PageAccessTest.cpp
  LIBS brivel_platform
  LABELS web)
