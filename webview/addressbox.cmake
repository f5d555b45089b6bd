target_sources(brivel_webview PRIVATE ${CMAKE_CURRENT_LIST_DIR}/AddressTextBox.cpp)
