#include "platform/render/Trail.h"

#include <algorithm>

#include "platform/scene/Runtime.h"

namespace wf {

namespace {
double Now() {
  Runtime* rt = Runtime::Current();
  return rt ? rt->time() : 0.0;
}
}  // namespace

void TrailRenderer::Clear() { points_.clear(); }

Vector3 TrailRenderer::GetPosition(int i) const {
  return i >= 0 && i < positionCount() ? Vector3(points_[static_cast<size_t>(i)].p) : Vector3();
}

double TrailRenderer::GetTime(int i) const {
  return i >= 0 && i < positionCount() ? points_[static_cast<size_t>(i)].t : 0.0;
}

// A trail switched off and on again does not bridge the gap. The first point
// is taken at the end of the first frame, so an object placed right after it
// was created does not draw a streak from where it was made.
// Room for as many points as a trail keeps at 120 frames a second is made here,
// so a trail in flight never grows its list.
void TrailRenderer::OnEnable() {
  points_.clear();
  if (time > 0) points_.reserve(static_cast<size_t>(std::min(time, 8.0f) * 120.0f) + 16);
}

// After Update and the camera's moves, so the point is where the object ends
// the frame.
void TrailRenderer::LateUpdate() { Sample(); }

void TrailRenderer::Sample() {
  double now = Now();
  // Points are oldest first, so the expired ones are a prefix.
  size_t dead = 0;
  while (dead < points_.size() && now - points_[dead].t > static_cast<double>(time)) ++dead;
  points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(dead));
  if (!emitting) return;
  Vector2 here(transform().position());
  if (points_.empty() || (here - points_.back().p).magnitude() >= minVertexDistance) points_.push_back({here, now});
}

void TrailRenderer::Draw(DrawList& list, Vector2 offset) const {
  if (points_.empty() || time <= 0) return;
  double now = Now();
  size_t n = points_.size();
  // Kept from frame to frame, so drawing the ribbon does not allocate.
  thread_local std::vector<Vector2> pts;
  thread_local std::vector<float> hw;
  thread_local std::vector<Color> col;
  pts.clear();
  hw.clear();
  col.clear();
  auto add = [&](Vector2 p, double t) {
    float k = Mathf::Clamp01(static_cast<float>((now - t) / static_cast<double>(time)));
    pts.push_back(p);
    hw.push_back(Mathf::Lerp(startWidth, endWidth, k) * widthMultiplier * 0.5f);
    col.push_back(Color::Lerp(startColor, endColor, k) * color);
  };
  // The ribbon starts at the object itself (interpolated with its body) and runs
  // back through the points, newest first.
  add(Vector2(transform().position()) + offset, now);
  for (size_t i = n; i-- > 0;) add(points_[i].p, points_[i].t);
  render_detail::Strip(list, pts, hw, col, false);
}

void TrailRenderer::Bounds(Vector2& min, Vector2& max) const {
  min = max = Vector2(transform().position());
  for (auto& p : points_) render_detail::Grow(min, max, p.p);
  float w = std::max(startWidth, endWidth) * widthMultiplier * 0.5f;
  min -= Vector2(w, w);
  max += Vector2(w, w);
}

}  // namespace wf
