// What a frame hands SDL's renderer, counted from outside the game: loaded
// with LD_PRELOAD into any build of the game (old or new), it watches the
// drawing calls between two presents and, when the process ends, prints the
// last presented frame's vertices, calls and the screens its pixels cover,
// clipped to the screen, by triangle area and by bounding boxes (copies and
// filled rectangles count by their boxes). Because it sits outside the game,
// two builds are measured the same way however each draws.
//
//   cc -O2 -shared -fPIC -o /tmp/frame_census.so tools/frame_census.c -ldl
//   LD_PRELOAD=/tmp/frame_census.so wellflight --headless --scene Intro/4
//       --frames 400 --screenshot /tmp/shot.png   (one command line)
//
// A headless run draws only the frame of its screenshot, so "last frame" is
// that one; in a window it is the frame presented last.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct { float x, y; } FPoint;
typedef struct { FPoint position; unsigned char r, g, b, a; FPoint tex; } Vertex;
typedef struct { int x, y, w, h; } Rect;
typedef struct { float x, y, w, h; } FRect;

typedef struct {
  double area, boxes, unclipped;
  long vertices, geometryCalls, copies, fills;
} Census;

static Census current, last;
static int presents;

static void ScreenSize(void* renderer, float* w, float* h) {
  static int (*size)(void*, int*, int*);
  if (!size) size = (int (*)(void*, int*, int*))dlsym(RTLD_DEFAULT, "SDL_GetRendererOutputSize");
  int iw = 0, ih = 0;
  if (size) size(renderer, &iw, &ih);
  *w = (float)(iw > 0 ? iw : 1);
  *h = (float)(ih > 0 ? ih : 1);
}

static double ClippedBox(float x0, float y0, float x1, float y1, float w, float h) {
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  if (x1 > w) x1 = w;
  if (y1 > h) y1 = h;
  return x1 > x0 && y1 > y0 ? (double)(x1 - x0) * (y1 - y0) : 0.0;
}

// Clips the polygon to one half-plane (axis 0: x, 1: y; keep >= v when lower).
static int Cut(FPoint* in, int n, FPoint* out, int axis, float v, int lower) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    FPoint p = in[i], q = in[(i + 1) % n];
    float pc = axis ? p.y : p.x, qc = axis ? q.y : q.x;
    int pin = lower ? pc >= v : pc <= v, qin = lower ? qc >= v : qc <= v;
    if (pin) out[m++] = p;
    if (pin != qin) {
      float t = (v - pc) / (qc - pc);
      FPoint c = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
      if (axis) c.y = v; else c.x = v;
      out[m++] = c;
    }
  }
  return m;
}

static double ClippedTriangle(FPoint a, FPoint b, FPoint c, float w, float h) {
  FPoint p[12] = {a, b, c}, q[12];
  int n = 3;
  n = Cut(p, n, q, 0, 0, 1);
  n = Cut(q, n, p, 0, w, 0);
  n = Cut(p, n, q, 1, 0, 1);
  n = Cut(q, n, p, 1, h, 0);
  double area = 0;
  for (int i = 0; i < n; ++i) area += (double)p[i].x * p[(i + 1) % n].y - (double)p[(i + 1) % n].x * p[i].y;
  return fabs(area) * 0.5;
}

static void Triangle(FPoint a, FPoint b, FPoint c, float w, float h) {
  current.area += ClippedTriangle(a, b, c, w, h) / ((double)w * h);
  current.unclipped += fabs((double)(b.x - a.x) * (c.y - a.y) - (double)(c.x - a.x) * (b.y - a.y)) * 0.5 / ((double)w * h);
  float x0 = fminf(a.x, fminf(b.x, c.x)), x1 = fmaxf(a.x, fmaxf(b.x, c.x));
  float y0 = fminf(a.y, fminf(b.y, c.y)), y1 = fmaxf(a.y, fmaxf(b.y, c.y));
  current.boxes += ClippedBox(x0, y0, x1, y1, w, h) / ((double)w * h);
}

static void Box(void* renderer, float x, float y, float bw, float bh) {
  float w, h;
  ScreenSize(renderer, &w, &h);
  double a = ClippedBox(x, y, x + bw, y + bh, w, h) / ((double)w * h);
  current.area += a;
  current.boxes += a;
  current.unclipped += (double)bw * bh / ((double)w * h);
  current.vertices += 4;
}

