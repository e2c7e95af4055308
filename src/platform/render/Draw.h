// Drawing a frame with SDL: the world through the main camera. Used by the hosts.
#pragma once
#include <string>

struct SDL_Renderer;

namespace wf {

class Runtime;

/// Clears to the main camera's background colour and draws every active
/// renderer, sorted by sortingOrder, with body positions interpolated.
void DrawWorld(Runtime& runtime, SDL_Renderer* renderer);

/// Renders the current state with SDL's software renderer into a PNG file of
/// the runtime's screen size. Returns false and sets `error` on failure.
bool RenderToPng(Runtime& runtime, const std::string& file, std::string& error);

}  // namespace wf
