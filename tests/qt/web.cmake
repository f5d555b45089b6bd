find_package(Qt6 REQUIRED COMPONENTS Core Widgets WebEngineWidgets PrintSupport)
find_package(OpenSSL REQUIRED)
if(NOT TARGET PkgConfig::HTTPLIB)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
brivel_add_qt_test(qt_web_engine_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/QtWebEngineTest.cpp
  LIBS Qt6::Core Qt6::Widgets Qt6::WebEngineWidgets Qt6::PrintSupport PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto)
