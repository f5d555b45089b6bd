target_sources(brivel_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/WebAllowedObject.cpp)
target_sources(brivel_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/UrlMonikerSession.cpp)
