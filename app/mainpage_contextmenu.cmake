# The window's handler of page context-menu requests through its bridge object.
target_sources(brivel_shell PRIVATE ${CMAKE_CURRENT_LIST_DIR}/MainPage.ContextMenu.cpp)
