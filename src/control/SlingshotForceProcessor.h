// The slingshot: the game's main control. Press anywhere, drag, release: the
// release queues one kick for the ship's engine, which pays it with fuel at the
// next physics step. While a pull lasts game time runs slowed, and a pointer and
// a two-point power line drawn from the ship show the kick a release would give.
// The pull length is capped by a designer limit and by the force the fuel buys.
#pragma once
#include <deque>
#include <vector>

#include "flight/ControlSchemes.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

class Engine;
class LineRenderer;
class IIntroPopup;

class SlingshotForceProcessor : public Component, public ISlingshotForceProcessor {
public:
  /// Kicks waiting for the engine, oldest first, force units. This component
  /// appends at most one per frame; the engine empties it every physics step.
  std::deque<Vector2> Kicks;
  std::deque<Vector2>& KickQueue() override { return Kicks; }

  /// false: the kick points from the finger back towards the press point (pull
  /// back to shoot forward); true: along the drag.
  bool inverse = false;
  /// Force per world unit of pull.
  float forceAmount = 100;
  /// Game time scale while a pull is under way.
  float timeScale = 0.25f;
  /// Greatest pull length, world units.
  float powerLineLimit = 3;
  /// Distance from the ship's centre at which the power line starts, world units.
  float powerLineOffset = 0;
  /// Arrow placed at the end of the power line; hidden between pulls.
  Ref<GameObject> pointer;

  template <class F> static void Fields(F& f) {
    f.Add("inverse", &SlingshotForceProcessor::inverse);
    f.Add("forceAmount", &SlingshotForceProcessor::forceAmount);
    f.Add("timeScale", &SlingshotForceProcessor::timeScale);
    f.Add("powerLineLimit", &SlingshotForceProcessor::powerLineLimit);
    f.Add("powerLineOffset", &SlingshotForceProcessor::powerLineOffset);
    f.Add("pointer", &SlingshotForceProcessor::pointer);
  }

  /// Finds the power line on this object, the engine on this object or its
  /// nearest ancestor, and the scene's intro popup.
  void Awake() override;
  /// Hides the pointer.
  void Start() override;
  /// Press, pose, release, in that order.
  void Update() override;
  /// A pull never outlives the component: time scale goes back to 1.
  void OnDisable() override;
  void OnDestroy() override;

  /// The cap on the pull length, world units: the smaller of powerLineLimit and
  /// the engine's GetMaxForceAvailable() / forceAmount (powerLineLimit alone
  /// without an engine or with a forceAmount of 0 or less).
  float GetEffectivePowerLineLimit() const;
  /// The kick a release would give now: distance × forceAmount × direction while
  /// a pull is under way, otherwise zero. Force units.
  Vector2 CalculateKickForce() const;
  /// Starts a pull: time runs at timeScale.
  void EnterPullMode();
  /// Ends a pull: time runs at 1.
  void ExitPullMode();
  /// True while one of the scene's popups (intro popup, level hint) is shown.
  bool IsPopupActive() const;
  /// Ends a pull under way without a kick (the ship is lost, the finger
  /// left while the game was paused); nothing without a pull.
  void CancelPull();

  bool isKickPreparing() const { return isKickPreparing_; }
  /// Pull length of the latest held frame after the cap, world units.
  float distance() const { return distance_; }
  /// Kick direction of the latest held frame (a unit vector).
  Vector2 direction() const { return direction_; }
  /// The power line found on creation, or null.
  LineRenderer* powerLine() const;

private:
  void IdlePose();
  void HeldPose();

  Ref<LineRenderer> line_;
  Ref<Engine> engine_;
  // Every popup of the scene (the intro popup, a level hint): any one open blocks.
  std::vector<Ref<Component>> popupOwners_;
  Vector2 fingerStartPosition_;    // screen pixels
  Vector2 currentFingerPosition_;  // screen pixels
  Vector2 direction_;
  float distance_ = 0;
  bool fuelCapped_ = false;  // the pull was cut to what the fuel buys
  bool isKickPreparing_ = false;
  bool pullLeftInPause_ = false;
  bool pressInPause_ = false;
  bool sawPress_ = false;
};

}  // namespace wf
