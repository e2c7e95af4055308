#include "platform/host/Draw.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/Log.h"
#include "platform/host/DrawRecord.h"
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
  int software = -1;                              // SDL's software renderer (1) or not (0); -1: not asked yet
  Uint32 targetFormat = SDL_PIXELFORMAT_UNKNOWN;  // of the surface drawn into, when known
  DrawRecord* record = nullptr;                   // where this frame's SDL calls are kept, if anywhere
  // The backdrop's glows composited in one opaque picture (software only).
  SDL_Texture* backdrop = nullptr;
  int backdropW = 0, backdropH = 0;
  std::vector<float> grid;     // the composite at a quarter of the resolution, r g b per point
  std::vector<float> gridRow;  // one row of it interpolated between two grid rows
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
// A glow `width` x `height` pixels is the same over an ellipse.
SDL_Surface* GlowRaster(int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  const float halfW = static_cast<float>(width) * 0.5f, halfH = static_cast<float>(height) * 0.5f;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    for (int x = 0; x < width; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - halfW) / halfW,
                  dy = (static_cast<float>(y) + 0.5f - halfH) / halfH;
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
    surface = GlowRaster(key.pixelSize, key.pixelSize);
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

// A glow raster of exactly `width` x `height` pixels, which SDL's software
// renderer copies without stretching it.
SDL_Texture* GlowTexture(SDL_Renderer* sdl, RendererCache& cache, int width, int height) {
  thread_local std::string id;
  char key[32];
  std::snprintf(key, sizeof key, "g%dx%d", width, height);
  id.assign(key);
  if (auto it = cache.textures.find(id); it != cache.textures.end()) {
    it->second.lastUsed = cache.frame;
    return it->second.tex;
  }
  CachedTexture c;
  c.lastUsed = cache.frame;
  c.text = true;  // sizes come and go: freed when unused
  if (SDL_Surface* surface = GlowRaster(width, height)) {
    c.tex = SDL_CreateTextureFromSurface(sdl, surface);
    SDL_FreeSurface(surface);
    if (c.tex) SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_BLEND);
  }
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

// Color::Byte without a library call per channel (this runs for every vertex
// of a frame): the same clamping and the same rounding, halves up.
SDL_Color ToColor(const Color& c) {
#if defined(__SSE2__)
  // The four channels at once, with the same steps as the form below.
  static_assert(sizeof(Color) == 4 * sizeof(float));
  const __m128 x =
      _mm_mul_ps(_mm_min_ps(_mm_max_ps(_mm_loadu_ps(&c.r), _mm_setzero_ps()), _mm_set1_ps(1.0f)), _mm_set1_ps(255.0f));
  const __m128i i = _mm_cvttps_epi32(x);
  const __m128 up = _mm_cmpge_ps(_mm_sub_ps(x, _mm_cvtepi32_ps(i)), _mm_set1_ps(0.5f));
  const __m128i rounded = _mm_sub_epi32(i, _mm_castps_si128(up));  // up is -1 where set
  const __m128i w = _mm_packs_epi32(rounded, rounded);
  const Uint32 bytes = static_cast<Uint32>(_mm_cvtsi128_si32(_mm_packus_epi16(w, w)));
  SDL_Color out;
  std::memcpy(&out, &bytes, 4);
  return out;
#else
  auto byte = [](float v) {
    const float x = std::clamp(v, 0.0f, 1.0f) * 255.0f;
    const int i = static_cast<int>(x);
    return static_cast<Uint8>(i + (x - static_cast<float>(i) >= 0.5f ? 1 : 0));
  };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
#endif
}

// ToColor for runs of vertices, most of which share their shape's colour.
struct ColorRun {
  Color last{-1, -1, -1, -1};
  SDL_Color value{};
  SDL_Color operator()(const Color& c) {
    if (!(c == last)) last = c, value = ToColor(c);
    return value;
  }
};

// Makes `verts` hold at least `n` vertices. The buffer lives from frame to
// frame and only ever grows: what it held is overwritten, not filled anew.
void AtLeast(std::vector<SDL_Vertex>& verts, size_t n) {
  if (verts.size() < n) verts.resize(n);
}

// ---- the SDL calls, kept when a frame is recorded ----------------------------------

void Geometry(SDL_Renderer* sdl, RendererCache& cache, SDL_Texture* tex, SDL_BlendMode blend, const SDL_Vertex* v,
              int n) {
  if (n <= 0) return;
  if (!tex) SDL_SetRenderDrawBlendMode(sdl, blend);
  SDL_RenderGeometry(sdl, tex, v, n, nullptr, 0);
  if (DrawRecord* r = cache.record) {
    DrawCall c;
    c.kind = DrawCall::Kind::Geometry;
    c.texture = tex;
    c.blend = blend;
    c.first = static_cast<int>(r->verts.size());
    c.count = n;
    r->verts.insert(r->verts.end(), v, v + n);
    r->calls.push_back(std::move(c));
  }
}

void Copy(SDL_Renderer* sdl, RendererCache& cache, SDL_Texture* tex, SDL_Color mod, const SDL_Rect& dst) {
  SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
  SDL_SetTextureAlphaMod(tex, mod.a);
  SDL_RenderCopy(sdl, tex, nullptr, &dst);
  if (DrawRecord* r = cache.record) {
    DrawCall c;
    c.kind = DrawCall::Kind::Copy;
    c.texture = tex;
    c.colour = mod;
    c.dst = dst;
    r->calls.push_back(std::move(c));
  }
}

void Fill(SDL_Renderer* sdl, RendererCache& cache, SDL_Color colour, const SDL_FRect& rect) {
  SDL_SetRenderDrawBlendMode(sdl, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(sdl, colour.r, colour.g, colour.b, colour.a);
  SDL_RenderFillRectF(sdl, &rect);
  if (DrawRecord* r = cache.record) {
    DrawCall c;
    c.kind = DrawCall::Kind::Fill;
    c.colour = colour;
    c.rect = rect;
    r->calls.push_back(std::move(c));
  }
}

bool Software(SDL_Renderer* sdl, RendererCache& cache) {
  if (cache.software < 0) {
    SDL_RendererInfo info;
    cache.software = SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0 ? 1 : 0;
  }
  return cache.software == 1;
}

// True when no part of the triangle a b c can be on the width x height screen.
bool OffScreen(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, float width, float height) {
  return (a.x < 0 && b.x < 0 && c.x < 0) || (a.y < 0 && b.y < 0 && c.y < 0) ||
         (a.x > width && b.x > width && c.x > width) || (a.y > height && b.y > height && c.y > height);
}

// ---- the backdrop's glows in software ------------------------------------------------

// SDL's software renderer blends a stretched glow pixel by pixel through a
// scratch copy; the backdrop's haze is several of them, each as large as the
// screen. The glows at the bottom of the picture (drawn before anything but
// the background colour) are therefore composited here into one opaque
// picture: the same "over" blending in floating point, at a quarter of the
// resolution (the glows are smooth) and interpolated up to full size, then
// copied without blending.
constexpr int kGrid = 4;

bool UprightQuad(SDL_FPoint bl, SDL_FPoint br, SDL_FPoint tl) { return bl.y == br.y && bl.x == tl.x; }

// How many leading batches of `list` are glows, and the screens they cover.
size_t LeadingGlows(const DrawList& list, const ToSdl& map, float width, float height, double& screens) {
  screens = 0;
  size_t n = 0;
  for (const DrawList::Batch& b : list.batches()) {
    if (b.texture.kind != TextureKey::Kind::Glow) break;
    for (size_t i = 0; i + 5 < b.verts.size(); i += 6) {
      SDL_FPoint p[4] = {map(b.verts[i].p), map(b.verts[i + 1].p), map(b.verts[i + 2].p), map(b.verts[i + 5].p)};
      float x0 = width, x1 = 0, y0 = height, y1 = 0;
      for (const SDL_FPoint& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
      }
      x0 = std::max(x0, 0.0f), y0 = std::max(y0, 0.0f), x1 = std::min(x1, width), y1 = std::min(y1, height);
      if (x1 > x0 && y1 > y0) screens += static_cast<double>((x1 - x0) * (y1 - y0)) / (width * height);
    }
    ++n;
  }
  return n;
}

Uint32 TargetFormat(SDL_Renderer* sdl, const RendererCache& cache) {
  if (cache.targetFormat != SDL_PIXELFORMAT_UNKNOWN) return cache.targetFormat;
  if (SDL_Window* w = SDL_RenderGetWindow(sdl)) {
    Uint32 f = SDL_GetWindowPixelFormat(w);
    if (f != SDL_PIXELFORMAT_UNKNOWN && SDL_BITSPERPIXEL(f) == 32) return f;
  }
  return SDL_PIXELFORMAT_ARGB8888;
}

// One row of the composite at full width from `row`, a grid row of four
// values per grid point in the order of the pixel's bytes (rounding offset
// added): the pixels of each grid cell lie at 1/8, 3/8, 5/8 and 7/8 of the way
// to the next point.
void FillRow(const float* row, Uint32* out, int width) {
  for (int x = 0; x < width; x += kGrid, row += 4) {
    const int n = std::min(kGrid, width - x);
#if defined(__SSE2__)
    const __m128 a = _mm_loadu_ps(row), d = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(row + 4), a), _mm_set1_ps(1.0f / kGrid));
    __m128 v = _mm_add_ps(a, _mm_mul_ps(d, _mm_set1_ps(0.5f)));
    for (int k = 0; k < n; ++k, v = _mm_add_ps(v, d)) {
      const __m128i i32 = _mm_cvttps_epi32(v);
      const __m128i i16 = _mm_packs_epi32(i32, i32);
      out[x + k] = static_cast<Uint32>(_mm_cvtsi128_si32(_mm_packus_epi16(i16, i16)));
    }
#else
    float v[4], d[4];
    for (int c = 0; c < 4; ++c) d[c] = (row[4 + c] - row[c]) * (1.0f / kGrid), v[c] = row[c] + d[c] * 0.5f;
    for (int k = 0; k < n; ++k) {
      uint8_t px[4];
      for (int c = 0; c < 4; ++c) px[c] = static_cast<uint8_t>(v[c]), v[c] += d[c];
      std::memcpy(&out[x + k], px, 4);
    }
#endif
  }
}

