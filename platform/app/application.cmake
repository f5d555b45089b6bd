target_sources(brivel_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ActivatedEventArgs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InstanceMessage.cpp)
