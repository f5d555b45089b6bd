target_sources(brivel_qt PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Presenter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Presenter.h)
