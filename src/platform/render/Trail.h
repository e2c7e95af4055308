// A ribbon drawn behind a moving object: the object leaves a point wherever it
// has moved minVertexDistance since the last one, and each point lives `time`
// seconds of game time. The ribbon runs from the object (startWidth,
// startColor) to the oldest point (endWidth, endColor) by the age of the points,
// so its tail thins and fades as the points near the end of their life.
#pragma once
#include <vector>

#include "platform/render/Renderers.h"

namespace wf {

class TrailRenderer : public Renderer {
public:
  /// Lifetime of a point, seconds of game time.
  float time = 1.0f;
  /// Widths at the object and at the end of a point's life, world units, both
  /// multiplied by widthMultiplier.
  float startWidth = 0.2f;
  float endWidth = 0.0f;
  float widthMultiplier = 1.0f;
  Color startColor = Color::white();
  Color endColor{1, 1, 1, 0};
  /// Distance the object must move before it leaves a new point, world units.
  float minVertexDistance = 0.1f;
  /// False: no new points; the ones left still age and vanish.
  bool emitting = true;

  template <class F> static void Fields(F& f) {
    Renderer::Fields(f);
    f.Add("time", &TrailRenderer::time);
    f.Add("startWidth", &TrailRenderer::startWidth);
    f.Add("endWidth", &TrailRenderer::endWidth);
    f.Add("widthMultiplier", &TrailRenderer::widthMultiplier);
    f.Add("startColor", &TrailRenderer::startColor);
    f.Add("endColor", &TrailRenderer::endColor);
    f.Add("minVertexDistance", &TrailRenderer::minVertexDistance);
    f.Add("emitting", &TrailRenderer::emitting);
  }

  /// Drops every point; the ribbon starts again from where the object is.
  void Clear();
  /// Points left behind, oldest first (the object's own position is not one).
  int positionCount() const { return static_cast<int>(points_.size()); }
  /// World position of point `i` (0 is the oldest), or the origin when out of range.
  Vector3 GetPosition(int i) const;
  /// Game time at which point `i` was left, seconds.
  double GetTime(int i) const;

  void OnEnable() override;
  void LateUpdate() override;
  void Draw(DrawList& list, Vector2 offset) const override;
  void Bounds(Vector2& min, Vector2& max) const override;

private:
  struct Point {
    Vector2 p;
    double t;
  };
  void Sample();
  std::vector<Point> points_;
};

}  // namespace wf
