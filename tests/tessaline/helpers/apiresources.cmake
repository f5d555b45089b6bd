find_package(OpenSSL REQUIRED)
# Debian's cpp-httplib is a compiled library; its flags say which features it was built with.
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
brivel_add_test(tessaline_apiresources_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ApiResourcesTest.cpp
  LIBS tessaline PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto
  LABELS tessaline)
