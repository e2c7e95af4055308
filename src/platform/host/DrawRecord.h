// What a drawn frame asks of SDL, kept in a flat list: to measure the frame
// (how much of the screen its triangles cover) and to play the same calls
// again without the engine around them (a benchmark's yardstick).
#pragma once
#include <SDL.h>

#include <vector>

namespace wf {

struct DrawCall {
  enum class Kind { Clear, Geometry, Copy, Update, Fill };
  Kind kind = Kind::Clear;
  SDL_Texture* texture = nullptr;  // Geometry (may be null), Copy, Update
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_Color colour{0, 0, 0, 255};  // Clear, Fill: the colour; Copy: the colour and alpha mod
  int first = 0, count = 0;        // Geometry: its vertices in DrawRecord::verts
  SDL_Rect dst{};                  // Copy: where, in pixels (the whole texture is copied)
  SDL_FRect rect{};                // Fill: the rectangle filled
  std::vector<Uint32> pixels;      // Update: the texture's new pixels, rows packed
};

struct DrawRecord {
  std::vector<DrawCall> calls;
  std::vector<SDL_Vertex> verts;
  void Clear() {
    calls.clear();
    verts.clear();
  }
  /// Issues the recorded calls again, in order, on `sdl` (the renderer they
  /// were recorded on: the textures are its own).
  void Replay(SDL_Renderer* sdl) const;
  /// Vertices handed to SDL, copies counted as the four corners they stand for.
  size_t Vertices() const;
  /// The screen area the triangles and copies cover, clipped to the
  /// width x height screen, in screens: by their true areas, and by their
  /// bounding boxes (what a rasteriser that scans boxes visits).
  double CoveredScreens(int width, int height) const;
  double BoxScreens(int width, int height) const;
};

/// Records every frame drawn on `sdl` into `into` (cleared at each frame's
/// start) until called again with null.
void RecordFrames(SDL_Renderer* sdl, DrawRecord* into);

}  // namespace wf
