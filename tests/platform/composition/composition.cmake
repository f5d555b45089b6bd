brivel_add_test(composition_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/CompositorTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/LoadedImageSurfaceTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/XamlCompositionBrushBaseTest.cpp
  LIBS brivel_headless
  LABELS composition)
