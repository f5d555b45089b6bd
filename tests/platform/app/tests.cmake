# One label: brivel_add_test's properties lose ENVIRONMENT (BRIVEL_PACKAGE_DIR) when LABELS is empty.
brivel_add_test(app_package_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PackageTest.cpp
  LIBS brivel_headless
  LABELS app)
