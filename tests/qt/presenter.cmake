# Imported Qt targets are scoped to the directory that found them.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
brivel_add_qt_test(qt_presenter_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/QtPresenterTest.cpp
  LIBS brivel_headless Qt6::Widgets Qt6::Test)
brivel_add_qt_test(qt_presenter_mainpage_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/QtPresenterMainPageTest.cpp ${CMAKE_CURRENT_LIST_DIR}/QtMainWindowTest.cpp
  LIBS brivel_shell brivel_headless Qt6::Widgets Qt6::Test)
brivel_add_qt_test(qt_presenter_more_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/QtPresenterMoreTest.cpp
  LIBS brivel_headless Qt6::Widgets Qt6::Test)
brivel_add_qt_test(qt_pointer_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/QtPointerTest.cpp
  LIBS brivel_headless Qt6::Widgets Qt6::Test)
target_compile_definitions(qt_pointer_tests PRIVATE BRIVEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
