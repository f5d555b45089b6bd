find_package(Qt6 REQUIRED COMPONENTS Core Widgets WebEngineWidgets PrintSupport)
find_package(OpenSSL REQUIRED)
if(NOT TARGET PkgConfig::HTTPLIB)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
brivel_add_qt_test(qt_web_engine_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/QtWebEngineTest.cpp
  LIBS Qt6::Core Qt6::Widgets Qt6::WebEngineWidgets Qt6::PrintSupport PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto)
# The menus' page scripts in the real engine, for a window of the headless backend.
brivel_add_qt_test(qt_page_scripts_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/QtPageScriptsTest.cpp
  LIBS brivel_shell brivel_headless Qt6::Widgets Qt6::WebEngineWidgets PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto)
