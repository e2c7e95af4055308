#include "flight/GravityForceCalculator.h"

#include <cfloat>
#include <cmath>
#include <typeinfo>

#include "effects/SoundManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Runtime.h"

namespace wf {

// Each registered type says whether it is one of the engine's own components
// (physics, drawing, UI, animation, paths, cameras, ...); everything else is a
// game script.
bool IsScriptComponent(const Component& c) { return !ComponentRegistry::Global().IsEngineComponent(c); }

GravityForceCalculator::GravityForceCalculator() {
  for (GameObject* go : FindGameObjectsWithTag("Static object")) {
    for (const auto& c : go->components()) {
      if (c->destroyed() || !IsScriptComponent(*c)) continue;
      // Only the first script component counts, even if a mass point sits further down.
      if (auto* mp = dynamic_cast<IMassPoint*>(c.get()))
        staticObjects_.push_back(MakeStatic(mp, Ref<Component>(c), true));
      break;
    }
  }
  for (BezierPath* pc : FindObjectsOfType<BezierPath>())
    paths_.push_back({pc->path(), Ref<PathConfiguration>(pc->GetComponent<PathConfiguration>())});
  others_.reserve(2 + staticObjects_.size());
  live_.reserve(staticObjects_.size());
}

GravityForceCalculator::GravityForceCalculator(std::vector<IMassPoint*> staticObjects, std::vector<PathEntry> paths)
    : paths_(std::move(paths)) {
  for (IMassPoint* mp : staticObjects) {
    auto* comp = dynamic_cast<Component*>(mp);
    staticObjects_.push_back(MakeStatic(mp, Ref<Component>(comp), comp != nullptr));
  }
  others_.reserve(2 + staticObjects_.size());
  live_.reserve(staticObjects_.size());
}

GravityForceCalculator::StaticPoint GravityForceCalculator::MakeStatic(IMassPoint* mp, Ref<Component> owner,
                                                                       bool component) {
  StaticPoint s{mp, dynamic_cast<const BlackHole*>(mp), nullptr, std::move(owner), component};
  // A plain black hole is read straight from its fields and transform.
  if (s.hole && typeid(*s.hole) == typeid(BlackHole)) s.transform = &s.hole->transform();
  return s;
}

float GravityForceCalculator::Gauss(float x, float max, float center, float deviation) {
  const float exponent = -((x - center) * (x - center)) / (2 * (deviation * deviation));
  // Far below -103.97 the single-precision exponential is exactly +0; saying so
  // here skips its underflow handling (errno), the costliest part of a far hole.
  return max * (exponent < EXP_UNDERFLOW ? 0.0f : std::exp(exponent));
}

float GravityForceCalculator::Elastic(float x, float maxDistance, float maxValue) {
  return x <= maxDistance ? x * maxValue / maxDistance : 0.0f;
}

const BlackHole* GravityForceCalculator::GetCapturingBlackHole(const IMassPoint& current,
                                                               const std::vector<const IMassPoint*>& others) {
  auto* ship = dynamic_cast<const Spaceship*>(&current);
  if (!ship || !ship->ElasticHoming) return nullptr;
  const Vector2 at = current.GetPosition();
  const BlackHole* captor = nullptr;
  float farthest = 0;
  for (const IMassPoint* o : others) {
    auto* hole = dynamic_cast<const BlackHole*>(o);
    if (!hole) continue;
    float d = Vector2::Distance(hole->Position(), at);
    if (!(d < hole->EventHorizonRadius)) continue;
    if (!captor || d > farthest) {
      captor = hole;
      farthest = d;
    }
  }
  return captor;
}

Vector2 GravityForceCalculator::GetAcceleration(const IMassPoint& current,
                                                const std::vector<const IMassPoint*>& others) {
  const BlackHole* captor = GetCapturingBlackHole(current, others);
  const Vector2 at = current.GetPosition();
  Vector2 sum;
  for (const IMassPoint* o : others) {
    if (captor && o != captor) continue;
    const Vector2 diff = o->GetPosition() - at;
    const float d = diff.magnitude();
    const Vector2 n = diff.normalized();
    float f;
    auto* virt = dynamic_cast<const Spaceship::MassPoint*>(o);
    if (virt && virt->IsElastic) {
      f = Elastic(d, virt->Mass, virt->Mass * SPRING_STIFFNESS);
    } else {
      f = Gauss(d, MAX_ACCELERATION, 0, GAUSS_DEVIATION) * o->GetMass();
    }
    sum.x += n.x * f;
    sum.y += n.y * f;
  }
  return sum;
}

float GravityForceCalculator::GetPathForwardBoost(const PathEntry& path, const Spaceship& spaceship) {
  const PathConfiguration* config = path.config.get();
  if (!config || !config->EnablePathForwardBoosting) return 0;
  auto it = spaceship.LastTimeOutsideOfPath.find(path.path.get());
  // A path whose boosting was switched on after the start has no moment yet:
  // it counts as just left.
  if (it == spaceship.LastTimeOutsideOfPath.end()) return 0;
  const float t = static_cast<float>((Runtime::Current()->clock().Now() - it->second) * 1000.0);
  return std::min(t, BOOST_RAMP_MS) * FULL_BOOST / BOOST_RAMP_MS;
}

float GravityForceCalculator::GetPathStabilizingValue(const PathEntry& path, const Spaceship& spaceship,
                                                      Vector2 homingPoint, float pathAttraction) {
  const PathConfiguration* config = path.config.get();
  if (!config || !config->EnablePathStabilizing) return 0;
  const Vector2 v = spaceship.Velocity().normalized();
  const Vector2 h = (homingPoint - spaceship.Position()).normalized();
  const float c = v.y * h.y + v.x * h.x;
  if (c < 0) return (pathAttraction + STABILIZING_BASE) * std::fabs(c);
  return 0;
}

GravityForceCalculator::VirtualPoints GravityForceCalculator::GetVirtual(ForcePoint& forcePoint) const {
  VirtualPoints out;
  if (paths_.empty()) return out;
  // The ship on the force point's object, found once per force point.
  if (&forcePoint != shipFor_) {
    shipFor_ = &forcePoint;
    ship_ = forcePoint.GetComponent<Spaceship>();
  }
  const Spaceship* spaceship = ship_.get();
  if (!spaceship) return out;

  const Vector2 position = forcePoint.Position();
  const Vector2 velocity = forcePoint.Velocity();
  const PathEntry* chosen = nullptr;
  PathForcePoints points;
  float best = FLT_MAX;
  for (const PathEntry& path : paths_) {
    PathForcePoints p = Path::GetForcePoints(path.path->points(), position, velocity, spaceship->ReversedPathDirection,
                                             path.path->isClosedLoop());
    if (p.empty()) continue;
    float d2 = (p[0] - position).sqrMagnitude();
    if (d2 < best) {
      best = d2;
      chosen = &path;
      points = p;
    }
  }
  if (!chosen) return out;

  const Vector2 homing = points[0];
  const PathConfiguration* config = chosen->config.get();
  const float multiplier = config ? config->PathSpeedMultiplier : 1.0f;
  const float pathAttraction = multiplier * (GetPathForwardBoost(*chosen, *spaceship) + BASE_PATH_ATTRACTION);
  const float leadingPointMass = pathAttraction;
  const float homingPointMass =
      (pathAttraction + HOMING_EXTRA_MASS) + GetPathStabilizingValue(*chosen, *spaceship, homing, pathAttraction);
  out.points[0] = Spaceship::MassPoint(points[0], homingPointMass, spaceship->ElasticHoming);
  if (points.size() > 1) out.points[1] = Spaceship::MassPoint(points[1], leadingPointMass, false);
  out.count = points.size();
  return out;
}

// The same sums as GetAcceleration over (virtual points, live static points),
// term for term and in the same order, with the types of the points known
// since they were gathered: no casts and no lookups in the loop.
Vector2 GravityForceCalculator::Get(ForcePoint& point) {
  if (!point.MassPoint) return {};
  const IMassPoint& current = *point.MassPoint;
  if (&current != castFor_) {
    castFor_ = &current;
    castShip_ = dynamic_cast<const Spaceship*>(&current);
  }
  const VirtualPoints virt = GetVirtual(point);
  const Vector2 at = current.GetPosition();
  const bool capturable = castShip_ && castShip_->ElasticHoming;

  // The live static points this step, and the captor among them: the farthest
  // black hole whose horizon holds the ship (strictly), the earlier on a tie.
  live_.clear();
  int captor = -1;
  const BlackHole* captorHole = nullptr;
  float farthest = 0;
  for (const StaticPoint& s : staticObjects_) {
    if (s.component && !s.owner) continue;
    const Vector2 p = s.transform ? Vector2(s.transform->position()) : s.point->GetPosition();
    if (capturable && s.hole) {
      const float d = Vector2::Distance(p, at);
      if (d < s.hole->EventHorizonRadius && (captor < 0 || d > farthest)) {
        captor = static_cast<int>(live_.size());
        captorHole = s.hole;
        farthest = d;
      }
    }
    live_.push_back({p, s.transform ? s.hole->Mass : s.point->GetMass()});
  }

  // A black hole that takes the ship (none held it at the last step) is heard.
  if (captorHole && captorHole != captor_) SoundManager::Play(Sfx::Capture);
  captor_ = captorHole;

  Vector2 sum;
  auto add = [&](Vector2 diff, float d, float f) {
    const Vector2 n = d > 1e-5f ? Vector2(diff.x / d, diff.y / d) : Vector2();
    sum.x += n.x * f;
    sum.y += n.y * f;
  };
  auto addGauss = [&](Vector2 p, float mass) {
    const Vector2 diff = p - at;
    const float d = diff.magnitude();
    add(diff, d, Gauss(d, MAX_ACCELERATION, 0, GAUSS_DEVIATION) * mass);
  };
  if (captor >= 0) {
    addGauss(live_[static_cast<size_t>(captor)].position, live_[static_cast<size_t>(captor)].mass);
    return sum;
  }
  for (int i = 0; i < virt.count; ++i) {
    const Spaceship::MassPoint& v = virt.points[i];
    if (!v.IsElastic) {
      addGauss(v.Position, v.Mass);
      continue;
    }
    const Vector2 diff = v.Position - at;
    const float d = diff.magnitude();
    add(diff, d, Elastic(d, v.Mass, v.Mass * SPRING_STIFFNESS));
  }
  for (const LivePoint& l : live_) addGauss(l.position, l.mass);
  return sum;
}

}  // namespace wf
