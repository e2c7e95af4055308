#include "platform/libs/MediaLibs.h"

namespace wf {

// The browser build links the media libraries in.
bool OpenSoundLibrary() { return true; }

}  // namespace wf
