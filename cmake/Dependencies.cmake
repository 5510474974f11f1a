# Third-party libraries, all from Debian's packages (./run installs them).
#
# Header-only libraries (glm, nlohmann-json, stb) are exposed through one folder of symlinks
# rather than /usr/include, because the web compiler must never see the host's glibc headers.
set(CUBEHOARD_THIRD_PARTY_INCLUDE ${CMAKE_BINARY_DIR}/third_party/include)
file(MAKE_DIRECTORY ${CUBEHOARD_THIRD_PARTY_INCLUDE})
foreach(entry glm nlohmann stb)
  if(EXISTS /usr/include/${entry} AND NOT EXISTS ${CUBEHOARD_THIRD_PARTY_INCLUDE}/${entry})
    file(CREATE_LINK /usr/include/${entry} ${CUBEHOARD_THIRD_PARTY_INCLUDE}/${entry} SYMBOLIC)
  endif()
endforeach()
add_library(cubehoard_headers INTERFACE)
target_include_directories(cubehoard_headers SYSTEM INTERFACE ${CUBEHOARD_THIRD_PARTY_INCLUDE})
# glm: radians everywhere, and its experimental extensions (quaternion helpers) allowed.
target_compile_definitions(cubehoard_headers INTERFACE GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL)

if(NOT EMSCRIPTEN)
  find_package(Threads REQUIRED)
  find_package(SQLite3 QUIET)
  find_package(OpenSSL QUIET)
  find_package(SDL2 QUIET)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(HTTPLIB QUIET IMPORTED_TARGET cpp-httplib)
  endif()
  if(CUBEHOARD_TESTS)
    find_package(GTest REQUIRED)
  endif()
  if(CUBEHOARD_BENCH)
    find_package(benchmark REQUIRED)
  endif()
endif()
