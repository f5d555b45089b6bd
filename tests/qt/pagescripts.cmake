# The menus' page scripts in the real engine, for a window of the headless backend.
find_package(Qt6 REQUIRED COMPONENTS Widgets WebEngineWidgets)
find_package(OpenSSL REQUIRED)
if(NOT TARGET PkgConfig::HTTPLIB)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
brivel_add_qt_test(qt_page_scripts_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/QtPageScriptsTest.cpp
  LIBS brivel_shell brivel_headless Qt6::Widgets Qt6::WebEngineWidgets PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto)
