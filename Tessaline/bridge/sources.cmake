target_sources(tessaline PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ActivationFactory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MurrelHandler.cpp)
