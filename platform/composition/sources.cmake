target_sources(brivel_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CompositionBrush.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CompositionCapabilities.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CompositionEffectFactory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CompositionObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Compositor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoadedImageSurface.cpp)
