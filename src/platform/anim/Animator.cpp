// Reading controllers from scene files, and playing them.
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/Fields.h"

namespace wf {

// Built on the first call, so code that registers types during static initialisation in another
// file finds the registry ready whatever order the initialisers run in. A behaviour type must be
// registered before a controller naming it is read, because ReadBehaviour fails on an unknown
// type.
BehaviourRegistry& BehaviourRegistry::Global() {
  static BehaviourRegistry r;
  return r;
}

// Gives the position in parameters, or -1 when no name matches, so callers test the sign before
// indexing. Conditions store this index and values_ is laid out in the same order: reordering
// parameters after reading would make both point at the wrong entry.
int AnimatorController::FindParameter(const std::string& name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

// Same contract as FindParameter. Transition::to, defaultState and the Animator's current_ and
// previous_ are indices of this kind, so the order of states has to stay fixed once a controller
// is in use.
int AnimatorController::FindState(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

// ---- reading ------------------------------------------------------------------------

namespace {

using Controller = AnimatorController;

// Keeps ctx.field pointing at the part being read ("controller.states[1].tracks[0]").
class FieldScope {
public:
  // Saves the whole old text rather than a length, so nested scopes unwind correctly on early
  // returns too. A failure has to be reported while the scope is alive, or the field path would
  // already be back at the parent.
  FieldScope(LoadContext& ctx, const std::string& part) : ctx_(ctx), saved_(ctx.field) { ctx.field += part; }
  ~FieldScope() { ctx_.field = saved_; }
  FieldScope(const FieldScope&) = delete;
  FieldScope& operator=(const FieldScope&) = delete;

private:
  LoadContext& ctx_;
  std::string saved_;
};

// Turns a misspelt entry into a load error instead of a silently used default. "comment" is
// accepted in addition to the listed names, so scene files can carry notes in these objects.
bool CheckKeys(const Json& j, std::initializer_list<const char*> allowed, LoadContext& ctx) {
  if (!j.is_object()) return ctx.Fail("expected an object, got " + JsonKind(j));
  for (auto& [k, v] : j.items()) {
    bool ok = k == "comment";
    for (const char* a : allowed) ok = ok || k == a;
    if (!ok) {
      std::string all;
      for (const char* a : allowed) all += (all.empty() ? "" : ", ") + std::string(a);
      return ctx.Fail("unknown entry '" + k + "' (expected " + all + ")");
    }
  }
  return true;
}

// An absent key counts as success and leaves `out` as it was, so the defaults in the struct
// definitions stand. Callers that require a key test j.contains first.
template <class T> bool Optional(const Json& j, const char* key, T& out, LoadContext& ctx) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  FieldScope s(ctx, std::string(".") + key);
  return FieldCodec<T>::Read(*it, out, ctx);
}

// Null has two meanings, told apart by `ok`: true when the key is absent, false when it is present
// but not a list and the error has been reported. Callers must look at `ok` before treating null
// as an empty list.
const Json* List(const Json& j, const char* key, LoadContext& ctx, bool& ok) {
  ok = true;
  auto it = j.find(key);
  if (it == j.end()) return nullptr;
  if (!it->is_array()) {
    FieldScope s(ctx, std::string(".") + key);
    ok = ctx.Fail("expected a list, got " + JsonKind(*it));
    return nullptr;
  }
  return &*it;
}

bool ReadParameter(const Json& j, Controller::Parameter& p, LoadContext& ctx) {
  if (!CheckKeys(j, {"name", "type", "default"}, ctx)) return false;
  if (!j.contains("name") || !j.contains("type")) return ctx.Fail("a parameter needs \"name\" and \"type\"");
  // The type has to be known before the default is read, as it decides which JSON kind the default
  // may have. The two lines therefore cannot swap with the block below.
  if (!Optional(j, "name", p.name, ctx) || !Optional(j, "type", p.type, ctx)) return false;
  if (auto it = j.find("default"); it != j.end()) {
    FieldScope s(ctx, ".default");
    switch (p.type) {
      case AnimatorParameterType::Int: {
        int v = 0;
        if (!FieldCodec<int>::Read(*it, v, ctx)) return false;
        // Parameters of all kinds share one float slot, so an int default of 3 is stored as 3.0
        // and a true bool as 1.0.
        p.defaultValue = static_cast<float>(v);
        break;
      }
      case AnimatorParameterType::Float:
        if (!FieldCodec<float>::Read(*it, p.defaultValue, ctx)) return false;
        break;
      case AnimatorParameterType::Bool: {
        bool v = false;
        if (!FieldCodec<bool>::Read(*it, v, ctx)) return false;
        p.defaultValue = v ? 1.0f : 0.0f;
        break;
      }
      case AnimatorParameterType::Trigger: return ctx.Fail("a trigger has no default");
    }
  }
  return true;
}

// Resolves the parameter name to an index and checks the mode against the parameter's kind, so
// that Holds can compare without checking either again. The controller's parameters must be
// complete before this runs.
bool ReadCondition(const Json& j, const Controller& c, Controller::Condition& out, LoadContext& ctx) {
  if (!CheckKeys(j, {"parameter", "mode", "threshold"}, ctx)) return false;
  std::string name;
  if (!j.contains("parameter")) return ctx.Fail("a condition needs \"parameter\"");
  if (!Optional(j, "parameter", name, ctx)) return false;
  out.parameter = c.FindParameter(name);
  if (out.parameter < 0) return ctx.Fail("no parameter '" + name + "' in this controller");
  auto type = c.parameters[static_cast<size_t>(out.parameter)].type;
  bool numeric = type == AnimatorParameterType::Int || type == AnimatorParameterType::Float;
  // The preset mode matters for bools and triggers, which may leave "mode" out and then mean If. A
  // number has no sensible default comparison, so the next check demands an explicit mode.
  out.mode = numeric ? AnimatorConditionMode::Equals : AnimatorConditionMode::If;
  if (numeric && !j.contains("mode")) return ctx.Fail("a condition on '" + name + "' needs \"mode\"");
  if (!Optional(j, "mode", out.mode, ctx)) return false;
  bool compares = out.mode != AnimatorConditionMode::If && out.mode != AnimatorConditionMode::IfNot;
  // Both flags must agree: an Int with If fails (true, false), and so does a Bool with Greater
  // (false, true).
  if (numeric != compares)
    return ctx.Fail(numeric ? "'" + name + "' is a number: use Equals, NotEqual, Greater or Less"
                            : "'" + name + "' is a bool or trigger: use If or IfNot");
  if (type == AnimatorParameterType::Trigger && out.mode != AnimatorConditionMode::If)
    return ctx.Fail("a trigger condition is always If");
  if (compares) {
    if (!j.contains("threshold")) return ctx.Fail("a condition on '" + name + "' needs \"threshold\"");
    if (!Optional(j, "threshold", out.threshold, ctx)) return false;
  }
  return true;
}

bool ReadTransition(const Json& j, const Controller& c, Controller::Transition& t, LoadContext& ctx) {
  if (!CheckKeys(j, {"to", "conditions", "hasExitTime", "exitTime", "duration"}, ctx)) return false;
  std::string to;
  if (!j.contains("to")) return ctx.Fail("a transition needs \"to\"");
  if (!Optional(j, "to", to, ctx)) return false;
  // Works for states further down the file, and for the state being read itself, because the
  // caller has registered all state names by now.
  t.to = c.FindState(to);
  if (t.to < 0) return ctx.Fail("no state '" + to + "' in this controller");
  if (!Optional(j, "hasExitTime", t.hasExitTime, ctx) || !Optional(j, "exitTime", t.exitTime, ctx) ||
      !Optional(j, "duration", t.duration, ctx))
    return false;
  // Written as a negated comparison so that NaN is refused as well; `exitTime < 0` would let it
  // through. The duration check below does the same. Values above 1 are allowed: 2.5 waits for two
  // and a half runs of the state.
  if (!(t.exitTime >= 0)) return ctx.Fail("exitTime must be 0 or more");
  if (!(t.duration >= 0)) return ctx.Fail("duration must be 0 or more");
  bool ok = true;
  if (const Json* list = List(j, "conditions", ctx, ok)) {
    for (size_t i = 0; i < list->size(); ++i) {
      FieldScope s(ctx, ".conditions[" + std::to_string(i) + "]");
      Controller::Condition cond;
      if (!ReadCondition((*list)[i], c, cond, ctx)) return false;
      t.conditions.push_back(cond);
    }
  }
  // Still false if "conditions" was present but not a list, since the loop is skipped in that
  // case.
  return ok;
}

// Shared by a state's own "transitions" and the controller's "anyStateTransitions". List order is
// kept because Evaluate fires the first transition that holds, which makes the order in the scene
// file a priority.
bool ReadTransitions(const Json& j, const char* key, const Controller& c, std::vector<Controller::Transition>& out,
                     LoadContext& ctx) {
  bool ok = true;
  const Json* list = List(j, key, ctx, ok);
  if (!list) return ok;
  for (size_t i = 0; i < list->size(); ++i) {
    FieldScope s(ctx, std::string(".") + key + "[" + std::to_string(i) + "]");
    Controller::Transition t;
    if (!ReadTransition((*list)[i], c, t, ctx)) return false;
    out.push_back(std::move(t));
  }
  return true;
}

// Guarantees what Sample relies on: at least one key, finite times from 0 up, and times that do
// not go down.
bool ReadTrack(const Json& j, Controller::Track& t, LoadContext& ctx) {
  if (!CheckKeys(j, {"path", "property", "keys"}, ctx)) return false;
  if (!j.contains("property") || !j.contains("keys")) return ctx.Fail("a track needs \"property\" and \"keys\"");
  if (!Optional(j, "path", t.path, ctx) || !Optional(j, "property", t.property, ctx)) return false;
  FieldScope s(ctx, ".keys");
  // Indexing a const Json with a missing key is undefined behaviour, so this depends on the
  // contains test above.
  const Json& keys = j["keys"];
  if (!keys.is_array() || keys.empty()) return ctx.Fail("expected a list of keys, got " + JsonKind(keys));
  for (size_t i = 0; i < keys.size(); ++i) {
    FieldScope k(ctx, "[" + std::to_string(i) + "]");
    const Json& e = keys[i];
    const Json *time = nullptr, *value = nullptr;
    if (e.is_array() && e.size() == 2) {
      time = &e[0];
      value = &e[1];
    } else if (e.is_object() && e.contains("time") && e.contains("value") && e.size() == 2) {
      time = &e["time"];
      value = &e["value"];
    } else {
      return ctx.Fail("expected [time, value] or {\"time\", \"value\"}, got " + JsonKind(e));
    }
    Controller::Key key;
    if (!FieldCodec<float>::Read(*time, key.time, ctx)) return false;
    if (!std::isfinite(key.time) || key.time < 0) return ctx.Fail("a key's time must be 0 or more");
    // Equal times are allowed and make a jump. With keys at 0, 1, 1 and 2, sampling at exactly 1
    // skips both keys at 1 as upper ends and starts from the second one, so the value switches
    // there without a ramp.
    if (!t.keys.empty() && key.time < t.keys.back().time) return ctx.Fail("key times must not go down");
    // The property picks the value format, so it must have been read before the keys.
    if (t.property == AnimatedProperty::Active) {
      bool on = false;
      if (!FieldCodec<bool>::Read(*value, on, ctx)) return false;
      key.value = Vector3(on ? 1.0f : 0.0f, 0, 0);
    } else {
      if (!FieldCodec<Vector3>::Read(*value, key.value, ctx)) return false;
      // A 2D scale key means (x, y, 1), not a flattened z.
      if (t.property == AnimatedProperty::Scale && value->is_array() && value->size() == 2) key.value.z = 1;
    }
    t.keys.push_back(key);
  }
  return true;
}

// Creates the behaviour through its registered factory, then hands each remaining entry to the
// reader registered under that name. Fields not mentioned keep the values the type's constructor
// gave them.
bool ReadBehaviour(const Json& j, std::shared_ptr<StateMachineBehaviour>& out, LoadContext& ctx) {
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
    return ctx.Fail("a behaviour needs a \"type\" text");
  std::string type = j["type"].get<std::string>();
  const BehaviourRegistry::Info* info = BehaviourRegistry::Global().Find(type);
  if (!info) return ctx.Fail("unknown state behaviour type '" + type + "'");
  out = info->create();
  for (auto& [k, v] : j.items()) {
    // These two entries are not fields of the behaviour; without the skip the lookup below would
    // reject them as unknown.
    if (k == "type" || k == "comment") continue;
    FieldScope s(ctx, "." + k);
    auto f = info->fields.find(k);
    if (f == info->fields.end()) return ctx.Fail("unknown field of " + type);
    if (!f->second(*out, v, ctx)) return false;
  }
  return true;
}

// Fills a state whose name is already set. The name stays in the allowed list because the same
// JSON object is visited a second time here.
bool ReadState(const Json& j, const Controller& c, Controller::State& st, LoadContext& ctx) {
  if (!CheckKeys(j, {"name", "duration", "loop", "speed", "tracks", "behaviours", "transitions"}, ctx)) return false;
  // Remembered separately because an explicit duration of 0 must not be replaced by the key times.
  bool hasDuration = j.contains("duration");
  if (!Optional(j, "duration", st.duration, ctx) || !Optional(j, "loop", st.loop, ctx) ||
      !Optional(j, "speed", st.speed, ctx))
    return false;
  if (!(st.duration >= 0)) return ctx.Fail("duration must be 0 or more");
  bool ok = true;
  if (const Json* list = List(j, "tracks", ctx, ok)) {
    for (size_t i = 0; i < list->size(); ++i) {
      FieldScope s(ctx, ".tracks[" + std::to_string(i) + "]");
      Controller::Track t;
      if (!ReadTrack((*list)[i], t, ctx)) return false;
      // Without an explicit duration the longest track decides: tracks ending at 0.75 and 1.0 give
      // 1.0. back() is valid because ReadTrack refuses empty key lists. A state with neither
      // tracks nor duration keeps 0, which Holds treats as one full run already played.
      if (!hasDuration) st.duration = std::max(st.duration, t.keys.back().time);
      st.tracks.push_back(std::move(t));
    }
  }
  // Needed because a "tracks" entry of the wrong kind also gives a null list, and the next List
  // call would set ok back to true and hide the failure.
  if (!ok) return false;
  if (const Json* list = List(j, "behaviours", ctx, ok)) {
    for (size_t i = 0; i < list->size(); ++i) {
      FieldScope s(ctx, ".behaviours[" + std::to_string(i) + "]");
      std::shared_ptr<StateMachineBehaviour> b;
      if (!ReadBehaviour((*list)[i], b, ctx)) return false;
      st.behaviours.push_back(std::move(b));
    }
  }
  if (!ok) return false;
  return ReadTransitions(j, "transitions", c, st.transitions, ctx);
}

}  // namespace

// Reads in dependency order: parameters, state names, state contents, then the default state and
// any-state transitions. Conditions need the parameters, and transitions need the names.
bool FieldCodec<AnimatorController>::Read(const Json& j, AnimatorController& out, LoadContext& ctx) {
  if (!CheckKeys(j, {"parameters", "defaultState", "states", "anyStateTransitions"}, ctx)) return false;
  // Built in a local and moved to `out` at the very end, so a failed read leaves the caller's
  // controller unchanged.
  Controller c;
  bool ok = true;
  if (const Json* list = List(j, "parameters", ctx, ok)) {
    for (size_t i = 0; i < list->size(); ++i) {
      FieldScope s(ctx, ".parameters[" + std::to_string(i) + "]");
      Controller::Parameter p;
      if (!ReadParameter((*list)[i], p, ctx)) return false;
      // Lookups by name return the first match, so a second parameter of the same name could never
      // be reached. Checked before the push, or the new entry would find itself.
      if (c.FindParameter(p.name) >= 0) return ctx.Fail("parameter '" + p.name + "' is declared twice");
      c.parameters.push_back(p);
    }
  }
  if (!ok) return false;
  const Json* states = List(j, "states", ctx, ok);
  if (!ok) return false;
  if (!states || states->empty()) return ctx.Fail("a controller needs at least one state in \"states\"");
  // Names first, so transitions may lead to states further down.
  for (size_t i = 0; i < states->size(); ++i) {
    FieldScope s(ctx, ".states[" + std::to_string(i) + "]");
    const Json& sj = (*states)[i];
    if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string())
      return ctx.Fail("a state needs a \"name\" text");
    Controller::State st;
    st.name = sj["name"].get<std::string>();
    if (c.FindState(st.name) >= 0) return ctx.Fail("state '" + st.name + "' is declared twice");
    c.states.push_back(std::move(st));
  }
  for (size_t i = 0; i < states->size(); ++i) {
    FieldScope s(ctx, ".states[" + std::to_string(i) + "]");
    // The vector has its final size by now, so the reference to c.states[i] stays valid while
    // ReadState searches the same controller for transition targets.
    if (!ReadState((*states)[i], c, c.states[i], ctx)) return false;
  }
  if (auto it = j.find("defaultState"); it != j.end()) {
    FieldScope s(ctx, ".defaultState");
    std::string name;
    if (!FieldCodec<std::string>::Read(*it, name, ctx)) return false;
    c.defaultState = c.FindState(name);
    if (c.defaultState < 0) return ctx.Fail("no state '" + name + "' in this controller");
  }
  if (!ReadTransitions(j, "anyStateTransitions", c, c.anyStateTransitions, ctx)) return false;
  out = std::move(c);
  return true;
}

// ---- playing ------------------------------------------------------------------------

int Animator::Param(const std::string& name, AnimatorParameterType type) const {
  // Shared by the typed setters and getters: resolves the name, checks the kind and returns an
  // index into values_, or -1 after a warning.
  int i = controller.FindParameter(name);
  if (i < 0 || controller.parameters[static_cast<size_t>(i)].type != type) {
    Debug::LogWarning("Animator on '" + gameObject().name + "': no " +
                      EnumNames<AnimatorParameterType>::names[static_cast<size_t>(type)] + " parameter '" + name + "'");
    return -1;
  }
  // Parameters may be set before the first Evaluate. Loading the defaults here and marking them
  // ready keeps Evaluate from overwriting such an early SetTrigger. The cast is there because the
  // const getters come through here too.
  if (!valuesReady_) {
    auto& self = const_cast<Animator&>(*this);
    self.values_.clear();
    for (auto& p : controller.parameters) self.values_.push_back(p.defaultValue);
    self.valuesReady_ = true;
  }
  return i;
}

void Animator::SetInteger(const std::string& name, int value) {
  if (int i = Param(name, AnimatorParameterType::Int); i >= 0)
    values_[static_cast<size_t>(i)] = static_cast<float>(value);
}
int Animator::GetInteger(const std::string& name) const {
  int i = Param(name, AnimatorParameterType::Int);
  // Ints live in float slots, which hold whole numbers exactly up to 16777216 in magnitude.
  return i >= 0 ? static_cast<int>(std::lround(values_[static_cast<size_t>(i)])) : 0;
}
void Animator::SetFloat(const std::string& name, float value) {
  if (int i = Param(name, AnimatorParameterType::Float); i >= 0) values_[static_cast<size_t>(i)] = value;
}
float Animator::GetFloat(const std::string& name) const {
  int i = Param(name, AnimatorParameterType::Float);
  return i >= 0 ? values_[static_cast<size_t>(i)] : 0.0f;
}
void Animator::SetBool(const std::string& name, bool value) {
  if (int i = Param(name, AnimatorParameterType::Bool); i >= 0) values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(const std::string& name) const {
  int i = Param(name, AnimatorParameterType::Bool);
  return i >= 0 && values_[static_cast<size_t>(i)] != 0;
}
void Animator::SetTrigger(const std::string& name) {
  if (int i = Param(name, AnimatorParameterType::Trigger); i >= 0) values_[static_cast<size_t>(i)] = 1;
}
void Animator::ResetTrigger(const std::string& name) {
  if (int i = Param(name, AnimatorParameterType::Trigger); i >= 0) values_[static_cast<size_t>(i)] = 0;
}

const std::string& Animator::CurrentStateName() const {
  // Static, so the reference returned when no state is playing stays valid after the call.
  static const std::string none;
  return current_ >= 0 ? controller.states[static_cast<size_t>(current_)].name : none;
}

bool Animator::Play(const std::string& state) {
  int s = controller.FindState(state);
  if (s < 0) {
    Debug::LogWarning("Animator on '" + gameObject().name + "': no state '" + state + "'");
    return false;
  }
  // Ends a running blend first, so its source state gets its exit. With A blending into B, Play of
  // C runs the exit of A, then the exit of B, then the entry of C.
  if (previous_ >= 0) FinishTransition();
  int old = current_;
  if (old >= 0)
    for (auto& b : controller.states[static_cast<size_t>(old)].behaviours)
      b->OnStateExit(*this, controller.states[static_cast<size_t>(old)].name);
  Enter(s);
  return true;
}

// Sets the state and its clock before the hooks run, so a behaviour that asks for CurrentStateName
// or stateTime sees the new state at 0.
void Animator::Enter(int state) {
  current_ = state;
  time_ = 0;
  // Copied: a behaviour may switch states again from its hook.
  auto& st = controller.states[static_cast<size_t>(state)];
  auto behaviours = st.behaviours;
  std::string name = st.name;
  for (auto& b : behaviours) b->OnStateEnter(*this, name);
}

void Animator::FinishTransition() {
  // Cleared before the hooks run, so a hook that calls Play does not find the transition still
  // open and send the same exits twice.
  int old = std::exchange(previous_, -1);
  if (old < 0) return;
  auto& st = controller.states[static_cast<size_t>(old)];
  auto behaviours = st.behaviours;
  std::string name = st.name;
  for (auto& b : behaviours) b->OnStateExit(*this, name);
}

bool Animator::Holds(const AnimatorController::Transition& t) const {
  // A transition without conditions takes this path even when hasExitTime is false; otherwise it
  // would hold in the very first check.
  if (t.hasExitTime || t.conditions.empty()) {
    const auto& s = controller.states[static_cast<size_t>(current_)];
    // Uses the time before looping, so exit times count whole runs. With a duration of 1.5 and 3
    // seconds played, runs is 2, which passes an exitTime of 2 but not 2.5. A state of no length
    // counts as having run once.
    float runs = s.duration > 0 ? time_ / s.duration : 1.0f;
    if (runs + 1e-5f < t.exitTime) return false;
  }
  for (auto& c : t.conditions) {
    float v = values_[static_cast<size_t>(c.parameter)];
    bool isInt = controller.parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Int;
    // Int values are whole numbers, so the threshold is rounded to one as well: Equals with 1.6
    // matches 2.
    float thr = isInt ? std::round(c.threshold) : c.threshold;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::Equals: ok = v == thr; break;
      case AnimatorConditionMode::NotEqual: ok = v != thr; break;
      case AnimatorConditionMode::Greater: ok = v > thr; break;
      case AnimatorConditionMode::Less: ok = v < thr; break;
      case AnimatorConditionMode::If: ok = v != 0; break;
      case AnimatorConditionMode::IfNot: ok = v == 0; break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::Fire(const AnimatorController::Transition& t) {
  // Triggers are consumed before any hook runs, so one that a behaviour sets again from its hook
  // survives for a later check.
  for (auto& c : t.conditions)
    if (controller.parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
      values_[static_cast<size_t>(c.parameter)] = 0;
  int from = current_;
  // The two branches order the hooks differently. A blend enters the target now and leaves the
  // source when FinishTransition runs later, so both are live in between; a transition of 0
  // seconds leaves the source first and then enters the target.
  if (t.duration > 0) {
    previous_ = from;
    previousTime_ = time_;
    blendTime_ = 0;
    blendDuration_ = t.duration;
    Enter(t.to);
  } else {
    previous_ = from;
    FinishTransition();
    Enter(t.to);
  }
}

// Maps played time into the state: with a duration of 1.5, a time of 2 becomes 0.5 when looping
// and 1.5 when not. The zero test also keeps fmod from dividing by 0.
float Animator::LocalTime(const AnimatorController::State& s, float time) const {
  if (s.duration <= 0) return 0;
  if (s.loop) return std::fmod(time, s.duration);
  return std::min(time, s.duration);
}

Vector3 Animator::Sample(const AnimatorController::Track& track, float time, const AnimatorController::State& s) const {
  float t = LocalTime(s, time);
  const auto& k = track.keys;
  if (track.property == AnimatedProperty::Active) {
    // Starting from the first key gives a defined value before that key's time. The small
    // tolerance below lets a key count as reached when summed frame times fall just short of it.
    Vector3 v = k.front().value;
    for (auto& key : k)
      if (key.time <= t + 1e-6f) v = key.value;
    return v;
  }
  if (t <= k.front().time) return k.front().value;
  if (t >= k.back().time) return k.back().value;
  for (size_t i = 1; i < k.size(); ++i)
    if (t < k[i].time) {
      float span = k[i].time - k[i - 1].time;
      // Fraction of the way between the two keys: with keys at 0 and 0.75, a time of 0.25 gives
      // one third, so values 0 and 2 yield about 0.67.
      float u = span > 0 ? (t - k[i - 1].time) / span : 1.0f;
      return k[i - 1].value + (k[i].value - k[i - 1].value) * u;
    }
  return k.back().value;
}

GameObject* Animator::Target(const AnimatorController::Track& track) {
  auto& b = targets_[track.path];
  if (!b.resolved) {
    // Marked before the lookup, so a missing child is warned about once rather than every frame.
    // The result is kept per path, found or not, and is not looked up again when the hierarchy
    // changes.
    b.resolved = true;
    if (track.path.empty()) {
      b.target = &gameObject();
    } else if (Transform* t = transform().Find(track.path)) {
      b.target = &t->gameObject();
    } else {
      Debug::LogWarning("Animator on '" + gameObject().name + "': no child '" + track.path +
                        "' for the tracks that name it");
    }
  }
  return b.target.get();
}

// Goes through the current state's tracks. A track blends if the old state has one for the same
// path and property; otherwise it takes its full value at once. Properties driven by the old state
// alone are left where they were.
void Animator::Write(float blend) {
  const auto& cur = controller.states[static_cast<size_t>(current_)];
  const AnimatorController::State* old = previous_ >= 0 ? &controller.states[static_cast<size_t>(previous_)] : nullptr;
  for (const auto& track : cur.tracks) {
    GameObject* go = Target(track);
    if (!go) continue;
    Vector3 v = Sample(track, time_, cur);
    // On/off values have no middle, so an active track switches to the new state's value as soon
    // as the transition starts.
    if (old && track.property != AnimatedProperty::Active)
      for (const auto& ot : old->tracks)
        if (ot.path == track.path && ot.property == track.property) {
          v = Vector3::Lerp(Sample(ot, previousTime_, *old), v, blend);
          break;
        }
    switch (track.property) {
      case AnimatedProperty::Position: go->transform().SetLocalPosition(v); break;
      case AnimatedProperty::Scale: go->transform().SetLocalScale(v); break;
      case AnimatedProperty::Active:
        // Calls SetActive on a change only, not on each frame the track is evaluated.
        if (go->activeSelf() != (v.x > 0.5f)) go->SetActive(v.x > 0.5f);
        break;
    }
  }
}

void Animator::Evaluate(float dt) {
  if (controller.states.empty()) return;
  if (!valuesReady_) {
    values_.clear();
    for (auto& p : controller.parameters) values_.push_back(p.defaultValue);
    valuesReady_ = true;
  }
  // The clamp keeps a controller filled in by code from indexing outside its states. The new state
  // then advances by this frame's step below, so its first written pose is one step in, not at 0.
  if (current_ < 0) Enter(std::clamp(controller.defaultState, 0, static_cast<int>(controller.states.size()) - 1));
  if (current_ < 0) return;  // a behaviour switched the animator off

  // A negative dt or speed stops the clock instead of running it backwards.
  float step = std::max(0.0f, dt * speed);
  time_ += step * controller.states[static_cast<size_t>(current_)].speed;
  if (previous_ >= 0) {
    previousTime_ += step * controller.states[static_cast<size_t>(previous_)].speed;
    // Blending runs on dt without the Animator's speed, so a transition of 0.25 seconds takes that
    // much game time even at speed 0.
    blendTime_ += std::max(0.0f, dt);
    if (blendTime_ + 1e-6f >= blendDuration_) FinishTransition();
  }

  // No transition is looked for while a blend runs, so just two states are ever mixed. A blend
  // that ended a few lines above lets the next transition fire in the same frame.
  if (previous_ < 0) {
    const AnimatorController::Transition* fire = nullptr;
    for (auto& t : controller.anyStateTransitions)
      if (t.to != current_ && Holds(t)) {
        fire = &t;
        break;
      }
    if (!fire)
      for (auto& t : controller.states[static_cast<size_t>(current_)].transitions)
        if (Holds(t)) {
          fire = &t;
          break;
        }
    if (fire) Fire(*fire);
  }
  // Hooks run by the steps above may have disabled this Animator, which resets current_ to -1;
  // Write would then index outside the states.
  if (current_ < 0 || !isActiveAndEnabled()) return;
  // With 0.1 of 0.25 seconds elapsed the weight is 0.4. On the frame a blend starts it is 0, so
  // shared tracks still show the old state and do not jump.
  Write(previous_ >= 0 && blendDuration_ > 0 ? std::clamp(blendTime_ / blendDuration_, 0.0f, 1.0f) : 1.0f);
}

// The animator system of the object's own runtime (several may be alive).
static Runtime* OwnRuntime(const Component& c) {
  // Falls back to the current runtime for an object that has none of its own.
  return c.gameObject().runtime() ? c.gameObject().runtime() : Runtime::Current();
}

void Animator::OnEnable() {
  if (Runtime* r = OwnRuntime(*this)) r->OwnedSystem<AnimatorSystem>().Add(*this);
}

void Animator::OnDisable() {
  if (Runtime* r = OwnRuntime(*this)) r->OwnedSystem<AnimatorSystem>().Remove(*this);
  // Like a fresh start when enabled again: the default state, parameters kept.
  current_ = -1;
  previous_ = -1;
  time_ = 0;
}

// ---- system -------------------------------------------------------------------------

void AnimatorSystem::Add(Animator& a) {
  // Adding twice has no effect; a duplicate entry would advance the Animator twice per frame.
  for (auto& r : animators_)
    if (r.get() == &a) return;
  animators_.emplace_back(&a);
}

void AnimatorSystem::Remove(Animator& a) {
  // Also drops entries whose Animator no longer exists, besides the one asked for.
  std::erase_if(animators_, [&](const Ref<Animator>& r) { return !r || r.get() == &a; });
}

void AnimatorSystem::Tick(float scaledDeltaTime, float) {
  // Copied: an animator's behaviours may enable or disable animators.
  auto list = animators_;
  // Entries are tested again just before use, because an earlier Animator's hooks may have
  // destroyed or disabled a later one. An Animator added during this loop is in animators_ but not
  // in the copy, so it gets its first evaluation on the next tick.
  for (auto& r : list)
    if (Animator* a = r.get(); a && a->isActiveAndEnabled()) a->Evaluate(scaledDeltaTime);
  std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

}  // namespace wf
