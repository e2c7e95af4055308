#include "platform/host/Draw.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/render/TextRaster.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/UiDraw.h"

namespace wf {

namespace {

// ---- textures kept per SDL renderer ---------------------------------------------

struct CachedTexture {
  SDL_Texture* tex = nullptr;  // null: the image or text could not be made
  uint64_t lastUsed = 0;
  bool text = false;
};

struct RendererCache {
  std::unordered_map<std::string, CachedTexture> textures;
  uint64_t frame = 0;
  // Kept from frame to frame, so drawing a frame does not allocate again.
  DrawList world, ui;
  std::vector<SDL_Vertex> verts;
  std::vector<Renderer*> renderers;
  std::vector<std::pair<int, size_t>> drawOrder;  // sorting order, place in the scene
};

// Frames a text texture may go undrawn before it is freed (about 5 s at 60 Hz).
constexpr uint64_t kTextKeepFrames = 300;

std::unordered_map<SDL_Renderer*, RendererCache>& Caches() {
  static std::unordered_map<SDL_Renderer*, RendererCache> caches;
  return caches;
}

// Images already reported missing: one warning per file for the whole run, not
// one per frame or per screenshot.
std::set<std::string>& ReportedMissing() {
  static std::set<std::string> reported;
  return reported;
}

// The texture cache's key for `k`, written into `id` (whose storage is reused).
void CacheId(const TextureKey& k, std::string& id) {
  id.clear();
  if (k.kind == TextureKey::Kind::Image) {
    id += 'I';
  } else if (k.kind == TextureKey::Kind::Glow) {
    char size[16];
    std::snprintf(size, sizeof size, "G%d", k.pixelSize);
    id += size;
  } else {
    char size[16];
    std::snprintf(size, sizeof size, "T%d%c", k.pixelSize, k.bold ? 'b' : 'r');
    id += size;
  }
  id += k.name;
}

// The glow image, `size` pixels square: white, alpha (1 - d)² at the distance d
// (0 at the centre, 1 at the rim) of each pixel's centre, nothing outside.
SDL_Surface* GlowRaster(int size) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  const float half = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y) {
    auto* row = reinterpret_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    for (int x = 0; x < size; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - half) / half, dy = (static_cast<float>(y) + 0.5f - half) / half;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float a = d < 1 ? (1 - d) * (1 - d) : 0;
      uint8_t* px = row + 4 * x;
      px[0] = px[1] = px[2] = 255;
      px[3] = static_cast<uint8_t>(std::lround(a * 255));
    }
  }
  return s;
}

SDL_Texture* TextureFor(SDL_Renderer* sdl, RendererCache& cache, const TextureKey& key) {
  thread_local std::string id;
  CacheId(key, id);
  if (auto it = cache.textures.find(id); it != cache.textures.end()) {
    it->second.lastUsed = cache.frame;
    return it->second.tex;
  }
  SDL_Surface* surface = nullptr;
  if (key.kind == TextureKey::Kind::Image) {
    std::string path = "Assets/" + key.name;
    Runtime* rt = Runtime::Current();
    std::string file = rt ? rt->FilePath(path) : path;
    surface = IMG_Load(file.c_str());
    if (!surface && ReportedMissing().insert(path).second)
      Debug::LogWarning("sprite image " + path + " cannot be loaded (" + IMG_GetError() + "); drawn as a magenta box");
  } else if (key.kind == TextureKey::Kind::Glow) {
    surface = GlowRaster(key.pixelSize);
  } else {
    surface = text_detail::RasterLine(key.name, key.pixelSize, key.bold);
  }
  CachedTexture c;
  c.lastUsed = cache.frame;
  // Text lines and glow sizes come and go with what is shown: freed when unused.
  c.text = key.kind == TextureKey::Kind::Text || key.kind == TextureKey::Kind::Glow;
  if (surface) {
    c.tex = SDL_CreateTextureFromSurface(sdl, surface);
    SDL_FreeSurface(surface);
    if (c.tex) {
      SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(c.tex, SDL_ScaleModeLinear);
    }
  }
  // A failure is kept too, so a missing file is not read again every frame.
  cache.textures[id] = c;
  return c.tex;
}

