#include "platform/store/Persist.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace wf {

void PersistStoreFiles() {
#ifdef __EMSCRIPTEN__
  // The page's start-up script (pre.js) defines the copy.
  EM_ASM({
    if (Module.wfPersist) Module.wfPersist();
  });
#endif
}

}  // namespace wf
