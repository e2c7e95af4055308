/*
 * Spawns, ages, moves and draws particles, and reads an emitter's settings from scene-file JSON.
 * The vector particles_ is the shared state: Emit appends to it, Update drops the dead and moves
 * the rest before it emits new ones, and Draw and Bounds only read it. A particle's numbers are in
 * the space chosen by main.simulationSpace at its birth, so the readers must apply the same
 * setting. The FieldCodec functions at the end fill the modules through ReadSettings, which hands
 * each named value to the codec of its type.
 */
#include "platform/render/Particles.h"

#include <functional>
#include <utility>

#include "platform/core/Clock.h"
#include "platform/scene/Fields.h"
#include "platform/scene/Runtime.h"

namespace wf {

Color MinMaxGradient::Evaluate() const {
  if (mode == ParticleSystemGradientMode::Color) return color;
  return Random::value() < 0.5f ? colorMin : colorMax;
}

float MinMaxCurve::Evaluate() const {
  if (constantMin == constantMax) return constantMax;
  return Random::Range(constantMin, constantMax);
}

// ---- simulation -----------------------------------------------------------------

void ParticleSystem::Awake() {
  if (!main.playOnAwake) return;
  Play();
  // The burst depends on playOnAwake: with that off, a later Play() starts the steady rate alone.
  if (burst > 0) Emit(burst);
}

void ParticleSystem::Play() { playing_ = true; }
void ParticleSystem::Stop() {
  playing_ = false;
  // Dropping the fraction makes a later Play() start from nothing owed; a leftover 0.9 would spawn
  // a particle almost at once.
  emitDebt_ = 0;
}

void ParticleSystem::Emit(int count) {
  // With maxParticles 200 and 190 alive, Emit(50) adds 10. The count may already exceed a limit
  // lowered at run time; room is then 0, and a zero or negative count spawns nothing.
  int room = std::max(0, main.maxParticles - particleCount());
  count = std::min(count, room);
  bool world = main.simulationSpace == ParticleSystemSimulationSpace::World;
  for (int i = 0; i < count; ++i) {
    Particle p;
    // Random numbers in a fixed order per particle: place, direction, size,
    // lifetime, speed, colour.
    Vector2 at, away;
    if (shape.shapeType == ParticleSystemShapeType::Circle) {
      float a = Random::Range(0.0f, 2 * kPi);
      // The area inside a radius grows with its square, so the square root undoes crowding at the
      // centre: a random 0.25 gives half the radius, and the inner half holds a quarter of the
      // particles, as it does of the area.
      float r = shape.radius * std::sqrt(Random::value());  // even over the disc
      away = {std::cos(a), std::sin(a)};
      at = away * r;
    } else {
      at = {Random::Range(-0.5f, 0.5f) * shape.boxSize.x, Random::Range(-0.5f, 0.5f) * shape.boxSize.y};
      // In a box the direction is drawn independently of the place, while in a circle the particle
      // heads straight out from the centre.
      float a = Random::Range(0.0f, 2 * kPi);
      away = {std::cos(a), std::sin(a)};
    }
    p.startSize = main.startSize.Evaluate();
    p.startLifetime = p.remainingLifetime = main.startLifetime.Evaluate();
    float speed = main.startSpeed.Evaluate();
    p.startColor = main.startColor.Evaluate();
    // Update adds velocity to position without looking at the space, so both must be stored in the
    // same one.
    if (world) {
      p.position = transform().TransformPoint(at);
      p.velocity = transform().TransformDirection(away) * speed;
    } else {
      p.position = at;
      p.velocity = Vector3(away) * speed;
    }
    particles_.push_back(p);
  }
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
  out = particles_;
  return particleCount();
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int size) {
  size_t n = size < 0 ? in.size() : std::min(in.size(), static_cast<size_t>(size));
  // A negative limit is raised to 0 before the cast; as a size_t it would become a huge number and
  // lift the cap.
  n = std::min(n, static_cast<size_t>(std::max(0, main.maxParticles)));
  particles_.assign(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
}

void ParticleSystem::Update() {
  float dt = Time::deltaTime();
  // Age and move first, then spawn, so a new particle is drawn where it was born.
  size_t keep = 0;
  // Compacts in place: keep never passes i, so no unread particle is overwritten and survivors
  // keep their order. Indices held from before an update may afterwards name another particle. An
  // infinite lifetime stays infinite when dt is subtracted.
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle& p = particles_[i];
    p.remainingLifetime -= dt;
    if (p.remainingLifetime <= 0) continue;
    p.position += p.velocity * dt;
    particles_[keep++] = p;
  }
  particles_.resize(keep);
  if (playing_ && emission.enabled && emission.rateOverTime > 0) {
    // Carries fractions between frames: at 10 a second and 60 frames a second each frame adds
    // about 0.17, so roughly every sixth frame spawns one.
    emitDebt_ += emission.rateOverTime * dt;
    int n = static_cast<int>(emitDebt_);
    // The whole part is paid off even if Emit finds no room, so a full system does not save up
    // particles to release later.
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
  }
}

// ---- drawing --------------------------------------------------------------------

Vector2 ParticleSystem::ToWorld(const Particle& p) const {
  if (main.simulationSpace == ParticleSystemSimulationSpace::World) return Vector2(p.position);
  return Vector2(transform().TransformPoint(p.position));
}

void ParticleSystem::Draw(DrawList& list, Vector2 offset) const {
  // Local particles ride with their object (and its interpolation); world
  // particles stay where they were left.
  bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
  // The object's local-to-world mapping is affine: worked out once from three
  // points, not through every parent (with its trigonometry) for each particle.
  Vector2 origin, ex(1, 0), ey(0, 1);
  if (local) {
    const Transform& t = transform();
    origin = Vector2(t.TransformPoint({0, 0, 0}));
    ex = Vector2(t.TransformPoint({1, 0, 0})) - origin;
    ey = Vector2(t.TransformPoint({0, 1, 0})) - origin;
    // The offset goes in after both axes are taken as differences from origin; added earlier, it
    // would be subtracted from them and skew every particle.
    origin += offset;
  }
  for (const Particle& p : particles_) {
    // With origin (5, 2), ex (0, 2) and ey (-2, 0), a quarter turn at double scale, a local
    // particle at (1, 0.5) lands at (4, 4).
    const Vector2 c = local ? origin + ex * p.position.x + ey * p.position.y : Vector2(p.position);
    // The diameter is in world units in both spaces: the object's scale moves local particles
    // apart but does not enlarge them.
    float r = p.startSize * 0.5f;
    if (c.x + r < list.viewMin.x || c.x - r > list.viewMax.x || c.y + r < list.viewMin.y || c.y - r > list.viewMax.y)
      continue;  // off screen (a star field is larger than the view)
    // The tint is applied at drawing time, so changing the renderer's colour also recolours living
    // particles.
    Color col = p.startColor * color;
    switch (particleShape) {
      case ParticleShape::Circle: {
        // A star field holds thousands of dots a few pixels wide: a dot that
        // small reads as round with a handful of sides.
        float px = r * list.pixelsPerUnit;
        // A diameter of 0.1 at 40 pixels per unit gives px = 2, hence 6 sides.
        list.Circle(c, {r, r}, 0, col, px > 6 ? 20 : px > 3 ? 10 : px > 1.5f ? 6 : 4);
        break;
      }
      case ParticleShape::Glow: list.Glow(c, r, col, r * list.pixelsPerUnit > 8 ? 16 : 8); break;
      case ParticleShape::Square:
        list.Quad({c + Vector2(-r, -r), col}, {c + Vector2(r, -r), col}, {c + Vector2(r, r), col},
                  {c + Vector2(-r, r), col});
        break;
    }
  }
}

void ParticleSystem::Bounds(Vector2& min, Vector2& max) const {
  // Without particles there is nothing to grow the box from, so it collapses to the object's
  // position instead of keeping the starting values set below.
  if (particles_.empty()) {
    min = max = Vector2(transform().position());
    return;
  }
  min = {render_detail::kEmptyMin, render_detail::kEmptyMin};
  max = -min;
  for (const Particle& p : particles_) {
    Vector2 c = ToWorld(p);
    float r = p.startSize * 0.5f;
    render_detail::Grow(min, max, c - Vector2(r, r));
    render_detail::Grow(min, max, c + Vector2(r, r));
  }
}

// ---- scene-file values ----------------------------------------------------------

namespace {

using SettingReader = std::function<bool(const Json&, LoadContext&)>;

// Reads an object of named settings; every key must be known, and an error
// names the setting as "module.setting".
bool ReadSettings(const Json& j, LoadContext& ctx, const std::vector<std::pair<const char*, SettingReader>>& known) {
  if (!j.is_object()) return ctx.Fail("expected an object of settings, got " + JsonKind(j));
  // Only the keys present are written, so omitted settings keep their current values. Settings
  // read before a failing one stay changed.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const SettingReader* read = nullptr;
    for (auto& k : known)
      if (it.key() == k.first) read = &k.second;
    // Kept so the path can be put back after each setting; otherwise the names of siblings would
    // pile up in later error messages.
    std::string outer = ctx.field;
    if (!read) {
      std::string all;
      for (auto& k : known) all += (all.empty() ? "" : ", ") + std::string(k.first);
      return ctx.Fail("unknown setting '" + it.key() + "' (known: " + all + ")");
    }
    ctx.field = outer + "." + it.key();
    bool ok = (*read)(it.value(), ctx);
    ctx.field = outer;
    if (!ok) return false;
  }
  return true;
}

// The reader holds a reference to v, so it must not outlive the module it fills; here each one is
// used up within a single ReadSettings call.
template <class T> SettingReader Into(T& v) {
  return [&v](const Json& j, LoadContext& ctx) { return FieldCodec<T>::Read(j, v, ctx); };
}

}  // namespace