void ForgetUnusedText(RendererCache& cache) {
  if (cache.frame % 60 != 0) return;
  for (auto it = cache.textures.begin(); it != cache.textures.end();) {
    if (it->second.text && it->second.lastUsed + kTextKeepFrames < cache.frame) {
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      it = cache.textures.erase(it);
    } else {
      ++it;
    }
  }
}

// ---- drawing a list ---------------------------------------------------------------

// Maps list units to SDL pixels (top-left origin): screen = (p - origin) * scale
// + centre, then y flipped.
struct ToSdl {
  Vector2 origin;
  float scale = 1;
  Vector2 centre;
  float height = 0;
  SDL_FPoint operator()(Vector2 p) const {
    return {(p.x - origin.x) * scale + centre.x, height - ((p.y - origin.y) * scale + centre.y)};
  }
};

void DrawList_(SDL_Renderer* sdl, RendererCache& cache, const DrawList& list, const ToSdl& map,
               std::vector<SDL_Vertex>& verts) {
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
  for (const DrawList::Batch& b : list.batches()) {
    if (b.verts.empty()) continue;
    SDL_Texture* tex = nullptr;
    bool magenta = false;
    if (b.texture.kind != TextureKey::Kind::None) {
      tex = TextureFor(sdl, cache, b.texture);
      if (!tex && b.texture.kind == TextureKey::Kind::Text) continue;  // no font: no text
      magenta = !tex;
    }
    verts.resize(b.verts.size());
    for (size_t i = 0; i < b.verts.size(); ++i) {
      const DrawList::Vertex& v = b.verts[i];
      SDL_Vertex& s = verts[i];
      s.position = map(v.p);
      if (magenta) s.color = {255, 0, 255, 255};
      else s.color = {Color::Byte(v.c.r), Color::Byte(v.c.g), Color::Byte(v.c.b), Color::Byte(v.c.a)};
      s.tex_coord = {v.uv.x, v.uv.y};
    }
    SDL_RenderGeometry(sdl, tex, verts.data(), static_cast<int>(verts.size()), nullptr, 0);
  }
}

}  // namespace

void DrawWorld(Runtime& rt, SDL_Renderer* sdl) {
  RendererCache& cache = Caches()[sdl];
  ++cache.frame;
  Camera* cam = Camera::main();
  Color bg = cam ? cam->backgroundColor : Color::black();
  SDL_SetRenderDrawColor(sdl, Color::Byte(bg.r), Color::Byte(bg.g), Color::Byte(bg.b), 255);
  SDL_RenderClear(sdl);
  float h = static_cast<float>(rt.screenHeight());
  std::vector<SDL_Vertex>& verts = cache.verts;

  if (cam && cam->WorldUnitsPerPixel() > 0) {
    // By sorting order, ties in scene order.
    std::vector<Renderer*>& renderers = cache.renderers;
    rt.FindObjectsOfType(renderers);
    std::vector<std::pair<int, size_t>>& order = cache.drawOrder;
    order.clear();
    for (size_t i = 0; i < renderers.size(); ++i) order.emplace_back(renderers[i]->sortingOrder, i);
    std::sort(order.begin(), order.end());
    float alpha = rt.interpolation();
    DrawList& list = cache.world;
    list.Clear();
    list.pixelsPerUnit = 1.0f / cam->WorldUnitsPerPixel();
    for (const auto& [sortingOrder, index] : order) {
      Renderer* r = renderers[index];
      Vector2 offset;
      if (auto* rb = r->GetComponentInParent<Rigidbody2D>();
          rb && rb->interpolation == RigidbodyInterpolation2D::Interpolate)
        offset = rb->DrawPosition(alpha) - rb->position();
      r->Draw(list, offset);
    }
    ToSdl map;
    map.origin = Vector2(cam->transform().position());
    map.scale = list.pixelsPerUnit;
    map.centre = {static_cast<float>(rt.screenWidth()) * 0.5f, h * 0.5f};
    map.height = h;
    DrawList_(sdl, cache, list, map, verts);
  }

  // The UI over the world, in screen pixels.
  DrawList& ui = cache.ui;
  ui.Clear();
  DrawCanvases(rt, ui);
  ToSdl pixels;
  pixels.height = h;
  DrawList_(sdl, cache, ui, pixels, verts);
  ForgetUnusedText(cache);
}

