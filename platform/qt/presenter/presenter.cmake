target_sources(brivel_qt PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Presenter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Presenter.h
  ${CMAKE_CURRENT_LIST_DIR}/PresenterImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PresenterImage.h
  ${CMAKE_CURRENT_LIST_DIR}/PresenterInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PresenterPopups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PresenterStyle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PresenterStyle.h
  ${CMAKE_CURRENT_LIST_DIR}/PresenterSupport.h)
