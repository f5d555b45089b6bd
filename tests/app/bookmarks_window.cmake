# The https checks need a loopback TLS server and a certificate made for it.
find_package(OpenSSL REQUIRED)
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
brivel_add_test(app_bookmarks_window_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainPageBookmarksTest.cpp
          ${PROJECT_SOURCE_DIR}/tests/platform/net/TestCertificate.cpp
  LIBS brivel_shell brivel_headless PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto
  LABELS app)
