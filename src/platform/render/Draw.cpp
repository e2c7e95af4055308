/*
 * Draws a runtime's renderers through the main camera with SDL, to a given renderer or into a PNG
 * file. Each renderer fills a list of world-space vertices, which are converted to screen pixels
 * and sent to SDL as triangles.
 */
#include "platform/render/Draw.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "platform/host/Runtime.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"

namespace wf {

void DrawWorld(Runtime& rt, SDL_Renderer* sdl) {
  Camera* cam = Camera::main();
  Color bg = cam ? cam->backgroundColor : Color::black();
  SDL_SetRenderDrawColor(sdl, Color::Byte(bg.r), Color::Byte(bg.g), Color::Byte(bg.b), 255);
  SDL_RenderClear(sdl);
  // Without a camera the target is still cleared, to black.
  if (!cam) return;

  std::vector<Renderer*> renderers = rt.FindObjectsOfType<Renderer>();
  // Higher orders are drawn later, on top; a stable sort keeps equal ones in their found order.
  std::stable_sort(renderers.begin(), renderers.end(),
                   [](Renderer* a, Renderer* b) { return a->sortingOrder < b->sortingOrder; });
  float alpha = rt.interpolation();
  float h = static_cast<float>(rt.screenHeight());
  DrawList list;
  std::vector<SDL_Vertex> verts;
  for (Renderer* r : renderers) {
    Vector2 offset;
    // The transform holds the latest step, so the offset leads back to the interpolated place:
    // from 0 to 4 at alpha 0.25, it is 1 - 4 = -3.
    if (auto* rb = r->GetComponentInParent<Rigidbody2D>(); rb && rb->interpolation == RigidbodyInterpolation2D::Interpolate)
      offset = rb->DrawPosition(alpha) - rb->position();
    list.verts.clear();
    r->Draw(list, offset);
    verts.clear();
    for (auto& v : list.verts) {
      Vector3 s = cam->WorldToScreenPoint(Vector3(v.p));
      SDL_Vertex sv;
      sv.position = {s.x, h - s.y};  // SDL's origin is the top left
      sv.color = {Color::Byte(v.c.r), Color::Byte(v.c.g), Color::Byte(v.c.b), Color::Byte(v.c.a)};
      sv.tex_coord = {0, 0};
      verts.push_back(sv);
    }
    if (!verts.empty()) {
      SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
      // With no index list, each three vertices form a triangle.
      SDL_RenderGeometry(sdl, nullptr, verts.data(), static_cast<int>(verts.size()), nullptr, 0);
    }
  }
}

bool RenderToPng(Runtime& rt, const std::string& file, std::string& error) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, rt.screenWidth(), rt.screenHeight(), 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = std::string("cannot create a surface: ") + SDL_GetError();
    return false;
  }
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  if (!sdl) {
    error = std::string("cannot create the software renderer: ") + SDL_GetError();
    SDL_FreeSurface(surface);
    return false;
  }
  DrawWorld(rt, sdl);
  SDL_RenderPresent(sdl);
  bool ok = IMG_SavePNG(surface, file.c_str()) == 0;
  if (!ok) error = file + ": cannot write the PNG: " + IMG_GetError();
  // The software renderer draws into the surface, so it goes first.
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace wf
