# The bare engine the desktop benchmarks measure the program against: its own executable, not
# part of brivel_qt.
if(BRIVEL_BENCHMARKS)
  add_executable(brivel_bare_webview ${CMAKE_CURRENT_LIST_DIR}/BareWebView.cpp)
  set_target_properties(brivel_bare_webview PROPERTIES AUTOMOC OFF)
  target_link_libraries(brivel_bare_webview PRIVATE brivel_warnings Qt6::Core Qt6::Gui Qt6::Widgets
                        Qt6::WebEngineCore Qt6::WebEngineWidgets)
endif()