bool FieldCodec<MinMaxGradient>::Read(const Json& j, MinMaxGradient& out, LoadContext& ctx) {
  if (j.is_object()) {
    // The size test also rejects a third key, such as a misspelt extra, which the two contains
    // tests would let through.
    if (!j.contains("min") || !j.contains("max") || j.size() != 2)
      return ctx.Fail("expected a colour or {\"min\": colour, \"max\": colour}");
    Color a, b;
    std::string outer = ctx.field;
    ctx.field = outer + ".min";
    if (!FieldCodec<Color>::Read(j["min"], a, ctx)) return false;
    ctx.field = outer + ".max";
    if (!FieldCodec<Color>::Read(j["max"], b, ctx)) return false;
    ctx.field = outer;
    // Assigned only once both colours have been read, so a failure leaves out as it was.
    out = MinMaxGradient(a, b);
    return true;
  }
  Color c;
  if (!FieldCodec<Color>::Read(j, c, ctx)) return false;
  out = MinMaxGradient(c);
  return true;
}

bool FieldCodec<MinMaxCurve>::Read(const Json& j, MinMaxCurve& out, LoadContext& ctx) {
  float lo = 0, hi = 0;
  // A single number sets both ends, so 4 becomes the constant curve 4 to 4, for which Evaluate
  // draws no random number.
  if (j.is_number()) {
    if (!FieldCodec<float>::Read(j, lo, ctx)) return false;
    out = MinMaxCurve(lo);
    return true;
  }
  if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    if (!FieldCodec<float>::Read(j[0], lo, ctx) || !FieldCodec<float>::Read(j[1], hi, ctx)) return false;
    out = MinMaxCurve(lo, hi);
    return true;
  }
  return ctx.Fail("expected a number or [min, max], got " + JsonKind(j));
}

