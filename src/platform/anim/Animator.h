// Animation state machines: an Animator plays the states of its controller,
// moves between them by transitions on its parameters, drives keyframed
// properties of its object's children, and tells behaviours on its states when
// they are entered and left.
//
// The controller is written in the scene file, inside the Animator component:
//
//   { "type": "Animator", "speed": 1,
//     "controller": {
//       "parameters": [                      // name and kind; default 0 / false
//         { "name": "phase", "type": "Int", "default": 0 },
//         { "name": "returnTuvrik", "type": "Trigger" },
//         { "name": "happy", "type": "Bool" }, { "name": "power", "type": "Float" } ],
//       "defaultState": "Step0",             // the first state when left out
//       "states": [
//         { "name": "Step0",
//           "duration": 1.5,                 // seconds; the last key's time when left out
//           "loop": true,                    // wrap round after duration (default false: hold the end)
//           "speed": 1,                      // times the Animator's speed
//           "tracks": [                      // keyframed properties of children
//             { "path": "Hand", "property": "position", "keys": [[0, [0, 0]], [0.75, [2, 0]]] },
//             { "path": "Hand/Glow", "property": "active", "keys": [[0, true], [1, false]] } ],
//           "behaviours": [ { "type": "ReturnTuvrikAnimation" } ],
//           "transitions": [
//             { "to": "Step1",
//               "conditions": [ { "parameter": "phase", "mode": "Equals", "threshold": 1 } ],
//               "hasExitTime": false, "exitTime": 1, "duration": 0.25 } ] } ],
//       "anyStateTransitions": [ ... ]       // checked first, from any other state
//     } }
//
// Tracks: "path" is a child path below the Animator's object ("" for the object
// itself); "property" is "position" (local, [x, y] or [x, y, z]), "scale"
// (local) or "active" (true/false). Position and scale keys are joined by
// straight lines and hold their end values outside the keys; "active" takes the
// value of the last key at or before the time. A key is [time, value] or
// {"time": t, "value": v}.
//
// Conditions: "mode" Equals, NotEqual, Greater, Less (ints and floats, against
// "threshold"; Greater and Less are strict), If / IfNot (bools; a trigger is
// always If and may leave the mode out). A transition fires when all its
// conditions hold and, with "hasExitTime", once the state has played "exitTime"
// of its duration (1 = one full run). A transition without conditions always
// waits for its exit time. Triggers are consumed by the transition that fires on
// them, so one SetTrigger moves the machine at most once; an unused trigger
// stays set until ResetTrigger.
//
// One evaluation per frame, after Update and routines, in scaled game time:
// transitions are checked (anyStateTransitions first, then the current state's,
// each list in order; at most one fires), the state's time advances, and the
// tracks are written. During a transition of "duration" seconds, position and
// scale blend from the old state's values to the new state's; the new state's
// behaviours hear OnStateEnter when the transition starts, the old state's
// OnStateExit when it ends. The default state is entered at the first
// evaluation after the Animator is enabled.
#pragma once
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"
#include "platform/scene/Runtime.h"

namespace wf {

class Animator;

/// Code attached to a state of a controller. Override the hooks; each runs once
/// per entry into or exit from the state.
class StateMachineBehaviour {
public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& animator, const std::string& state) {
    (void)animator;
    (void)state;
  }
  virtual void OnStateExit(Animator& animator, const std::string& state) {
    (void)animator;
    (void)state;
  }
};

/// Behaviour types that controllers may name, with their fields:
///   BehaviourRegistry::Global().Register<ReturnTuvrikAnimation>("ReturnTuvrikAnimation");
/// T may declare `template <class F> static void Fields(F& f)` with f.Add("name", &T::member).
class BehaviourRegistry {
public:
  using Reader = std::function<bool(StateMachineBehaviour&, const Json&, LoadContext&)>;
  struct Info {
    std::function<std::shared_ptr<StateMachineBehaviour>()> create;
    std::map<std::string, Reader> fields;
  };
  template <class T> class Fields {
  public:
    explicit Fields(std::map<std::string, Reader>& out) : out_(out) {}
    template <class C, class M> void Add(const char* name, M C::*member) {
      static_assert(std::is_base_of_v<C, T>, "field of another class");
      M T::*m = member;
      out_[name] = [m](StateMachineBehaviour& b, const Json& j, LoadContext& ctx) {
        return FieldCodec<M>::Read(j, static_cast<T&>(b).*m, ctx);
      };
    }

  private:
    std::map<std::string, Reader>& out_;
  };

