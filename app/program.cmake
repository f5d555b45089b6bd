# The application object, the program's entry and the main page's arrival.
target_sources(brivel_shell PRIVATE ${CMAKE_CURRENT_LIST_DIR}/App.cpp)
