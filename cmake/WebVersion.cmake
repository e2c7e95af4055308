# Writes the offline cache's worker with the build's version: a hash of what
# the page loads, so a changed build installs a new cache and drops the old.
# cmake -DSRC=<sw.js template> -DOUT=<build folder> -P WebVersion.cmake
set(text "")
foreach(f wellflight.js wellflight.wasm wellflight.data index.html manifest.webmanifest)
  file(SHA256 ${OUT}/${f} h)
  string(APPEND text ${h})
endforeach()
string(SHA256 version "${text}")
string(SUBSTRING ${version} 0 16 version)
file(READ ${SRC} sw)
string(REPLACE "@WF_BUILD_VERSION@" ${version} sw "${sw}")
file(WRITE ${OUT}/sw.js.new "${sw}")
file(COPY_FILE ${OUT}/sw.js.new ${OUT}/sw.js ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}/sw.js.new)