// Composites the first `batches` batches of `list` (glows) over `background`
// and draws the result over the whole screen. False when SDL could not give a
// texture (the caller draws the glows as usual).
bool CompositeGlows(SDL_Renderer* sdl, RendererCache& cache, const DrawList& list, size_t batches, const ToSdl& map,
                    Color background, int width, int height) {
  const Uint32 format = TargetFormat(sdl, cache);
  if (!cache.backdrop || cache.backdropW != width || cache.backdropH != height) {
    if (cache.backdrop) SDL_DestroyTexture(cache.backdrop);
    cache.backdrop = SDL_CreateTexture(sdl, format, SDL_TEXTUREACCESS_STREAMING, width, height);
    cache.backdropW = width;
    cache.backdropH = height;
    if (!cache.backdrop) return false;
    SDL_SetTextureBlendMode(cache.backdrop, SDL_BLENDMODE_NONE);
  }
  // Grid point (i, j) stands at pixel position (i, j) * kGrid; a pixel's centre
  // (x + 0.5, y + 0.5) lies between grid points i = x / kGrid and i + 1.
  const int gw = width / kGrid + 2, gh = height / kGrid + 2;
  std::vector<float>& grid = cache.grid;
  grid.resize(static_cast<size_t>(gw) * static_cast<size_t>(gh) * 3);
  const float bg[3] = {static_cast<float>(Color::Byte(background.r)), static_cast<float>(Color::Byte(background.g)),
                       static_cast<float>(Color::Byte(background.b))};
  for (size_t i = 0; i < grid.size(); i += 3) grid[i] = bg[0], grid[i + 1] = bg[1], grid[i + 2] = bg[2];

  for (size_t bi = 0; bi < batches; ++bi) {
    const DrawList::Batch& b = list.batches()[bi];
    for (size_t i = 0; i + 5 < b.verts.size(); i += 6) {
      const SDL_FPoint bl = map(b.verts[i].p), br = map(b.verts[i + 1].p), tr = map(b.verts[i + 2].p),
                       tl = map(b.verts[i + 5].p);
      const SDL_Color tint = ToColor(b.verts[i].c);
      // p = centre + s * u + t * v; the glow is (1 - |(s, t)|)² inside the unit circle.
      const float cx = (bl.x + tr.x) * 0.5f, cy = (bl.y + tr.y) * 0.5f;
      const float ux = (br.x - bl.x) * 0.5f, uy = (br.y - bl.y) * 0.5f, vx = (tl.x - bl.x) * 0.5f,
                  vy = (tl.y - bl.y) * 0.5f;
      const float det = ux * vy - uy * vx;
      if (std::fabs(det) < 1e-6f || tint.a == 0) continue;
      const float x0 = std::min({bl.x, br.x, tr.x, tl.x}), x1 = std::max({bl.x, br.x, tr.x, tl.x});
      const float y0 = std::min({bl.y, br.y, tr.y, tl.y}), y1 = std::max({bl.y, br.y, tr.y, tl.y});
      const int i0 = std::max(0, static_cast<int>(std::floor(x0 / kGrid))),
                i1 = std::min(gw - 1, static_cast<int>(std::ceil(x1 / kGrid)));
      const int j0 = std::max(0, static_cast<int>(std::floor(y0 / kGrid))),
                j1 = std::min(gh - 1, static_cast<int>(std::ceil(y1 / kGrid)));
      const float r = tint.r, g = tint.g, bl_ = tint.b, a = static_cast<float>(tint.a) / 255.0f;
      const float dsx = kGrid * vy / det, dtx = -kGrid * uy / det;  // per grid step in x
      for (int j = j0; j <= j1; ++j) {
        const float qy = static_cast<float>(j * kGrid) - cy, qx = static_cast<float>(i0 * kGrid) - cx;
        float s = (qx * vy - qy * vx) / det, t = (ux * qy - uy * qx) / det;
        float* px = &grid[(static_cast<size_t>(j) * static_cast<size_t>(gw) + static_cast<size_t>(i0)) * 3];
        for (int gi = i0; gi <= i1; ++gi, s += dsx, t += dtx, px += 3) {
          const float d2 = s * s + t * t;
          if (d2 >= 1) continue;
          const float f = 1 - std::sqrt(d2), k = f * f * a;
          px[0] += (r - px[0]) * k;
          px[1] += (g - px[1]) * k;
          px[2] += (bl_ - px[2]) * k;
        }
      }
    }
  }

  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(cache.backdrop, nullptr, &pixels, &pitch) != 0) return false;
  SDL_PixelFormat* pf = SDL_AllocFormat(format);
  if (!pf) {
    SDL_UnlockTexture(cache.backdrop);
    return false;
  }
  // Where red, green, blue and alpha sit among the pixel's four bytes.
  size_t place[4] = {pf->Rshift / 8u, pf->Gshift / 8u, pf->Bshift / 8u, pf->Ashift / 8u};
  const bool noAlpha = pf->Amask == 0;
  SDL_FreeFormat(pf);
  if (noAlpha) place[3] = 6 - place[0] - place[1] - place[2];  // the unused byte
  std::vector<float>& row = cache.gridRow;
  row.resize(static_cast<size_t>(gw) * 4);
  for (int y = 0; y < height; ++y) {
    const int j = y / kGrid;
    const float ty = (static_cast<float>(y % kGrid) + 0.5f) / kGrid;
    const float* g0 = &grid[static_cast<size_t>(j) * static_cast<size_t>(gw) * 3];
    const float* g1 = g0 + static_cast<size_t>(gw) * 3;
    // + 0.5: rounded when the pixel's value is cut to an integer.
    for (size_t i = 0; i < static_cast<size_t>(gw); ++i) {
      float* p = &row[i * 4];
      for (size_t c = 0; c < 3; ++c) p[place[c]] = g0[i * 3 + c] + (g1[i * 3 + c] - g0[i * 3 + c]) * ty + 0.5f;
      p[place[3]] = 255.5f;
    }
    FillRow(row.data(), reinterpret_cast<Uint32*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch),
            width);
  }
  if (DrawRecord* r = cache.record) {
    DrawCall c;
    c.kind = DrawCall::Kind::Update;
    c.texture = cache.backdrop;
    c.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
      std::memcpy(&c.pixels[static_cast<size_t>(y) * static_cast<size_t>(width)],
                  static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch, static_cast<size_t>(width) * 4);
    r->calls.push_back(std::move(c));
  }
  SDL_UnlockTexture(cache.backdrop);
  Copy(sdl, cache, cache.backdrop, {255, 255, 255, 255}, {0, 0, width, height});
  return true;
}

