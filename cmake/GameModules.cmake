# Folders to leave out, for building one part while another is half-written.
set(CUBEHOARD_SKIP_DIRS "" CACHE STRING "Semicolon list of folders to leave out of the build")
# The game's own folders, each one library. A folder joins the build once it has a CMakeLists.txt,
# so subsystems can land one at a time.
foreach(dir platform/physics platform/nav platform/anim platform/input platform/render
            platform/ui platform/audio platform/content platform/net platform/cloud
            platform/host
            levels progression data play mechanics ui mixedreality audio scenery game)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt AND NOT dir IN_LIST CUBEHOARD_SKIP_DIRS)
    add_subdirectory(${dir})
  endif()
endforeach()
if(NOT EMSCRIPTEN AND EXISTS ${CMAKE_SOURCE_DIR}/server/CMakeLists.txt AND NOT server IN_LIST CUBEHOARD_SKIP_DIRS)
  add_subdirectory(server)
endif()