#define REAL(name, type)      \
  typedef __typeof__(type) name##_fn; \
  static name##_fn real_##name; \
  if (!real_##name) real_##name = (name##_fn)dlsym(RTLD_NEXT, #name)

int SDL_RenderGeometry(void* renderer, void* texture, const Vertex* v, int nv, const int* idx, int ni) {
  REAL(SDL_RenderGeometry, int (*)(void*, void*, const Vertex*, int, const int*, int));
  float w, h;
  ScreenSize(renderer, &w, &h);
  int n = idx ? ni : nv;
  for (int i = 0; i + 2 < n; i += 3) {
    int a = idx ? idx[i] : i, b = idx ? idx[i + 1] : i + 1, c = idx ? idx[i + 2] : i + 2;
    Triangle(v[a].position, v[b].position, v[c].position, w, h);
  }
  current.vertices += n;
  current.geometryCalls++;
  return real_SDL_RenderGeometry(renderer, texture, v, nv, idx, ni);
}

static void CopyBox(void* renderer, const Rect* dst) {
  if (dst) {
    Box(renderer, (float)dst->x, (float)dst->y, (float)dst->w, (float)dst->h);
  } else {
    float w, h;
    ScreenSize(renderer, &w, &h);
    Box(renderer, 0, 0, w, h);
  }
  current.copies++;
}

static void CopyBoxF(void* renderer, const FRect* dst) {
  if (dst) {
    Box(renderer, dst->x, dst->y, dst->w, dst->h);
  } else {
    float w, h;
    ScreenSize(renderer, &w, &h);
    Box(renderer, 0, 0, w, h);
  }
  current.copies++;
}

int SDL_RenderCopy(void* renderer, void* texture, const Rect* src, const Rect* dst) {
  REAL(SDL_RenderCopy, int (*)(void*, void*, const Rect*, const Rect*));
  CopyBox(renderer, dst);
  return real_SDL_RenderCopy(renderer, texture, src, dst);
}

int SDL_RenderCopyF(void* renderer, void* texture, const Rect* src, const FRect* dst) {
  REAL(SDL_RenderCopyF, int (*)(void*, void*, const Rect*, const FRect*));
  CopyBoxF(renderer, dst);
  return real_SDL_RenderCopyF(renderer, texture, src, dst);
}

int SDL_RenderCopyEx(void* renderer, void* texture, const Rect* src, const Rect* dst, double angle,
                     const void* center, int flip) {
  REAL(SDL_RenderCopyEx, int (*)(void*, void*, const Rect*, const Rect*, double, const void*, int));
  CopyBox(renderer, dst);
  return real_SDL_RenderCopyEx(renderer, texture, src, dst, angle, center, flip);
}

int SDL_RenderCopyExF(void* renderer, void* texture, const Rect* src, const FRect* dst, double angle,
                      const void* center, int flip) {
  REAL(SDL_RenderCopyExF, int (*)(void*, void*, const Rect*, const FRect*, double, const void*, int));
  CopyBoxF(renderer, dst);
  return real_SDL_RenderCopyExF(renderer, texture, src, dst, angle, center, flip);
}

int SDL_RenderFillRectF(void* renderer, const FRect* rect) {
  REAL(SDL_RenderFillRectF, int (*)(void*, const FRect*));
  if (rect) Box(renderer, rect->x, rect->y, rect->w, rect->h);
  current.fills++;
  return real_SDL_RenderFillRectF(renderer, rect);
}

int SDL_RenderFillRect(void* renderer, const Rect* rect) {
  REAL(SDL_RenderFillRect, int (*)(void*, const Rect*));
  if (rect) Box(renderer, (float)rect->x, (float)rect->y, (float)rect->w, (float)rect->h);
  current.fills++;
  return real_SDL_RenderFillRect(renderer, rect);
}

void SDL_RenderPresent(void* renderer) {
  REAL(SDL_RenderPresent, void (*)(void*));
  last = current;
  memset(&current, 0, sizeof current);
  presents++;
  real_SDL_RenderPresent(renderer);
}

__attribute__((destructor)) static void Report(void) {
  if (!presents) last = current;
  const char* out = getenv("FRAME_CENSUS_OUT");
  FILE* f = out ? fopen(out, "w") : stderr;
  if (!f) return;
  fprintf(f, "covered=%.3f boxes=%.3f unclipped=%.3f vertices=%ld geometry_calls=%ld copies=%ld fills=%ld presents=%d\n", last.area,
          last.boxes, last.unclipped, last.vertices, last.geometryCalls, last.copies, last.fills, presents);
  if (f != stderr) fclose(f);
}