// ---- drawing a list ---------------------------------------------------------------

// Whether the two triangles from `v` on (a b c, a c d) fill an upright
// rectangle in one colour, and which (`rect`).
bool SolidRect(const DrawList::Vertex* v, const ToSdl& map, SDL_FRect& rect) {
  if (!(v[3].p == v[0].p) || !(v[4].p == v[2].p)) return false;
  for (int k = 1; k < 6; ++k)
    if (!(v[k].c == v[0].c)) return false;
  const SDL_FPoint a = map(v[0].p), b = map(v[1].p), c = map(v[2].p), d = map(v[5].p);
  const bool upright =
      (a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y) || (a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x);
  if (!upright) return false;
  // As SDL's software renderer itself turns such a pair into a rectangle.
  const float x0 = std::min(a.x, c.x), y0 = std::min(a.y, c.y);
  rect = {x0, y0, std::max(a.x, c.x) - x0, std::max(a.y, c.y) - y0};
  return true;
}

// An untextured batch through SDL's software renderer: upright rectangles of
// one colour as filled rectangles, opaque runs of triangles without blending
// (the same pixels, without a scratch surface per triangle).
void PlainSoftware(SDL_Renderer* sdl, RendererCache& cache, const DrawList::Batch& b, const ToSdl& map, float width,
                   float height, std::vector<SDL_Vertex>& verts) {
  AtLeast(verts, b.verts.size());
  ColorRun colour;
  size_t n = 0, runStart = 0;
  bool runOpaque = false;
  auto flush = [&] {
    if (n > runStart)
      Geometry(sdl, cache, nullptr, runOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, &verts[runStart],
               static_cast<int>(n - runStart));
    runStart = n;
  };
  for (size_t i = 0; i + 2 < b.verts.size(); i += 3) {
    SDL_FRect rect;
    if (i + 5 < b.verts.size() && SolidRect(&b.verts[i], map, rect)) {
      i += 3;
      if (rect.w <= 0 || rect.h <= 0 || rect.x >= width || rect.y >= height || rect.x + rect.w <= 0 ||
          rect.y + rect.h <= 0)
        continue;
      flush();
      Fill(sdl, cache, ToColor(b.verts[i].c), rect);
      continue;
    }
    SDL_Vertex* s = &verts[n];
    bool opaque = true;
    for (size_t k = 0; k < 3; ++k) {
      const DrawList::Vertex& v = b.verts[i + k];
      s[k].position = map(v.p);
      s[k].color = colour(v.c);
      s[k].tex_coord = {0, 0};
      opaque = opaque && s[k].color.a == 255;
    }
    // SDL interpolates a gradient with divisions at every pixel. A triangle
    // whose corners differ by two levels at most (a long strip fading slowly)
    // is filled with their mean instead: the same to a level.
    const SDL_Color c0 = s[0].color, c1 = s[1].color, c2 = s[2].color;
    auto spread = [](Uint8 x, Uint8 y, Uint8 z) { return std::max({x, y, z}) - std::min({x, y, z}); };
    if (std::max({spread(c0.r, c1.r, c2.r), spread(c0.g, c1.g, c2.g), spread(c0.b, c1.b, c2.b),
                  spread(c0.a, c1.a, c2.a)}) <= 2) {
      auto mean = [](Uint8 x, Uint8 y, Uint8 z) { return static_cast<Uint8>((x + y + z + 1) / 3); };
      const SDL_Color m{mean(c0.r, c1.r, c2.r), mean(c0.g, c1.g, c2.g), mean(c0.b, c1.b, c2.b), mean(c0.a, c1.a, c2.a)};
      s[0].color = s[1].color = s[2].color = m;
    }
    if (OffScreen(s[0].position, s[1].position, s[2].position, width, height)) continue;
    if (opaque != runOpaque) {
      flush();
      runOpaque = opaque;
    }
    n += 3;
  }
  flush();
}

