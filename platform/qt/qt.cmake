# Keeps the library non-empty until the backend's components arrive.
target_sources(brivel_qt PRIVATE ${CMAKE_CURRENT_LIST_DIR}/QtBackend.cpp)
