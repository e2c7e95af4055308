// The space behind the play field, which never runs out however far the camera
// travels:
//   Starfield     particle stars that follow the camera at a share of its
//                 movement and wrap from one edge of the view to the other;
//   HazeLayer     a glow sprite that follows the camera with parallax and jumps
//                 ahead by twice its size when the camera leaves it behind;
//   InfiniteMove  lets any object drift upwards, 1 unit per second, for ever.
// Designers place all three in scenes; no other code calls them.
#pragma once
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/Particles.h"
#include "platform/scene/FieldsFwd.h"
#include "platform/tween/Tween.h"

namespace wf {

class Starfield : public Component {
public:
  /// Number of stars.
  int MaxStars = 100;
  /// Diameter of a star per unit of its size factor, world units.
  float StarSize = 0.1f;
  /// Lower bound of the size factor, which is drawn from StarSizeRange to
  /// StarSizeRange + 1.
  float StarSizeRange = 0.5f;
  /// Size the field from the main camera at creation instead of FieldWidth and
  /// FieldHeight: 4 units beyond the view above and below, at least 5 left and right.
  bool AutoFieldSize = true;
  /// Size of the star field, world units (computed when AutoFieldSize is on).
  float FieldWidth = 20;
  float FieldHeight = 25;
  /// Colour stars by their size factor (small red, large white) instead of the
  /// emitter's start colour.
  bool Colorize = false;
  /// Share of the camera's movement that the field follows: 0 stays in place,
  /// 1 moves with the camera (the stars keep their places on screen).
  float ParallaxFactor = 0;

  template <class F> static void Fields(F& f) {
    f.Add("MaxStars", &Starfield::MaxStars).Range(0, 10000);
    f.Add("StarSize", &Starfield::StarSize);
    f.Add("StarSizeRange", &Starfield::StarSizeRange);
    f.Add("AutoFieldSize", &Starfield::AutoFieldSize);
    f.Add("FieldWidth", &Starfield::FieldWidth);
    f.Add("FieldHeight", &Starfield::FieldHeight);
    f.Add("Colorize", &Starfield::Colorize);
    f.Add("ParallaxFactor", &Starfield::ParallaxFactor);
  }

  /// Half of FieldWidth and FieldHeight, set on creation.
  float xOffset = 0;
  float yOffset = 0;
  /// The stars, MaxStars of them; positions are relative to the field's own
  /// position. Made once on creation and reused for the field's whole life.
  std::vector<Particle> Stars;

  /// Sizes the field, scatters the stars over it (random numbers per star in
  /// the order size factor, x, y, then the colour's) and hands them to the
  /// emitter on the own object.
  void Awake() override;
  /// Takes the main camera.
  void Start() override;
  /// Moves the field to the camera's position × ParallaxFactor, wraps every
  /// star that left the field rectangle around the camera to the opposite
  /// edge, and hands all stars to the emitter again.
  void Update() override;

  /// A star's start colour for a size factor: by the factor when Colorize is
  /// on, otherwise the emitter's start colour (one of its two at random, even
  /// odds, when it has two). 8 bits per channel.
  Color GetParticleColor(float sizeFactor) const;

private:
  Ref<ParticleSystem> particles_;
  Ref<GameObject> theCamera_;  // the main camera's object; its transform is read
};

class HazeLayer : public Component {
public:
  /// Share of the camera's movement that the layer follows.
  float ParallaxFactor = 0.3f;

  template <class F> static void Fields(F& f) { f.Add("ParallaxFactor", &HazeLayer::ParallaxFactor); }

  /// Size of the layer's drawn bounds, world units, taken before the first frame.
  Vector3 dimension;
  /// The layer's anchor: its own position before the first frame, shifted by
  /// twice `dimension` on an axis whenever the camera leaves the layer behind.
  Vector3 startPosition;

  /// Takes the main camera, the anchor and the size of the drawn sprite.
  void Start() override;
  /// Places the layer at anchor + camera × ParallaxFactor, then moves the
  /// anchor for the next step when the camera is more than one size away.
  void FixedUpdate() override;

private:
  void EndlessRepeater(Vector3 layer, Vector3 camera);
  Ref<GameObject> cameraTransform_;  // the main camera's object
};

class InfiniteMove : public Component {
public:
  /// Starts the climb.
  void Start() override;
  /// Kills the climb without completing it.
  void OnDestroy() override;
  /// One leg of the climb: world y up by 10 units over 10 s, linear, and then
  /// the next leg.
  void Move();

  /// The running leg.
  Tween _animation;
};

}  // namespace wf