// A glow is transparent outside the circle (ellipse) its quad holds: a large
// one is drawn as that ellipse, a polygon of kDiscCorners corners whose edges
// stray inside the rim only where the glow has faded to nothing, cut into
// slabs from one side to the other (triangles close to their bounding boxes).
// The same picture with a fifth less area to fill, and half the boxes.
constexpr int kDiscCorners = 32;
constexpr float kDiscFrom = 96;  // pixels across, below which the quad is kept

void GlowDiscs(SDL_Renderer* sdl, RendererCache& cache, SDL_Texture* tex, const DrawList::Batch& b, const ToSdl& map,
               float width, float height, std::vector<SDL_Vertex>& verts) {
  static const auto ring = [] {
    std::array<std::array<float, 2>, kDiscCorners> r{};
    // Corners in slab order: from angle pi (the left end) alternately along
    // the lower and the upper half to angle 0.
    const double step = 2 * 3.14159265358979323846 / kDiscCorners;
    int k = 0, lo = 1, hi = 1;
    r[static_cast<size_t>(k++)] = {-1, 0};
    while (k < kDiscCorners) {
      const double below = 3.14159265358979323846 + step * lo, above = 3.14159265358979323846 - step * hi;
      if (k % 2 == 1)
        r[static_cast<size_t>(k++)] = {static_cast<float>(std::cos(below)), static_cast<float>(std::sin(below))}, ++lo;
      else
        r[static_cast<size_t>(k++)] = {static_cast<float>(std::cos(above)), static_cast<float>(std::sin(above))}, ++hi;
    }
    return r;
  }();
  AtLeast(verts, b.verts.size() / 6 * static_cast<size_t>(3 * (kDiscCorners - 2)) + b.verts.size());
  size_t n = 0;
  for (size_t i = 0; i + 5 < b.verts.size(); i += 6) {
    SDL_Vertex q[6];
    for (size_t k = 0; k < 6; ++k) {
      const DrawList::Vertex& v = b.verts[i + k];
      q[k] = {map(v.p), ToColor(v.c), {v.uv.x, v.uv.y}};
    }
    if (OffScreen(q[0].position, q[1].position, q[2].position, width, height) &&
        OffScreen(q[3].position, q[4].position, q[5].position, width, height))
      continue;
    const SDL_FPoint bl = q[0].position, br = q[1].position, tl = q[5].position;
    const float ux = (br.x - bl.x) * 0.5f, uy = (br.y - bl.y) * 0.5f, vx = (tl.x - bl.x) * 0.5f,
                vy = (tl.y - bl.y) * 0.5f;
    if (std::sqrt(ux * ux + uy * uy) * 2 < kDiscFrom && std::sqrt(vx * vx + vy * vy) * 2 < kDiscFrom) {
      std::copy(q, q + 6, &verts[n]);
      n += 6;
      continue;
    }
    const float cx = bl.x + ux + vx, cy = bl.y + uy + vy;
    auto corner = [&](size_t k) {
      const float s = ring[k][0], t = ring[k][1];  // t up the glow, towards tl
      return SDL_Vertex{{cx + s * ux + t * vx, cy + s * uy + t * vy}, q[0].color, {(s + 1) * 0.5f, (1 - t) * 0.5f}};
    };
    for (size_t k = 0; k + 2 < static_cast<size_t>(kDiscCorners); ++k) {
      verts[n++] = corner(k);
      verts[n++] = corner(k + 1);
      verts[n++] = corner(k + 2);
    }
  }
  Geometry(sdl, cache, tex, SDL_BLENDMODE_BLEND, verts.data(), static_cast<int>(n));
}

