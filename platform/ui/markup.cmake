include_guard(GLOBAL)
target_sources(brivel_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/markup/KnownTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/markup/MarkupError.cpp
  ${CMAKE_CURRENT_LIST_DIR}/markup/MarkupLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/markup/ResourceLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/markup/TypeRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/markup/ValueConverter.cpp)
