target_sources(brivel_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Certificate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HttpClient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HttpContent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HttpRequestHeaderCollection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HttpRequestMessage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HttpResponseMessage.cpp)

# Certificate reads server certificates with OpenSSL's X.509 decoder.
find_package(OpenSSL REQUIRED)
target_link_libraries(brivel_platform PRIVATE OpenSSL::Crypto)