// Draws the batches of `list` from `first` on. Triangles wholly off screen are
// left out. For SDL's software renderer, which blends every translucent
// triangle through a scratch surface of its own, opaque runs are drawn without
// blending (the same pixels), and upright glows are copies of a raster of
// their size on screen (no stretching).
void DrawList_(SDL_Renderer* sdl, RendererCache& cache, const DrawList& list, size_t first, const ToSdl& map,
               float width, float height, std::vector<SDL_Vertex>& verts) {
  const bool software = Software(sdl, cache);
  const auto batches = list.batches();
  for (size_t bi = first; bi < batches.size(); ++bi) {
    const DrawList::Batch& b = batches[bi];
    if (b.verts.empty()) continue;
    if (software && b.texture.kind == TextureKey::Kind::Glow) {
      for (size_t i = 0; i + 5 < b.verts.size(); i += 6) {
        const SDL_FPoint bl = map(b.verts[i].p), br = map(b.verts[i + 1].p), tl = map(b.verts[i + 5].p);
        const SDL_FPoint tr = map(b.verts[i + 2].p);
        const SDL_Color tint = ToColor(b.verts[i].c);
        if (OffScreen(bl, br, tr, width, height) && OffScreen(bl, tr, tl, width, height)) continue;
        if (!UprightQuad(bl, br, tl)) {
          SDL_Vertex q[6];
          const SDL_FPoint pos[6] = {bl, br, tr, bl, tr, tl};
          for (int k = 0; k < 6; ++k) {
            const DrawList::Vertex& v = b.verts[i + static_cast<size_t>(k)];
            q[k] = {pos[k], ToColor(v.c), {v.uv.x, v.uv.y}};
          }
          if (SDL_Texture* tex = TextureFor(sdl, cache, b.texture))
            Geometry(sdl, cache, tex, SDL_BLENDMODE_BLEND, q, 6);
          continue;
        }
        // Whole pixels up to 64, then steps of 2 up to 256 and of 4 above (a
        // large glow a pixel or two off in size is the same glow), so a glow
        // that pulses reuses a few rasters.
        auto size = [](float px) {
          const int step = px < 64 ? 1 : px < 256 ? 2 : 4;
          return std::max(1, static_cast<int>(std::lround(px / static_cast<float>(step))) * step);
        };
        const int wq = size(std::fabs(br.x - bl.x)), hq = size(std::fabs(tl.y - bl.y));
        const float cx = (bl.x + br.x) * 0.5f, cy = (bl.y + tl.y) * 0.5f;
        // Cut to whole pixels as SDL places a copy.
        const SDL_Rect dst{static_cast<int>(cx - static_cast<float>(wq) * 0.5f),
                           static_cast<int>(cy - static_cast<float>(hq) * 0.5f), wq, hq};
        if (SDL_Texture* tex = GlowTexture(sdl, cache, wq, hq)) Copy(sdl, cache, tex, tint, dst);
      }
      continue;
    }
    if (software && b.texture.kind == TextureKey::Kind::None) {
      PlainSoftware(sdl, cache, b, map, width, height, verts);
      continue;
    }
    SDL_Texture* tex = nullptr;
    bool magenta = false;
    if (b.texture.kind != TextureKey::Kind::None) {
      tex = TextureFor(sdl, cache, b.texture);
      if (!tex && b.texture.kind == TextureKey::Kind::Text) continue;  // no font: no text
      magenta = !tex;
    }
    if (b.texture.kind == TextureKey::Kind::Glow) {
      GlowDiscs(sdl, cache, tex, b, map, width, height, verts);
      continue;
    }
    AtLeast(verts, b.verts.size());
    ColorRun colour;
    size_t n = 0;
    for (size_t i = 0; i + 2 < b.verts.size(); i += 3) {
      SDL_Vertex* s = &verts[n];
      for (size_t k = 0; k < 3; ++k) {
        const DrawList::Vertex& v = b.verts[i + k];
        s[k].position = map(v.p);
        if (magenta) s[k].color = {255, 0, 255, 255};
        else s[k].color = colour(v.c);
        s[k].tex_coord = {v.uv.x, v.uv.y};
      }
      if (!OffScreen(s[0].position, s[1].position, s[2].position, width, height)) n += 3;
    }
    Geometry(sdl, cache, tex, SDL_BLENDMODE_BLEND, verts.data(), static_cast<int>(n));
  }
}

}  // namespace

