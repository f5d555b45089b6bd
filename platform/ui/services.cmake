target_sources(brivel_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/services/ButtonAutomationPeer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services/Clipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services/DataPackage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services/InputInjector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services/InputPane.cpp)
