target_sources(tessaline PRIVATE ${CMAKE_CURRENT_LIST_DIR}/DeviceDetails.cpp)
target_sources(tessaline PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TsNotification.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WebResources.cpp)