  static BehaviourRegistry& Global();
  template <class T> void Register(const std::string& name) {
    static_assert(std::is_base_of_v<StateMachineBehaviour, T>);
    Info info;
    info.create = [] { return std::make_shared<T>(); };
    Fields<T> list(info.fields);
    if constexpr (requires { T::Fields(list); }) T::Fields(list);
    types_[name] = std::move(info);
  }
  const Info* Find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
  }

private:
  std::map<std::string, Info> types_;
};

enum class AnimatorParameterType { Int, Float, Bool, Trigger };
template <> struct EnumNames<AnimatorParameterType> {
  static constexpr std::array names{"Int", "Float", "Bool", "Trigger"};
};
enum class AnimatorConditionMode { Equals, NotEqual, Greater, Less, If, IfNot };
template <> struct EnumNames<AnimatorConditionMode> {
  static constexpr std::array names{"Equals", "NotEqual", "Greater", "Less", "If", "IfNot"};
};
enum class AnimatedProperty { Position, Scale, Active };
template <> struct EnumNames<AnimatedProperty> { static constexpr std::array names{"position", "scale", "active"}; };

/// A controller as read from a scene file; see the top of this file.
struct AnimatorController {
  struct Parameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Int;
    float defaultValue = 0;  // ints, floats and bools (0 or 1)
  };
  struct Condition {
    int parameter = -1;  // index into parameters
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0;
  };
  struct Transition {
    int to = -1;  // index into states
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // in runs of the source state
    float duration = 0;  // seconds of blending
  };
  struct Key {
    float time = 0;
    Vector3 value;  // for "active": x is 1 or 0
  };
  struct Track {
    std::string path;
    AnimatedProperty property = AnimatedProperty::Position;
    std::vector<Key> keys;
  };
  struct State {
    std::string name;
    float duration = 0;
    bool loop = false;
    float speed = 1;
    std::vector<Track> tracks;
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
    std::vector<Transition> transitions;
  };
  std::vector<Parameter> parameters;
  std::vector<State> states;
  std::vector<Transition> anyStateTransitions;
  int defaultState = 0;

  int FindParameter(const std::string& name) const;
  int FindState(const std::string& name) const;
};

template <> struct FieldCodec<AnimatorController> {
  static bool Read(const Json& j, AnimatorController& out, LoadContext& ctx);
};

/// Plays a controller on its object; see the top of this file.
class Animator : public Component {
public:
  AnimatorController controller;
  /// Multiplies the advance of state time (1: real speed of the game clock).
  float speed = 1;

  template <class F> static void Fields(F& f) {
    f.Add("controller", &Animator::controller);
    f.Add("speed", &Animator::speed);
  }

  /// Parameter access by name. An unknown name, or one of another kind, logs a
  /// warning naming the object and the parameter and changes nothing (reads 0).
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  /// Sets a trigger; the next transition that needs it consumes it.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool HasParameter(const std::string& name) const { return controller.FindParameter(name) >= 0; }

  /// Switches to `state` at once (no blending), from its start. False when the
  /// controller has no such state.
  bool Play(const std::string& state);
  /// The state playing (the target while a transition blends), or empty before
  /// the first evaluation.
  const std::string& CurrentStateName() const;
  bool IsInTransition() const { return previous_ >= 0; }
  /// Seconds of the current state played, before looping.
  float stateTime() const { return time_; }

  /// One evaluation of `dt` seconds of game time; the animator system calls it.
  void Evaluate(float dt);

  void OnEnable() override;
  void OnDisable() override;

private:
  struct Bound {
    Ref<GameObject> target;
    bool resolved = false;
  };
  int Param(const std::string& name, AnimatorParameterType type) const;
  void Enter(int state);
  void FinishTransition();
  bool Holds(const AnimatorController::Transition& t) const;
  void Fire(const AnimatorController::Transition& t);
  void Write(float blend);
  Vector3 Sample(const AnimatorController::Track& track, float time, const AnimatorController::State& s) const;
  float LocalTime(const AnimatorController::State& s, float time) const;
  GameObject* Target(const AnimatorController::Track& track);

  std::vector<float> values_;  // parameter values by index; triggers 0 or 1
  bool valuesReady_ = false;
  int current_ = -1;
  int previous_ = -1;  // source of a running transition
  float time_ = 0, previousTime_ = 0;
  float blendTime_ = 0, blendDuration_ = 0;
  std::map<std::string, Bound> targets_;
};

/// Evaluates every enabled Animator of a runtime once per frame; the runtime
/// owns it (Runtime::OwnedSystem).
class AnimatorSystem : public IFrameSystem {
public:
  void Tick(float scaledDeltaTime, float unscaledDeltaTime) override;
  void Add(Animator& a);
  void Remove(Animator& a);

private:
  std::vector<Ref<Animator>> animators_;
};

}  // namespace wf
