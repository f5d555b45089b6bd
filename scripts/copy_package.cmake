# Mirrors the package content folders into the build's package folder.
string(REPLACE "," ";" FOLDERS "${FOLDERS}")
foreach(folder IN LISTS FOLDERS)
  if(EXISTS "${SRC}/${folder}")
    file(COPY "${SRC}/${folder}/" DESTINATION "${DST}/${folder}")
  endif()
endforeach()
