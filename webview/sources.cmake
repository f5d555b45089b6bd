target_sources(brivel_webview PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/UserAgent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserAgentManager.cpp)
