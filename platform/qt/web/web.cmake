target_sources(brivel_qt PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QtWebEngine.h
  ${CMAKE_CURRENT_LIST_DIR}/QtWebEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtWebBridge.h
  ${CMAKE_CURRENT_LIST_DIR}/WebViewWidget.h)
