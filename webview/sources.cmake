target_sources(brivel_webview PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/UserAgent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserAgentManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WebViewExtensions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BuiltInPages.cpp)
# Each component of the layer lists its own sources beside it.
file(GLOB brivel_webview_parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cmake)
list(REMOVE_ITEM brivel_webview_parts ${CMAKE_CURRENT_LIST_FILE})
foreach(part IN LISTS brivel_webview_parts)
  include(${part})
endforeach()
