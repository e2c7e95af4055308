// Drawing a frame with SDL: the world through the main camera, then the UI
// canvases over it. Used by the hosts, the screenshot option, tests and
// benchmarks.
//
// Images and text lines become SDL textures kept per SDL renderer: a PNG is
// read once, a text line is rastered once per size and text, and a text
// texture not drawn for a few seconds of frames is let go (labels that count
// do not pile up textures).
#pragma once
#include <memory>
#include <string>

#include "platform/core/Math.h"

struct SDL_Renderer;

namespace wf {

class Runtime;
class DrawList;

/// Clears to the main camera's background colour, draws every active renderer
/// sorted by sortingOrder (then creation order) with body positions
/// interpolated, then the UI list that DrawCanvases fills, in screen pixels.
/// Without a main camera only the UI is drawn, over black.
void DrawWorld(Runtime& runtime, SDL_Renderer* renderer);

/// Frees the textures kept for `renderer`; call before destroying it.
void ReleaseRenderer(SDL_Renderer* renderer);

/// A frame drawn by SDL's software renderer into memory: the same pixels a
/// window shows. Its size is fixed at creation.
class OffscreenFrame {
public:
  OffscreenFrame(int width, int height);
  ~OffscreenFrame();
  OffscreenFrame(const OffscreenFrame&) = delete;
  OffscreenFrame& operator=(const OffscreenFrame&) = delete;
  /// False when SDL could not make the surface or renderer; error() says why.
  bool ok() const;
  const std::string& error() const;
  /// Draws the runtime's current state (DrawWorld) into the frame.
  void Draw(Runtime& runtime);
  /// Colour of the pixel at (x, y), origin at the bottom left; clear outside.
  Color Pixel(int x, int y) const;
  /// The SDL renderer that draws the frame (null when !ok()).
  SDL_Renderer* renderer() const;
  /// Writes the frame as a PNG; false with `error` on failure.
  bool SavePng(const std::string& file, std::string& error) const;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Renders the current state with SDL's software renderer into a PNG file of
/// the runtime's screen size. Returns false and sets `error` on failure.
bool RenderToPng(Runtime& runtime, const std::string& file, std::string& error);

}  // namespace wf
