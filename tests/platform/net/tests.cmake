find_package(OpenSSL REQUIRED)
# Debian's cpp-httplib is a compiled library; its flags say which features it was built with.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
brivel_add_test(net_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CertificateTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/HttpClientTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/HttpContentTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/HttpRequestHeaderCollectionTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TestCertificate.cpp
  LIBS brivel_headless PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto
  LABELS net)
