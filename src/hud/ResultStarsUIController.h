// The result stars of the victory screen: a row of star slots that shows how
// many slots the level has (Total) and, once the screen is shown, pops the
// stars earned (Value) into them one after another, 0.4 s of game time apart.
#pragma once
#include <vector>

#include "hud/UnitUIController.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/scene/FieldsFwd.h"

namespace wf {

/// One result-star slot: an empty look shown from the start and an earned look
/// that pops in over it.
class ResultStar : public Component {
public:
  /// The empty-slot look.
  Ref<GameObject> _inactive;
  /// The earned-star look; inactive in the scene until the star pops.
  Ref<GameObject> _active;

  template <class F> static void Fields(F& f) {
    f.Add("_inactive", &ResultStar::_inactive);
    f.Add("_active", &ResultStar::_active);
  }

  /// Shows the earned look at 3 times its size and shrinks it to its own size
  /// over 0.4 s with the Flash easing; the empty look stays under it.
  void Show();
  /// The empty look shows.
  void Start() override;
};

class ResultStarsUIController : public Component, public IUnitUIController {
public:
  /// Stars earned; read once by Show().
  int Value = 0;
  /// The slots in the order in which they pop; each carries a ResultStar.
  std::vector<Ref<GameObject>> _stars;

  template <class F> static void Fields(F& f) {
    f.Add("_stars", &ResultStarsUIController::_stars);
    f.Method("Show", &ResultStarsUIController::Show);
  }

  int GetValue() const override { return Value; }
  void SetValue(int value) override { Value = value; }
  int GetTotal() const override { return total_; }
  /// Slots in use: slot i (from 0) is active when i < total, inactive
  /// otherwise. Writing the value it already has changes nothing, so a fresh
  /// controller (Total 0) leaves the slots as the scene has them.
  void SetTotal(int total) override;

  /// Takes the count to show now (the smaller of the slot count and Value) and
  /// pops that many slots in order: the first 0.4 s of game time later, each
  /// further one 0.4 s after the one before.
  void Show();

  /// Seconds of game time before each star pops.
  static constexpr float kStarInterval = 0.4f;

private:
  Routine StartStarsAnimation();
  Routine ShowStar(int index, int total);
  int total_ = 0;
};

}  // namespace wf
