# The loop, views and application on the Qt GUI thread.
target_sources(brivel_qt PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QtCoreBackend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtViews.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtApplication.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtPlatform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtAutomation.cpp)