void ReleaseRenderer(SDL_Renderer* sdl) {
  auto it = Caches().find(sdl);
  if (it == Caches().end()) return;
  for (auto& [id, c] : it->second.textures)
    if (c.tex) SDL_DestroyTexture(c.tex);
  Caches().erase(it);
}

// ---- off-screen frames ------------------------------------------------------------

struct OffscreenFrame::Impl {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::string error;
};

OffscreenFrame::OffscreenFrame(int width, int height) : impl_(std::make_unique<Impl>()) {
  impl_->surface =
      SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_RGBA32);
  if (!impl_->surface) {
    impl_->error = std::string("cannot create a surface: ") + SDL_GetError();
    return;
  }
  impl_->sdl = SDL_CreateSoftwareRenderer(impl_->surface);
  if (!impl_->sdl) impl_->error = std::string("cannot create the software renderer: ") + SDL_GetError();
}

OffscreenFrame::~OffscreenFrame() {
  if (impl_->sdl) {
    ReleaseRenderer(impl_->sdl);
    SDL_DestroyRenderer(impl_->sdl);
  }
  if (impl_->surface) SDL_FreeSurface(impl_->surface);
}

bool OffscreenFrame::ok() const { return impl_->sdl != nullptr; }
const std::string& OffscreenFrame::error() const { return impl_->error; }

void OffscreenFrame::Draw(Runtime& rt) {
  if (!ok()) return;
  DrawWorld(rt, impl_->sdl);
  SDL_RenderPresent(impl_->sdl);
}

Color OffscreenFrame::Pixel(int x, int y) const {
  SDL_Surface* s = impl_->surface;
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return Color::clear();
  int row = s->h - 1 - y;  // the surface's rows run top down
  const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + row * s->pitch + x * 4;
  Uint32 value;
  SDL_memcpy(&value, p, 4);
  Uint8 r, g, b, a;
  SDL_GetRGBA(value, s->format, &r, &g, &b, &a);
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

bool OffscreenFrame::SavePng(const std::string& file, std::string& error) const {
  if (!ok()) {
    error = impl_->error;
    return false;
  }
  // Encoded in memory first, then written with every step checked: SDL_image
  // does not notice a write that fails half way (a full disk, a file that
  // takes no writes), and such a picture must not count as saved.
  std::string png;
  SDL_RWops* sink = SDL_AllocRW();
  if (sink == nullptr) {
    error = file + ": cannot write the PNG: " + SDL_GetError();
    return false;
  }
  sink->hidden.unknown.data1 = &png;
  sink->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(rw->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
    return count;
  };
  sink->close = [](SDL_RWops* rw) -> int {
    SDL_FreeRW(rw);
    return 0;
  };
  if (IMG_SavePNG_RW(impl_->surface, sink, 1) != 0) {
    error = file + ": cannot write the PNG: " + IMG_GetError();
    return false;
  }
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) {
    error = file + ": cannot write the PNG: " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size() && std::fflush(out) == 0;
  const int writeErrno = errno;
  const bool closed = std::fclose(out) == 0;
  if (!written || !closed) {
    error = file + ": cannot write the PNG: " + std::strerror(written ? errno : writeErrno);
    return false;
  }
  return true;
}

bool RenderToPng(Runtime& rt, const std::string& file, std::string& error) {
  OffscreenFrame frame(rt.screenWidth(), rt.screenHeight());
  if (!frame.ok()) {
    error = frame.error();
    return false;
  }
  frame.Draw(rt);
  return frame.SavePng(file, error);
}

}  // namespace wf
