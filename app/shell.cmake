# Keeps the library non-empty until the shell's own sources arrive.
target_sources(brivel_shell PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Shell.cpp)
