# The game for a web page: velloren.js and velloren.wasm, with the level files and the fonts
# packed beside them in velloren.data, in the build folder.
add_executable(velloren app/web/main.cpp)
target_link_libraries(velloren PRIVATE velloren_app)
target_compile_definitions(velloren PRIVATE VELLOREN_VERSION="${PROJECT_VERSION}")
set_target_properties(velloren PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} SUFFIX ".js")
set(VELLOREN_WEB_FONT_DIR /usr/share/fonts/truetype/dejavu)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS ${VELLOREN_WEB_FONT_DIR}/${font})
    message(FATAL_ERROR "${VELLOREN_WEB_FONT_DIR}/${font} is missing (fonts-dejavu-core)")
  endif()
endforeach()
set(VELLOREN_WEB_PRE_JS ${PROJECT_SOURCE_DIR}/src/engine/web/WebPre.js)
set(VELLOREN_WEB_LIBRARY_JS ${PROJECT_SOURCE_DIR}/src/engine/web/WebLibrary.js)
target_link_options(velloren PRIVATE
  -pthread
  # The hint search and the editor's check run on a thread; its worker is made before the game
  # starts, so starting a search never waits on the page.
  -sPTHREAD_POOL_SIZE=4
  -sALLOW_MEMORY_GROWTH=1
  # The page's script reads little of the memory (the canvas calls), so growing it with threads
  # costs nothing that shows.
  -Wno-pthreads-mem-growth
  -sINITIAL_MEMORY=64MB
  -sMAXIMUM_MEMORY=1GB
  -sENVIRONMENT=web,worker
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  -sEXPORTED_FUNCTIONS=_main,_velloren_snapshot_of,_velloren_update_ms_of,_velloren_draw_ms_of
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,ccall,cwrap
  --js-library ${VELLOREN_WEB_LIBRARY_JS}
  --pre-js ${VELLOREN_WEB_PRE_JS}
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/Assets/Resources@/assets"
  "SHELL:--preload-file ${VELLOREN_WEB_FONT_DIR}/DejaVuSans.ttf@${VELLOREN_WEB_FONT_DIR}/DejaVuSans.ttf"
  "SHELL:--preload-file ${VELLOREN_WEB_FONT_DIR}/DejaVuSans-Bold.ttf@${VELLOREN_WEB_FONT_DIR}/DejaVuSans-Bold.ttf")
set_property(TARGET velloren APPEND PROPERTY LINK_DEPENDS ${VELLOREN_WEB_PRE_JS} ${VELLOREN_WEB_LIBRARY_JS})