void DrawWorld(Runtime& rt, SDL_Renderer* sdl) {
  RendererCache& cache = Caches()[sdl];
  ++cache.frame;
  if (cache.record) cache.record->Clear();
  Camera* cam = Camera::main();
  Color bg = cam ? cam->backgroundColor : Color::black();
  SDL_SetRenderDrawColor(sdl, Color::Byte(bg.r), Color::Byte(bg.g), Color::Byte(bg.b), 255);
  SDL_RenderClear(sdl);
  if (DrawRecord* r = cache.record) {
    DrawCall c;
    c.kind = DrawCall::Kind::Clear;
    c.colour = {Color::Byte(bg.r), Color::Byte(bg.g), Color::Byte(bg.b), 255};
    r->calls.push_back(std::move(c));
  }
  float h = static_cast<float>(rt.screenHeight());
  const float w = static_cast<float>(rt.screenWidth());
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
    const Vector2 eye(cam->transform().position());
    const Vector2 halfView(static_cast<float>(rt.screenWidth()) * 0.5f / list.pixelsPerUnit,
                           h * 0.5f / list.pixelsPerUnit);
    list.viewMin = eye - halfView;
    list.viewMax = eye + halfView;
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
    size_t first = 0;
    double glowScreens = 0;
    const size_t glows = Software(sdl, cache) ? LeadingGlows(list, map, w, h, glowScreens) : 0;
    // Worth it once the glows cover more than about half the screen.
    if (glows > 0 && glowScreens > 0.5 &&
        CompositeGlows(sdl, cache, list, glows, map, bg, rt.screenWidth(), rt.screenHeight()))
      first = glows;
    DrawList_(sdl, cache, list, first, map, w, h, verts);
  }

  // The UI over the world, in screen pixels.
  DrawList& ui = cache.ui;
  ui.Clear();
  DrawCanvases(rt, ui);
  ToSdl pixels;
  pixels.height = h;
  DrawList_(sdl, cache, ui, 0, pixels, w, h, verts);
  ForgetUnusedText(cache);
}

