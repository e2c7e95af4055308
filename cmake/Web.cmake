# The web build: the same game compiled with emscripten into a page that a
# phone's browser plays full screen. Configured by ./web with the prefixes of
# tools/web-libs.sh in CMAKE_PREFIX_PATH.

# The libraries are static builds; give their targets the names the rest of
# the build uses.
foreach(pair "SDL2::SDL2;SDL2::SDL2-static" "SDL2_image::SDL2_image;SDL2_image::SDL2_image-static"
             "SDL2_ttf::SDL2_ttf;SDL2_ttf::SDL2_ttf-static" "SDL2_mixer::SDL2_mixer;SDL2_mixer::SDL2_mixer-static")
  list(GET pair 0 name)
  list(GET pair 1 static)
  if(NOT TARGET ${name} AND TARGET ${static})
    add_library(${name} INTERFACE IMPORTED)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES ${static})
  endif()
endforeach()

# nlohmann-json is headers only: take Debian's, but not the rest of the
# machine's /usr/include, which is not for the web.
find_path(WF_JSON_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${WF_JSON_INCLUDE}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/json-include)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/json-include)

# The web compiler's library names a few C++20 headers differently.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/src/platform/web/compat)
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Scene files are read with nlohmann-json, whose errors are exceptions the
# loader catches: the web build needs C++ exceptions on.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

set(WF_WEB_PAGE_DIR ${CMAKE_SOURCE_DIR}/src/platform/web)
set(WF_WEB_PLATFORM_LIBS "")

# Links `target` as the page's module (wellflight.js, .wasm, .data) and puts
# the page around it: index.html, the manifest, the offline cache's service
# worker and the icons, all in the build folder, ready to serve.
function(wf_web_page target)
  set(exported "_main,_wf_web_dump,_wf_web_frames,_wf_web_gate")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864
    -sFORCE_FILESYSTEM=1
    -sFETCH=1
    -sMINIFY_HTML=0
    -sEXIT_RUNTIME=0
    -sEXPORTED_FUNCTIONS=${exported}
    -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString
    # What SDL2's audio calls from its JavaScript: the resume of the audio on
    # the first touch, click or key (browsers start sound only then) and the
    # callback caller. A file, since the names start with '$'.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${WF_WEB_PAGE_DIR}/library-funcs.json
    -lidbfs.js
    --pre-js ${WF_WEB_PAGE_DIR}/pre.js
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/Assets@/Assets")
  # The content is packed at link time: a changed scene or picture relinks.
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Assets/*)
  list(APPEND assets ${WF_WEB_PAGE_DIR}/pre.js)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" LINK_DEPENDS "${assets}")
  file(GLOB page_files LIST_DIRECTORIES false CONFIGURE_DEPENDS ${WF_WEB_PAGE_DIR}/*)
  list(FILTER page_files EXCLUDE REGEX "/((pre|sw)\\.js|library-funcs\\.json)$")
  foreach(f ${page_files})
    get_filename_component(n ${f} NAME)
    add_custom_command(TARGET ${target} POST_BUILD COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f}
                                                          ${CMAKE_BINARY_DIR}/${n})
  endforeach()
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -DSRC=${WF_WEB_PAGE_DIR}/sw.js -DOUT=${CMAKE_BINARY_DIR}
                             -P ${CMAKE_SOURCE_DIR}/cmake/WebVersion.cmake)
endfunction()
