# The main window's page: its construction and departure, and the handlers of each feature.
target_sources(brivel_shell PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MainPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainPage.Arrival.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainPage.Bookmarks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainPage.Chrome.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainPage.Navigation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainPage.Shared.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainPage.Tabs.cpp)