void ReleaseRenderer(SDL_Renderer* sdl) {
  auto it = Caches().find(sdl);
  if (it == Caches().end()) return;
  for (auto& [id, c] : it->second.textures)
    if (c.tex) SDL_DestroyTexture(c.tex);
  if (it->second.backdrop) SDL_DestroyTexture(it->second.backdrop);
  Caches().erase(it);
}

void RecordFrames(SDL_Renderer* sdl, DrawRecord* into) { Caches()[sdl].record = into; }

void DrawRecord::Replay(SDL_Renderer* sdl) const {
  for (const DrawCall& c : calls) {
    switch (c.kind) {
      case DrawCall::Kind::Clear:
        SDL_SetRenderDrawColor(sdl, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
        SDL_RenderClear(sdl);
        break;
      case DrawCall::Kind::Geometry:
        if (!c.texture) SDL_SetRenderDrawBlendMode(sdl, c.blend);
        SDL_RenderGeometry(sdl, c.texture, &verts[static_cast<size_t>(c.first)], c.count, nullptr, 0);
        break;
      case DrawCall::Kind::Copy:
        SDL_SetTextureColorMod(c.texture, c.colour.r, c.colour.g, c.colour.b);
        SDL_SetTextureAlphaMod(c.texture, c.colour.a);
        SDL_RenderCopy(sdl, c.texture, nullptr, &c.dst);
        break;
      case DrawCall::Kind::Fill:
        SDL_SetRenderDrawBlendMode(sdl, c.colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
        SDL_RenderFillRectF(sdl, &c.rect);
        break;
      case DrawCall::Kind::Update: {
        int tw = 0;
        SDL_QueryTexture(c.texture, nullptr, nullptr, &tw, nullptr);
        SDL_UpdateTexture(c.texture, nullptr, c.pixels.data(), tw * 4);
        break;
      }
    }
  }
}

size_t DrawRecord::Vertices() const {
  size_t n = 0;
  for (const DrawCall& c : calls) {
    if (c.kind == DrawCall::Kind::Geometry) n += static_cast<size_t>(c.count);
    else if (c.kind == DrawCall::Kind::Copy || c.kind == DrawCall::Kind::Fill) n += 4;
  }
  return n;
}

namespace {

// Area of the triangle a b c clipped to [0, w] x [0, h] (the polygon left
// after cutting by each edge of the screen in turn).
double ClippedArea(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, float w, float h) {
  SDL_FPoint poly[9] = {a, b, c}, next[9];
  int n = 3;
  auto cut = [&](auto inside, auto cross) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const SDL_FPoint p = poly[i], q = poly[(i + 1) % n];
      const bool pin = inside(p), qin = inside(q);
      if (pin) next[m++] = p;
      if (pin != qin) next[m++] = cross(p, q);
    }
    n = m;
    std::copy(next, next + m, poly);
  };
  auto atX = [](float x) {
    return [x](SDL_FPoint p, SDL_FPoint q) { return SDL_FPoint{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)}; };
  };
  auto atY = [](float y) {
    return [y](SDL_FPoint p, SDL_FPoint q) { return SDL_FPoint{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y}; };
  };
  cut([](SDL_FPoint p) { return p.x >= 0; }, atX(0));
  cut([w](SDL_FPoint p) { return p.x <= w; }, atX(w));
  cut([](SDL_FPoint p) { return p.y >= 0; }, atY(0));
  cut([h](SDL_FPoint p) { return p.y <= h; }, atY(h));
  double area = 0;
  for (int i = 0; i < n; ++i) {
    const SDL_FPoint p = poly[i], q = poly[(i + 1) % n];
    area += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return std::fabs(area) * 0.5;
}

double ClippedBox(float x0, float y0, float x1, float y1, float w, float h) {
  x0 = std::max(x0, 0.0f), y0 = std::max(y0, 0.0f), x1 = std::min(x1, w), y1 = std::min(y1, h);
  return x1 > x0 && y1 > y0 ? static_cast<double>(x1 - x0) * (y1 - y0) : 0.0;
}

}  // namespace

