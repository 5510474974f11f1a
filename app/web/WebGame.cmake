# The browser game: cubehoard.js, cubehoard.wasm and cubehoard.data (the content folder, the
# content bundles and the interface font, packed), the page, its manifest and icons, and the
# service worker, all in ${CMAKE_BINARY_DIR}/site; then a brotli and a gzip copy of each file for
# the server to choose by the browser's Accept-Encoding.
set(CUBEHOARD_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(CUBEHOARD_BUNDLE_TOOL "" CACHE FILEPATH "The desktop build's cubehoard-tool, which packs the content bundles")
set(CUBEHOARD_WEB_ICONS "" CACHE PATH "A folder with icon-192.png and icon-512.png, drawn by the desktop game")
find_program(CUBEHOARD_BROTLI brotli)
find_program(CUBEHOARD_GZIP gzip)

add_executable(cubehoard-web ${CMAKE_SOURCE_DIR}/app/WebMain.cpp ${CMAKE_SOURCE_DIR}/app/WebProbe.cpp
  ${CMAKE_SOURCE_DIR}/app/GameScenes.cpp)
target_link_libraries(cubehoard-web PRIVATE cubehoard_app_lib cubehoard_ui cubehoard_game cubehoard_mechanics cubehoard_play
  platform_host_web platform_ui platform_storage cubehoard_warnings)
set_target_properties(cubehoard-web PROPERTIES OUTPUT_NAME cubehoard SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${CUBEHOARD_SITE_DIR})

# What the game reads at run time, packed into cubehoard.data and mounted read-only in memory.
file(GLOB_RECURSE CUBEHOARD_WEB_CONTENT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*.json)
set(bundle_dir ${CMAKE_BINARY_DIR}/bundles)
set(bundle_stamp ${CMAKE_BINARY_DIR}/bundles.stamp)
# (SHELL: keeps CMake from merging the repeated --preload-file flags.)
set(pack "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content" "SHELL:--exclude-file '*.md'"
         "SHELL:--preload-file ${CMAKE_BINARY_DIR}/data/fonts@/data/fonts")
set(pack_depends ${CUBEHOARD_WEB_CONTENT})
if(CUBEHOARD_BUNDLE_TOOL)
  add_custom_command(OUTPUT ${bundle_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${bundle_dir}
    COMMAND ${CUBEHOARD_BUNDLE_TOOL} bundle ${bundle_dir} --content ${CMAKE_SOURCE_DIR}/content
    COMMAND ${CMAKE_COMMAND} -E touch ${bundle_stamp}
    DEPENDS ${CUBEHOARD_BUNDLE_TOOL} ${CUBEHOARD_WEB_CONTENT}
    COMMENT "Packing the content bundles for the web")
  add_custom_target(cubehoard_web_bundles DEPENDS ${bundle_stamp})
  add_dependencies(cubehoard-web cubehoard_web_bundles)
  list(APPEND pack "SHELL:--preload-file ${bundle_dir}/AssetBundles@/data/AssetBundles")
  list(APPEND pack_depends ${bundle_stamp})
else()
  message(WARNING "CUBEHOARD_BUNDLE_TOOL is not set: the web game reads its levels from the content folder")
endif()
set_property(TARGET cubehoard-web PROPERTY LINK_DEPENDS ${pack_depends})

# A page of its own (no generated shell), sized for the web only, one thread, the data folder on
# IndexedDB. -Os: the frame cost of smaller code is within noise for this game (see bench/web).
# No download cache for fetch: the game caches nothing it fetches that way, and the cache's
# database would otherwise be opened before main may run.
target_link_options(cubehoard-web PRIVATE ${pack} -sENVIRONMENT=web -sFILESYSTEM=1 -sINITIAL_MEMORY=33554432
  -sFETCH_SUPPORT_INDEXEDDB=0 -sEXPORTED_FUNCTIONS=_main)

add_custom_command(TARGET cubehoard-web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSITE=${CUBEHOARD_SITE_DIR} -DPAGE=${CMAKE_SOURCE_DIR}/app/web
    -DICONS=${CUBEHOARD_WEB_ICONS} -DBROTLI=${CUBEHOARD_BROTLI} -DGZIP=${CUBEHOARD_GZIP}
    -P ${CMAKE_SOURCE_DIR}/app/web/FinishSite.cmake
  COMMENT "The web page: service worker version, icons, compressed copies")
