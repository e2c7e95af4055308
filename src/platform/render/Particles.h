// Particle emitters: a set of particles, each with a position, velocity, size,
// colour and remaining lifetime, drawn as small round shapes. Game code may read
// the particles, change them and hand them back (the star field does), or let
// the emitter spawn them at a rate. Random choices go through the runtime's
// random source, so headless runs repeat exactly.
//
// Scene files set the modules as objects:
//   { "type": "ParticleSystem",
//     "main": { "startColor": {"min": "#FFFFFF", "max": "#88AAFF"}, "startSize": [0.05, 0.15],
//               "startLifetime": 4, "startSpeed": 0.5, "maxParticles": 200, "simulationSpace": "World" },
//     "emission": { "rateOverTime": 20 },
//     "shape": { "shapeType": "Circle", "radius": 3 } }
// A start value is a number or [min, max] (picked per particle); a start colour
// is one colour or {"min": colour, "max": colour} (one of the two per particle).
#pragma once
#include <limits>
#include <vector>

#include "platform/render/Renderers.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

/// One particle. Positions are world units in world simulation space and local
/// to the emitter's object in local space.
struct Particle {
  Vector3 position;
  /// Units per second, in the same space as `position`.
  Vector3 velocity;
  /// Diameter, world units.
  float startSize = 1;
  Color startColor = Color::white();
  /// Seconds of game time left; the particle is removed when it reaches 0. A
  /// particle made by hand lives until changed.
  float remainingLifetime = std::numeric_limits<float>::infinity();
  float startLifetime = std::numeric_limits<float>::infinity();
  bool operator==(const Particle&) const = default;
};

enum class ParticleSystemGradientMode { Color, TwoColors };

/// A start colour: one colour, or two of which each particle gets one at random.
struct MinMaxGradient {
  ParticleSystemGradientMode mode = ParticleSystemGradientMode::Color;
  Color color = Color::white();
  Color colorMin = Color::white();
  Color colorMax = Color::white();
  MinMaxGradient() = default;
  MinMaxGradient(Color c) : color(c) {}  // NOLINT: a colour is a one-colour gradient
  MinMaxGradient(Color a, Color b) : mode(ParticleSystemGradientMode::TwoColors), colorMin(a), colorMax(b) {}
  /// The colour for a new particle (draws one random number for two colours).
  Color Evaluate() const;
};

/// A start value: a constant, or a random value between two constants.
struct MinMaxCurve {
  float constantMin = 0;
  float constantMax = 0;
  MinMaxCurve() = default;
  MinMaxCurve(float v) : constantMin(v), constantMax(v) {}  // NOLINT: a number is a constant curve
  MinMaxCurve(float lo, float hi) : constantMin(lo), constantMax(hi) {}
  float constant() const { return constantMax; }
  /// The value for a new particle (no random number when both ends agree).
  float Evaluate() const;
};

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShapeType { Circle, Box };
/// How each particle is drawn.
enum class ParticleShape { Circle, Glow, Square };

class ParticleSystem : public Renderer {
public:
  /// Most particles one system may hold (and emit in one burst).
  static constexpr int kMaxParticles = 20000;
  struct MainModule {
    MinMaxGradient startColor;
    /// Diameter of a new particle, world units.
    MinMaxCurve startSize{1.0f};
    /// Seconds of game time.
    MinMaxCurve startLifetime{5.0f};
    /// Units per second, away from the shape's centre.
    MinMaxCurve startSpeed{1.0f};
    int maxParticles = 1000;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    /// Start emitting when the object wakes.
    bool playOnAwake = true;
  };
  struct EmissionModule {
    bool enabled = true;
    /// Particles per second of game time while playing.
    float rateOverTime = 10;
  };
  struct ShapeModule {
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Circle;
    /// Circle: new particles appear anywhere inside this radius, local units.
    float radius = 1;
    /// Box: new particles appear anywhere inside a box of this size, local units.
    Vector2 boxSize{1, 1};
  };

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  ParticleShape particleShape = ParticleShape::Circle;
  /// Particles emitted at once when the system starts playing on awake: a
  /// one-off puff or sparkle for spawned effects.
  int burst = 0;

  template <class F> static void Fields(F& f) {
    Renderer::Fields(f);
    f.Add("main", &ParticleSystem::main);
    f.Add("emission", &ParticleSystem::emission);
    f.Add("shape", &ParticleSystem::shape);
    f.Add("particleShape", &ParticleSystem::particleShape);
    f.Add("burst", &ParticleSystem::burst).Range(0, kMaxParticles);
  }

  /// Starts emitting at the emission rate.
  void Play();
  /// Stops emitting; living particles live on.
  void Stop();
  bool isPlaying() const { return playing_; }
  /// Removes every particle.
  void Clear() { particles_.clear(); }
  /// Spawns `count` particles at once (up to maxParticles), playing or not.
  void Emit(int count);
  int particleCount() const { return static_cast<int>(particles_.size()); }
  /// Copies the living particles into `out` (resized to fit); returns how many.
  int GetParticles(std::vector<Particle>& out) const;
  /// Replaces every particle by the first `size` of `particles` (all when
  /// negative), at most maxParticles.
  void SetParticles(const std::vector<Particle>& particles, int size = -1);
  /// Particle `index` (below particleCount()).
  const Particle& particle(int index) const { return particles_[static_cast<size_t>(index)]; }
  /// Replaces particle `index` (an existing one: below particleCount()).
  void SetParticle(int index, const Particle& p) {
    if (index >= 0 && index < particleCount()) particles_[static_cast<size_t>(index)] = p;
  }

  void Awake() override;
  void Update() override;
  void ReserveForPool() override;
  void Draw(DrawList& list, Vector2 offset) const override;
  void Bounds(Vector2& min, Vector2& max) const override;

private:
  Vector2 ToWorld(const Particle& p) const;
  std::vector<Particle> particles_;
  bool playing_ = false;
  float emitDebt_ = 0;  // fraction of a particle owed by the rate
};

/// Settings and particles are values: a copy of the template's system resets one.
template <> struct Recyclable<ParticleSystem> : std::true_type {};

template <> struct FieldCodec<MinMaxGradient> {
  static bool Read(const Json& j, MinMaxGradient& out, LoadContext& ctx);
};
template <> struct FieldCodec<MinMaxCurve> { static bool Read(const Json& j, MinMaxCurve& out, LoadContext& ctx); };
template <> struct FieldCodec<ParticleSystem::MainModule> {
  static bool Read(const Json& j, ParticleSystem::MainModule& out, LoadContext& ctx);
};
template <> struct FieldCodec<ParticleSystem::EmissionModule> {
  static bool Read(const Json& j, ParticleSystem::EmissionModule& out, LoadContext& ctx);
};
template <> struct FieldCodec<ParticleSystem::ShapeModule> {
  static bool Read(const Json& j, ParticleSystem::ShapeModule& out, LoadContext& ctx);
};

template <> struct EnumNames<ParticleSystemSimulationSpace> { static constexpr std::array names{"Local", "World"}; };
template <> struct EnumNames<ParticleSystemShapeType> { static constexpr std::array names{"Circle", "Box"}; };
template <> struct EnumNames<ParticleShape> { static constexpr std::array names{"Circle", "Glow", "Square"}; };

}  // namespace wf
