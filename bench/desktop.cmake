# The desktop program against the bare engine; both run as processes, so no Qt here.
if(BRIVEL_QT_FOUND AND TARGET brivel_bare_webview)
  find_package(OpenSSL REQUIRED)
  # Debian's cpp-httplib is a compiled library; its flags say which features it was built with.
  if(NOT TARGET PkgConfig::HTTPLIB)
    pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  endif()
  add_executable(brivel_desktop_bench ${CMAKE_CURRENT_LIST_DIR}/DesktopBench.cpp)
  target_link_libraries(brivel_desktop_bench PRIVATE brivel_platform nlohmann_json::nlohmann_json PkgConfig::HTTPLIB
                        OpenSSL::SSL OpenSSL::Crypto Threads::Threads brivel_warnings)
  target_compile_definitions(brivel_desktop_bench PRIVATE
    BRIVEL_DESKTOP_BENCH_BRIVEL="$<TARGET_FILE:brivel>"
    BRIVEL_DESKTOP_BENCH_BARE="$<TARGET_FILE:brivel_bare_webview>")
  add_dependencies(brivel_desktop_bench brivel brivel_bare_webview)
endif()
