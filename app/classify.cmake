# Address classification and the settings' defaults and start-up theme.
target_sources(brivel_shell PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AddressClassifier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Settings.cpp)
target_link_libraries(brivel_shell PRIVATE PkgConfig::RE2)
