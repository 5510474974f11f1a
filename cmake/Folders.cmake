# cubehoard_folders(FOLDER...): adds each listed folder's CMakeLists.txt, in order. A folder joins
# the build by one entry in a list; a listed folder that is missing stops the configure with its
# name, so nothing drops out of the build (or out of CI) without anyone noticing.
# CUBEHOARD_SKIP_DIRS leaves folders out on purpose, for building one part while another is
# half-written; each one left out is named in the configure output.
set(CUBEHOARD_SKIP_DIRS "" CACHE STRING "Semicolon list of folders to leave out of the build")
function(cubehoard_folders)
  foreach(dir ${ARGN})
    if(dir IN_LIST CUBEHOARD_SKIP_DIRS)
      message(STATUS "Leaving out ${dir} (CUBEHOARD_SKIP_DIRS)")
    elseif(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt is missing, but "
        "${CMAKE_CURRENT_LIST_FILE} lists the folder: add the folder or take it off the list")
    else()
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
