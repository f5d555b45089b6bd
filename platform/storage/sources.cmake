target_sources(brivel_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationDataContainer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileIO.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileLock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileSystemDetail.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StorageFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StorageFolder.cpp)
