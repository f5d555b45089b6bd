target_sources(brivel_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BadgeUpdateManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LimitedAccessFeatures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SecondaryTile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VibrationDevice.cpp)

# Desktop entries of tiles are named by the SHA-256 of the tile id.
find_package(OpenSSL REQUIRED)
target_link_libraries(brivel_platform PRIVATE OpenSSL::Crypto)
