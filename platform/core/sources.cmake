target_sources(brivel_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ApiInformation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Async.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Backend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Dispatcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Errors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Event.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EventLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MemoryManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ThreadPool.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Uri.cpp)
