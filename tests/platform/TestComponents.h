// Components that record what the engine does to them, for the engine's tests.
#pragma once
#include <string>
#include <vector>

#include "platform/host/Hosts.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Fields.h"
#include "platform/scene/SceneLoader.h"

namespace wf::test {

/// Every lifecycle call, as "Object.Hook".
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class Recorder : public Component {
public:
  int value = 0;
  Ref<GameObject> other;
  Ref<Recorder> peer;
  template <class F> static void Fields(F& f) {
    f.Add("value", &Recorder::value);
    f.Add("other", &Recorder::other);
    f.Add("peer", &Recorder::peer);
  }
  void Note(const char* hook) { Calls().push_back(name() + "." + hook); }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { ++updates; }
  void FixedUpdate() override { ++fixedUpdates; }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnTriggerEnter2D(Collider2D& c) override {
    Note("OnTriggerEnter2D");
    ++triggers;
    lastOther = c.name();
  }
  int updates = 0, fixedUpdates = 0, triggers = 0;
  std::string lastOther;
};

/// Destroys its own object when a trigger touches it.
class DestroyOnTrigger : public Component {
public:
  void OnTriggerEnter2D(Collider2D&) override {
    ++hits;
    Destroy(&gameObject());
    gameObject().SetActive(false);
  }
  int hits = 0;
};

inline void RegisterTestTypes() {
  RegisterPlatformTypes();
  ComponentRegistry::Global().Register<Recorder>("Recorder");
  ComponentRegistry::Global().Register<DestroyOnTrigger>("DestroyOnTrigger");
}

/// A headless host on the tests' own content folder.
inline HeadlessHost::Options TestContent() {
  HeadlessHost::Options o;
  o.contentRoot = WF_TEST_DATA "/content";
  return o;
}

}  // namespace wf::test
