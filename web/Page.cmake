# The page: laneraider.js and .wasm from the program, the content folder and
# the fonts packed into content.data by the file packager (its loader in
# content.js), and the page itself. Everything lands in build-web/site.
set(LR_SITE "${CMAKE_BINARY_DIR}/site")
set_target_properties(laneraider PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${LR_SITE}" SUFFIX ".js")
target_link_options(laneraider PRIVATE
  -sENVIRONMENT=web
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=4MB
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sEXIT_RUNTIME=0
  "-sEXPORTED_FUNCTIONS=[_main,_lr_status_json,_lr_file_store_synced]"
  "-sEXPORTED_RUNTIME_METHODS=[ccall,UTF8ToString]")

# The fonts the engine opens by their Debian paths are packed at those paths.
set(LR_WEB_FONTS
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  /usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf
  /usr/share/fonts/truetype/lato/Lato-Bold.ttf)
file(GLOB_RECURSE LR_CONTENT_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
set(LR_PACK_ARGS --preload "${CMAKE_SOURCE_DIR}/content@/content")
# The synthesised sounds, where the game looks for them beside itself.
list(APPEND LR_PACK_ARGS --preload "${CMAKE_BINARY_DIR}/sounds@/sounds")
foreach(font IN LISTS LR_WEB_FONTS)
  list(APPEND LR_PACK_ARGS "${font}@${font}")
endforeach()
find_program(LR_FILE_PACKAGER file_packager PATHS /usr/share/emscripten/tools REQUIRED)
add_custom_command(OUTPUT "${LR_SITE}/content.data" "${LR_SITE}/content.js"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${LR_SITE}"
  COMMAND ${LR_FILE_PACKAGER} "${LR_SITE}/content.data" ${LR_PACK_ARGS} --use-preload-cache --no-node
          "--js-output=${LR_SITE}/content.js"
  DEPENDS ${LR_CONTENT_FILES} ${LR_WEB_FONTS} ${LR_SOUND_FILES}
  COMMENT "Packing the content folder, fonts and sounds"
  VERBATIM)
add_custom_command(OUTPUT "${LR_SITE}/index.html"
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/index.html" "${LR_SITE}/index.html"
  DEPENDS "${CMAKE_SOURCE_DIR}/web/index.html"
  VERBATIM)
add_custom_target(lr_site ALL DEPENDS "${LR_SITE}/content.data" "${LR_SITE}/content.js" "${LR_SITE}/index.html")
