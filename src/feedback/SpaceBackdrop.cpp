#include "feedback/SpaceBackdrop.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"

namespace wf {

namespace {

// A point of a width × height rectangle whose lower left corner is at
// (-xOffset, -yOffset); x is drawn before y.
Vector3 GetRandomInRectangle(float width, float height, float xOffset, float yOffset) {
  float x = Random::Range(0.0f, width) - xOffset;
  float y = Random::Range(0.0f, height) - yOffset;
  return {x, y, 0};
}

bool GetRandomBool() { return Random::value() < 0.5f; }

// Star colours are kept at 8 bits per channel, as the emitter stores them.
Color To8Bit(Color c) {
  auto q = [](float v) { return static_cast<float>(Color::Byte(v)) / 255.0f; };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

GameObject* MainCameraObject() {
  Camera* cam = Camera::main();
  return cam ? &cam->gameObject() : nullptr;
}

}  // namespace

// ---- Starfield ------------------------------------------------------------------

void Starfield::Awake() {
  if (MaxStars < 0) {
    Debug::LogWarning("Starfield on '" + gameObject().name + "': MaxStars " + std::to_string(MaxStars) +
                      " is negative; the field has no stars");
    MaxStars = 0;
  }
  Stars.assign(static_cast<size_t>(MaxStars), Particle{});
  particles_ = GetComponent<ParticleSystem>();
  if (!particles_)
    Debug::LogWarning("Starfield on '" + gameObject().name + "': no ParticleSystem on the object; no star is drawn");

  if (AutoFieldSize) {
    if (Camera* cam = Camera::main()) {
      FieldHeight = 2 * cam->orthographicSize + 8;
      FieldWidth = FieldHeight * cam->aspect() + 10;
    } else {
      Debug::LogWarning("Starfield on '" + gameObject().name +
                        "': AutoFieldSize is on but there is no main camera; FieldWidth and FieldHeight are kept");
    }
  }
  xOffset = FieldWidth / 2;
  yOffset = FieldHeight / 2;

  Vector3 origin = transform().position();
  for (Particle& star : Stars) {
    float sizeFactor = Random::Range(StarSizeRange, StarSizeRange + 1);
    star.position = GetRandomInRectangle(FieldWidth, FieldHeight, xOffset, yOffset) + origin;
    star.startSize = sizeFactor * StarSize;
    star.startColor = GetParticleColor(sizeFactor);
  }

  if (ParticleSystem* ps = particles_.get()) {
    if (ps->main.maxParticles < MaxStars) {
      Debug::LogWarning("Starfield on '" + gameObject().name + "': the emitter's maxParticles " +
                        std::to_string(ps->main.maxParticles) + " is below MaxStars " + std::to_string(MaxStars) +
                        "; raised to MaxStars");
      ps->main.maxParticles = MaxStars;
    }
    ps->SetParticles(Stars, MaxStars);
  }
}

void Starfield::Start() {
  theCamera_ = MainCameraObject();
  if (!theCamera_)
    Debug::LogWarning("Starfield on '" + gameObject().name + "': no main camera; the field stands still");
}

Color Starfield::GetParticleColor(float sizeFactor) const {
  if (Colorize) {
    float gb = sizeFactor - StarSizeRange;
    return To8Bit({1, gb, gb, 1});
  }
  ParticleSystem* ps = particles_.get();
  if (!ps) return Color::white();
  const MinMaxGradient& start = ps->main.startColor;
  if (start.mode == ParticleSystemGradientMode::TwoColors)
    return To8Bit(GetRandomBool() ? start.colorMin : start.colorMax);
  return To8Bit(start.color);
}

void Starfield::Update() {
  GameObject* cam = theCamera_.get();
  if (!cam) return;
  Vector3 camera = cam->transform().position();
  Vector3 field(camera.x * ParallaxFactor, camera.y * ParallaxFactor, 0);
  transform().SetPosition(field);

  // The emitter keeps its copy of the stars as they were given: stars neither
  // age nor move by themselves (no velocity, endless lifetime). So once it
  // holds them all, only the stars that differ from its copy (those that
  // wrapped round) are handed over.
  ParticleSystem* ps = particles_.get();
  const int shown = std::min(static_cast<int>(Stars.size()), MaxStars);
  const bool inPlace = ps && ps->particleCount() == shown;
  // Strict comparisons: a star exactly on the border stays where it is.
  for (size_t i = 0; i < Stars.size(); ++i) {
    Particle& star = Stars[i];
    float x = star.position.x + field.x;
    if (x < camera.x - xOffset) x += FieldWidth;
    else if (x > camera.x + xOffset) x -= FieldWidth;
    float y = star.position.y + field.y;
    if (y < camera.y - yOffset) y += FieldHeight;
    else if (y > camera.y + yOffset) y -= FieldHeight;
    star.position = {x - field.x, y - field.y, star.position.z};
    const int at = static_cast<int>(i);
    if (inPlace && at < shown && !(ps->particle(at) == star)) ps->SetParticle(at, star);
  }
  if (ps && !inPlace) ps->SetParticles(Stars, MaxStars);
}

// ---- HazeLayer ------------------------------------------------------------------

void HazeLayer::Start() {
  cameraTransform_ = MainCameraObject();
  if (!cameraTransform_)
    Debug::LogWarning("HazeLayer on '" + gameObject().name + "': no main camera; the layer stands still");
  startPosition = transform().position();
  if (Renderer* r = GetComponent<Renderer>()) {
    Vector2 min, max;
    r->Bounds(min, max);
    dimension = Vector3(max.x - min.x, max.y - min.y, 0);
  } else {
    Debug::LogWarning("HazeLayer on '" + gameObject().name + "': no renderer on the object; the layer never jumps");
    dimension = Vector3();
  }
}

void HazeLayer::FixedUpdate() {
  GameObject* cam = cameraTransform_.get();
  if (!cam) return;
  Vector3 camera = cam->transform().position();
  Vector3 layer(startPosition.x + camera.x * ParallaxFactor, startPosition.y + camera.y * ParallaxFactor, 0);
  transform().SetPosition(layer);
  EndlessRepeater(layer, camera);
}

void HazeLayer::EndlessRepeater(Vector3 layer, Vector3 camera) {
  // The new anchor is used from the next physics step on; a layer without a
  // size (no renderer) would only "jump" by 0.
  if (camera.y - layer.y > dimension.y) startPosition.y += 2 * dimension.y;
  if (layer.y - camera.y > dimension.y) startPosition.y -= 2 * dimension.y;
  if (camera.x - layer.x > dimension.x) startPosition.x += 2 * dimension.x;
  if (layer.x - camera.x > dimension.x) startPosition.x -= 2 * dimension.x;
}

// ---- InfiniteMove ---------------------------------------------------------------

void InfiniteMove::Start() { Move(); }

void InfiniteMove::Move() {
  Transform& t = transform();
  _animation = Tweens::MoveY(t, t.position().y + 10, 10).SetEase(Ease::Linear).OnComplete([this] { Move(); });
}

void InfiniteMove::OnDestroy() { _animation.Kill(); }

}  // namespace wf
