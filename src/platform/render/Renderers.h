// Things that draw in the world: sprites and line strips. They are drawn through
// the main camera, in order of sortingOrder (lower first), then in creation order.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace wf {

class DrawList;

/// Base of everything that draws in the world.
class Renderer : public Component {
public:
  int sortingOrder = 0;
  Color color = Color::white();

  template <class F> static void Fields(F& f) {
    f.Add("sortingOrder", &Renderer::sortingOrder);
    f.Add("color", &Renderer::color);
  }
  /// Adds this renderer's triangles to `list`, in world units. `offset` is the
  /// interpolation shift of the rigid body that carries it.
  virtual void Draw(DrawList& list, Vector2 offset) const = 0;
  /// World-space rectangle that the renderer covers (min, max).
  virtual void Bounds(Vector2& min, Vector2& max) const = 0;
};

enum class SpriteShape { Rectangle, Circle };

/// A filled shape of `size` world units (scaled by the transform), centred on the object.
class SpriteRenderer : public Renderer {
public:
  SpriteShape shape = SpriteShape::Rectangle;
  Vector2 size{1, 1};

  template <class F> static void Fields(F& f) {
    Renderer::Fields(f);
    f.Add("shape", &SpriteRenderer::shape);
    f.Add("size", &SpriteRenderer::size);
  }
  void Draw(DrawList& list, Vector2 offset) const override;
  void Bounds(Vector2& min, Vector2& max) const override;
};

/// A strip of line segments with a width that runs from startWidth to endWidth
/// and a colour from startColor to endColor along its length.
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
  void SetPositions(const std::vector<Vector3>& p) { points = p; }
  void SetPosition(int i, Vector3 p) {
    if (i >= 0 && i < positionCount()) points[static_cast<size_t>(i)] = p;
  }
  void Draw(DrawList& list, Vector2 offset) const override;
  void Bounds(Vector2& min, Vector2& max) const override;
};

/// Triangles in world units with per-vertex colour, filled by renderers.
class DrawList {
public:
  struct Vertex {
    Vector2 p;
    Color c;
  };
  void Triangle(Vertex a, Vertex b, Vertex c) {
    verts.push_back(a);
    verts.push_back(b);
    verts.push_back(c);
  }
  void Quad(Vertex a, Vertex b, Vertex c, Vertex d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  /// A filled circle (or ellipse) made of `segments` triangles.
  void Circle(Vector2 centre, Vector2 radii, float rotationDeg, Color colour, int segments = 40);
  /// A ring of outer radius `radius` and width `thickness`.
  void Ring(Vector2 centre, float radius, float thickness, Color colour, int segments = 48);
  /// A soft glow: `colour` at the centre fading to transparent at `radius`.
  void Glow(Vector2 centre, float radius, Color colour, int segments = 40);
  /// An axis-aligned rectangle [min, max] with corners rounded by `radius`.
  void RoundedRect(Vector2 min, Vector2 max, float radius, Color colour);
  /// A textured quad from the PNG `texture` (a path below Assets/, e.g.
  /// "Art/ship.png"), corners bottom-left, bottom-right, top-right, top-left,
  /// tinted by `tint`.
  void Image(const std::string& texture, Vector2 bl, Vector2 br, Vector2 tr, Vector2 tl, Color tint);
  std::vector<Vertex> verts;
};

}  // namespace wf
