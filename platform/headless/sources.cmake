target_sources(brivel_headless PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/HeadlessPlatform.cpp)
target_sources(brivel_headless PRIVATE ${CMAKE_CURRENT_LIST_DIR}/HeadlessSystem.cpp)
target_sources(brivel_headless PRIVATE ${CMAKE_CURRENT_LIST_DIR}/HeadlessUiServices.cpp)
target_sources(brivel_headless PRIVATE ${CMAKE_CURRENT_LIST_DIR}/HeadlessDialogs.cpp)
target_sources(brivel_headless PRIVATE ${CMAKE_CURRENT_LIST_DIR}/HeadlessViews.cpp)
target_sources(brivel_headless PRIVATE ${CMAKE_CURRENT_LIST_DIR}/HeadlessWebEngine.cpp)
