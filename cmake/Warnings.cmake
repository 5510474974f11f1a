# Warnings on for our own code; sanitizers for test builds when asked.
add_library(cubehoard_warnings INTERFACE)
target_compile_options(cubehoard_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow=local
  -Wno-missing-field-initializers)
if(CUBEHOARD_WERROR)
  target_compile_options(cubehoard_warnings INTERFACE -Werror)
endif()
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Debian's emscripten only has <experimental/coroutine>; see platform/time/Coroutine.h.
  target_compile_options(cubehoard_warnings INTERFACE -Wno-deprecated-experimental-coroutine
    -Wno-unknown-warning-option)
endif()
if(CUBEHOARD_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(EMSCRIPTEN)
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
  if(NOT CUBEHOARD_WEB_GAME)
    # The tests run under node on the real file system and end with their status.
    add_link_options(-sNODERAWFS=1 -sEXIT_RUNTIME=1)
  endif()
endif()

# cubehoard_module(NAME SOURCES... [DEPS targets...]) declares one folder's library.
function(cubehoard_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE cubehoard_warnings)
endfunction()
