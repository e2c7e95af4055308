// Things that draw in the world: sprites and line strips (trails, particles and
// world text live beside them in Trail.h, Particles.h and TextLabel.h). They are
// drawn through the main camera, in order of sortingOrder (lower first), then in
// creation order.
#pragma once
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace wf {

class DrawList;

/// Base of everything that draws in the world.
class Renderer : public Component {
public:
  int sortingOrder = 0;
  /// Colour, or tint of an image; multiplies every other colour of the renderer.
  Color color = Color::white();

  template <class F> static void Fields(F& f) {
    f.Add("sortingOrder", &Renderer::sortingOrder);
    f.Add("color", &Renderer::color);
  }
  /// Adds this renderer's triangles to `list`, in world units. `offset` is the
  /// interpolation shift of the rigid body that carries it.
  virtual void Draw(DrawList& list, Vector2 offset) const = 0;
  /// World-space rectangle that the renderer covers (min, max), in world units,
  /// without the interpolation shift. A renderer that covers nothing reports its
  /// object's position as both corners.
  virtual void Bounds(Vector2& min, Vector2& max) const = 0;
};

/// The look of a SpriteRenderer without an image. All shapes fill `size`.
enum class SpriteShape { Rectangle, Circle, Ring, Glow, RoundedRect, Polygon };
template <class E> struct EnumNames;
template <> struct EnumNames<SpriteShape> {
  static constexpr std::array names{"Rectangle", "Circle", "Ring", "Glow", "RoundedRect", "Polygon"};
};

namespace render_detail {
struct Drawn;
struct LocalToWorld;
/// What a renderer (or a UI graphic) drew last and the numbers it drew it
/// from, so an unchanged one adds the same vertices again instead of working
/// them out. Copying or assigning one does not copy the drawing: the copy
/// draws afresh.
struct DrawnHolder {
  DrawnHolder();
  DrawnHolder(const DrawnHolder&);
  DrawnHolder& operator=(const DrawnHolder&);
  ~DrawnHolder();
  /// Adds the last drawing to `list` again when it was made from `key`.
  bool Reuse(DrawList& list, const std::vector<float>& key) const;
  /// Keeps what was added to `list` since it was at `batch`, `vert` (the
  /// list's mark()), as made from `key`.
  void Keep(const DrawList& list, size_t batch, size_t vert, const std::vector<float>& key) const;

private:
  mutable std::unique_ptr<Drawn> drawn_;
};
}  // namespace render_detail

/// A sprite centred on its object: the PNG `sprite` when one is set, otherwise a
/// procedural shape. Sizes are local units, scaled and turned by the transform.
class SpriteRenderer : public Renderer {
public:
  SpriteShape shape = SpriteShape::Rectangle;
  /// Width and height of the drawn area, local units (a circle's diameters).
  Vector2 size{1, 1};
  /// PNG file below Assets/ ("Art/planet.png"); stretched over `size` and tinted
  /// by `color`. Empty: draw `shape`. A missing file warns once and draws magenta.
  std::string sprite;
  /// Ring: width of the band, local units, measured inwards from the rim.
  float ringWidth = 0.1f;
  /// RoundedRect: corner radius, local units (at most half the shorter side).
  float cornerRadius = 0.2f;
  /// Polygon: corners in local units around the object (not scaled by `size`),
  /// in order; concave outlines are fine, crossing ones are not.
  std::vector<Vector2> points;
  /// Mirror the image (or polygon) across the object's vertical / horizontal axis.
  bool flipX = false;
  bool flipY = false;

  template <class F> static void Fields(F& f) {
    Renderer::Fields(f);
    f.Add("shape", &SpriteRenderer::shape);
    f.Add("size", &SpriteRenderer::size);
    f.Add("sprite", &SpriteRenderer::sprite);
    f.Add("ringWidth", &SpriteRenderer::ringWidth);
    f.Add("cornerRadius", &SpriteRenderer::cornerRadius);
    f.Add("points", &SpriteRenderer::points);
    f.Add("flipX", &SpriteRenderer::flipX);
    f.Add("flipY", &SpriteRenderer::flipY);
  }
  void Draw(DrawList& list, Vector2 offset) const override;
  void Bounds(Vector2& min, Vector2& max) const override;

private:
  void DrawShape(DrawList& list, const render_detail::LocalToWorld& to, Vector2 half, float sx, float sy,
                 int segs) const;
  void Extent(const render_detail::LocalToWorld& to, Vector2& min, Vector2& max) const;
  render_detail::DrawnHolder drawn_;
};

/// A strip of line segments with a width that runs from startWidth to endWidth
/// and a colour from startColor to endColor along its length. Corners are
/// mitred so a thick strip has neither gaps nor doubled (darker) overlaps.
class LineRenderer : public Renderer {
public:
  std::vector<Vector3> points;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::white();
  Color endColor = Color::white();
  /// Points are world positions (true) or local to the object (false).
  bool useWorldSpace = true;
  bool loop = false;

  template <class F> static void Fields(F& f) {
    Renderer::Fields(f);
    f.Add("points", &LineRenderer::points);
    f.Add("startWidth", &LineRenderer::startWidth);
    f.Add("endWidth", &LineRenderer::endWidth);
    f.Add("startColor", &LineRenderer::startColor);
    f.Add("endColor", &LineRenderer::endColor);
    f.Add("useWorldSpace", &LineRenderer::useWorldSpace);
    f.Add("loop", &LineRenderer::loop);
  }
  int positionCount() const { return static_cast<int>(points.size()); }
  /// Sets the number of points; new points are at the origin.
  void SetPositionCount(int n) { points.resize(static_cast<size_t>(std::max(0, n))); }
  void SetPositions(const std::vector<Vector3>& p) { points = p; }
  void SetPosition(int i, Vector3 p) {
    if (i >= 0 && i < positionCount()) points[static_cast<size_t>(i)] = p;
  }
  Vector3 GetPosition(int i) const {
    return i >= 0 && i < positionCount() ? points[static_cast<size_t>(i)] : Vector3();
  }
  void Draw(DrawList& list, Vector2 offset) const override;
  void Bounds(Vector2& min, Vector2& max) const override;

private:
  void DrawStrip(DrawList& list, Vector2 offset) const;
  render_detail::DrawnHolder drawn_;
};

/// What the triangles of a DrawList batch are textured with.
struct TextureKey {
  enum class Kind { None, Image, Text, Glow };
  Kind kind = Kind::None;
  /// Image: PNG path below Assets/; Text: the UTF-8 text of one line.
  std::string name;
  /// Text: line height of the raster, pixels. Glow: the raster's width and
  /// height, pixels (the glow's size on screen, in steps).
  int pixelSize = 0;
  bool bold = false;
  bool operator==(const TextureKey&) const = default;
};

/// An ordered sequence of batches of triangles: plain coloured ones, textured
/// ones (images) and text. Batches are drawn in the order they were added, so
/// shapes, images and text interleave as queued. Units are the caller's: world
/// units for the world pass, screen pixels (origin bottom left, y up) for the UI.
class DrawList {
public:
  struct Vertex {
    Vector2 p;
    Color c;
    Vector2 uv;  // texture coordinates 0..1, v down the image; unused untextured
    Vertex() = default;
    Vertex(Vector2 p_, Color c_, Vector2 uv_ = {}) : p(p_), c(c_), uv(uv_) {}
  };
  struct Batch {
    TextureKey texture;
    std::vector<Vertex> verts;  // three per triangle
  };

  /// Pixels per list unit, used to pick text raster sizes: the world pass sets
  /// it from the camera; the UI pass works in pixels and leaves it at 1.
  float pixelsPerUnit = 1;
  /// The part of the list's plane on screen, in list units (the world pass
  /// sets it from the camera; unbounded otherwise). Renderers made of many
  /// small pieces (particles) leave out the pieces wholly outside it.
  Vector2 viewMin{-1e30f, -1e30f}, viewMax{1e30f, 1e30f};

  /// An untextured triangle with per-vertex colour.
  void Triangle(Vertex a, Vertex b, Vertex c);
  /// Room for `n` more vertices (n / 3 untextured triangles) at the end of
  /// the list, to be written by the caller.
  Vertex* Plain(size_t n);
  /// Two triangles a-b-c and a-c-d.
  void Quad(Vertex a, Vertex b, Vertex c, Vertex d) {
    Vertex* v = Plain(6);
    v[0] = a, v[1] = b, v[2] = c, v[3] = a, v[4] = c, v[5] = d;
  }
  /// A textured quad; the vertices carry their uv.
  void TexturedQuad(const TextureKey& texture, Vertex bl, Vertex br, Vertex tr, Vertex tl);
  /// A filled circle (or ellipse) made of `segments` triangles.
  void Circle(Vector2 centre, Vector2 radii, float rotationDeg, Color colour, int segments = 40);
  /// A ring of outer radius `radius` and width `thickness` (inwards).
  void Ring(Vector2 centre, float radius, float thickness, Color colour, int segments = 48);
  /// A soft glow: `colour` at the centre fading to transparent at `radius`.
  void Glow(Vector2 centre, float radius, Color colour, int segments = 40);
  /// A glow over the quad bl, br, tr, tl (list units), drawn with a glow image
  /// rastered once at about the quad's size on screen: white, its alpha
  /// falling off with the square of the distance from the centre, tinted.
  void GlowQuad(Vector2 bl, Vector2 br, Vector2 tr, Vector2 tl, Color tint);
  /// An axis-aligned rectangle [min, max] with corners rounded by `radius`
  /// (clamped to half the shorter side).
  void RoundedRect(Vector2 min, Vector2 max, float radius, Color colour);
  /// A textured quad from the PNG `texture` (a path below Assets/, e.g.
  /// "Art/ship.png"), corners bottom-left, bottom-right, top-right, top-left,
  /// tinted by `tint`. A missing file draws a magenta box and warns once.
  void Image(const std::string& texture, Vector2 bl, Vector2 br, Vector2 tr, Vector2 tl, Color tint);

  /// The batches in drawing order.
  std::span<const Batch> batches() const { return {batches_.data(), used_}; }
  /// Every vertex of every batch.
  size_t vertexCount() const;
  /// Empties the list (pixelsPerUnit stays).
  /// Empties the list but keeps its storage, so a list refilled every frame
  /// does not allocate again.
  void Clear() {
    for (size_t i = 0; i < used_; ++i) batches_[i].verts.clear();
    used_ = 0;
  }

  /// A position in the list, to transform what was added after it.
  struct Mark {
    size_t batch = 0, vert = 0;
  };
  Mark mark() const;
  /// Moves every vertex added since `since` through `f` (world labels turn and
  /// scale their text this way).
  void TransformSince(Mark since, const std::function<Vector2(Vector2)>& f);
  /// Whether everything added since `since` lies in one batch; if so, its
  /// texture and vertices are copied into `texture` and `verts`.
  bool CopySince(Mark since, TextureKey& texture, std::vector<Vertex>& verts) const;
  /// Adds `n` vertices textured with `texture`, as drawn before.
  void Append(const TextureKey& texture, const Vertex* v, size_t n);

private:
  std::vector<Vertex>& Open(const TextureKey& texture);
  std::vector<Batch> batches_;  // the first used_ are in use; the rest keep storage
  size_t used_ = 0;
  TextureKey imageKey_;
  static void KeepTurn(Vector2 bl, Vector2 br, Vector2& tl);
  Batch& Last() { return batches_[used_ - 1]; }
};

namespace render_detail {
/// Draws with `draw` into `list` unless `key` is what `kept` last drew from,
/// in which case that drawing is added again.
template <class F> void DrawKept(DrawList& list, const DrawnHolder& kept, const std::vector<float>& key, F&& draw) {
  if (kept.Reuse(list, key)) return;
  const DrawList::Mark m = list.mark();
  draw();
  kept.Keep(list, m.batch, m.vert, key);
}
inline void Put(std::vector<float>& key, Vector2 v) { key.insert(key.end(), {v.x, v.y}); }
inline void Put(std::vector<float>& key, Color c) { key.insert(key.end(), {c.r, c.g, c.b, c.a}); }
/// Maps local sprite coordinates to the world: scale, turn, move.
struct LocalToWorld {
  Vector2 origin;
  Vector2 scale{1, 1};
  float cos = 1, sin = 0;
  Vector2 operator()(Vector2 p) const {
    Vector2 s(p.x * scale.x, p.y * scale.y);
    return {origin.x + s.x * cos - s.y * sin, origin.y + s.x * sin + s.y * cos};
  }
};
LocalToWorld LocalFrame(const Transform& t, Vector2 offset);
/// A strip of quads through `pts` with a half width and colour per point, mitred
/// at the corners; `loop` joins the last point to the first.
void Strip(DrawList& list, const std::vector<Vector2>& pts, const std::vector<float>& halfWidths,
           const std::vector<Color>& colours, bool loop);
/// Grows [min, max] to hold `p`.
inline void Grow(Vector2& min, Vector2& max, Vector2 p) {
  min = {std::min(min.x, p.x), std::min(min.y, p.y)};
  max = {std::max(max.x, p.x), std::max(max.y, p.y)};
}
constexpr float kEmptyMin = 1e30f;
}  // namespace render_detail

}  // namespace wf
