target_sources(brivel_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/WebViewCoreBench.cpp)
target_link_libraries(brivel_bench PRIVATE brivel_webview)
# The package scripts the wrapper injects, unless BRIVEL_PACKAGE_DIR names others.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/WebViewCoreBench.cpp PROPERTIES
  COMPILE_DEFINITIONS "BRIVEL_BENCH_PACKAGE_DIR=\"${BRIVEL_PACKAGE_DIR}\"")
add_dependencies(brivel_bench brivel_package)