bool FieldCodec<ParticleSystem::MainModule>::Read(const Json& j, ParticleSystem::MainModule& m, LoadContext& ctx) {
  if (!ReadSettings(j, ctx,
                    {{"startColor", Into(m.startColor)},
                     {"startSize", Into(m.startSize)},
                     {"startLifetime", Into(m.startLifetime)},
                     {"startSpeed", Into(m.startSpeed)},
                     {"maxParticles", Into(m.maxParticles)},
                     {"simulationSpace", Into(m.simulationSpace)},
                     {"playOnAwake", Into(m.playOnAwake)}}))
    return false;
  // Every particle is drawn every frame: a few thousand is plenty.
  if (m.maxParticles < 0 || m.maxParticles > ParticleSystem::kMaxParticles)
    return ctx.Fail("maxParticles must be from 0 to " + std::to_string(ParticleSystem::kMaxParticles) + ", got " +
                    std::to_string(m.maxParticles));
  return true;
}

bool FieldCodec<ParticleSystem::EmissionModule>::Read(const Json& j, ParticleSystem::EmissionModule& m,
                                                      LoadContext& ctx) {
  if (!ReadSettings(j, ctx, {{"enabled", Into(m.enabled)}, {"rateOverTime", Into(m.rateOverTime)}})) return false;
  // Written as a negated range so that NaN fails too: every comparison with NaN is false, and
  // testing for below 0 or above the limit would accept it.
  if (!(m.rateOverTime >= 0 && m.rateOverTime <= 1e5f))
    return ctx.Fail("rateOverTime must be from 0 to 100000 particles a second");
  return true;
}

bool FieldCodec<ParticleSystem::ShapeModule>::Read(const Json& j, ParticleSystem::ShapeModule& m, LoadContext& ctx) {
  // Both radius and boxSize are accepted whatever the shapeType; Emit uses just the one that
  // belongs to the chosen shape.
  return ReadSettings(j, ctx,
                      {{"shapeType", Into(m.shapeType)}, {"radius", Into(m.radius)}, {"boxSize", Into(m.boxSize)}});
}

}  // namespace wf
