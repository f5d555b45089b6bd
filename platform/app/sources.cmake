target_sources(brivel_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Package.cpp)

# The address of the text holding the latest released version, read by the update check.
set(BRIVEL_UPDATE_VERSION_URL "https://updates.brivel.app/latest-version.txt"
    CACHE STRING "Where the latest version number of the program is published")
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/Package.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS "BRIVEL_UPDATE_VERSION_URL=\"${BRIVEL_UPDATE_VERSION_URL}\"")