namespace {
// The screens a recorded frame covers on a width x height screen: copies and
// filled rectangles by their boxes, geometry by what `triangle(a, b, c, w, h)`
// counts for each of its triangles.
template <class Triangle> double Screens(const DrawRecord& r, int width, int height, Triangle triangle) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  double area = 0;
  for (const DrawCall& c : r.calls) {
    if (c.kind == DrawCall::Kind::Geometry) {
      for (int i = c.first; i + 2 < c.first + c.count; i += 3)
        area += triangle(r.verts[static_cast<size_t>(i)].position, r.verts[static_cast<size_t>(i) + 1].position,
                         r.verts[static_cast<size_t>(i) + 2].position, w, h);
    } else if (c.kind == DrawCall::Kind::Copy) {
      area += ClippedBox(static_cast<float>(c.dst.x), static_cast<float>(c.dst.y),
                         static_cast<float>(c.dst.x + c.dst.w), static_cast<float>(c.dst.y + c.dst.h), w, h);
    } else if (c.kind == DrawCall::Kind::Fill) {
      area += ClippedBox(c.rect.x, c.rect.y, c.rect.x + c.rect.w, c.rect.y + c.rect.h, w, h);
    }
  }
  return area / (static_cast<double>(w) * h);
}
}  // namespace

double DrawRecord::CoveredScreens(int width, int height) const {
  return Screens(*this, width, height,
                 [](SDL_FPoint a, SDL_FPoint b, SDL_FPoint d, float w, float h) { return ClippedArea(a, b, d, w, h); });
}

double DrawRecord::BoxScreens(int width, int height) const {
  return Screens(*this, width, height, [](SDL_FPoint a, SDL_FPoint b, SDL_FPoint d, float w, float h) {
    return ClippedBox(std::min({a.x, b.x, d.x}), std::min({a.y, b.y, d.y}), std::max({a.x, b.x, d.x}),
                      std::max({a.y, b.y, d.y}), w, h);
  });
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
  else Caches()[impl_->sdl].targetFormat = impl_->surface->format->format;
}

OffscreenFrame::~OffscreenFrame() {
  if (impl_->sdl) {
    ReleaseRenderer(impl_->sdl);
    SDL_DestroyRenderer(impl_->sdl);
  }
  if (impl_->surface) SDL_FreeSurface(impl_->surface);
}

bool OffscreenFrame::ok() const { return impl_->sdl != nullptr; }
SDL_Renderer* OffscreenFrame::renderer() const { return impl_->sdl; }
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
