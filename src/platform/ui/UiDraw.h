// The UI pass of a frame: every active canvas, by sorting order, over the world.
#pragma once

namespace wf {

class Runtime;
class DrawList;

/// Adds every active canvas's images and labels to `list`, in screen pixels
/// (origin bottom left, y up), lowest canvas sorting order first.
void DrawCanvases(Runtime& runtime, DrawList& list);

}  // namespace wf
