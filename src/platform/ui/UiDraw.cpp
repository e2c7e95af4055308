#include "platform/ui/UiDraw.h"

namespace wf {

void DrawCanvases(Runtime&, DrawList&) {}

}  // namespace wf
