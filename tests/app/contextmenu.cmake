# The window's handler of page context-menu requests through its bridge object.
brivel_add_test(mainpage_context_menu_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/MainPageContextMenuTest.cpp LIBS brivel_shell brivel_headless LABELS app)
