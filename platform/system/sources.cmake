target_sources(brivel_platform PRIVATE ${CMAKE_CURRENT_LIST_DIR}/DeviceInformation.cpp)
target_sources(brivel_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Launcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NetworkInformation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PowerManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToastContent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToastNotification.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToastView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UISettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/XmlDocument.cpp)
