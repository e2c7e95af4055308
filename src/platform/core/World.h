// The world scene objects live in, as the objects and the engine's lower layers
// see it: the calls an object makes when it changes (a component attached or
// enabled, an object activated or re-parented), its routines, the random
// source, and the services that layers above core lend it (the physics world,
// input), found by type. The runtime (platform/scene/Runtime.h) is the one
// world; core, input and physics reach it only through this class.
//
// Several worlds may be alive at once (two hosts in one test). "The" world that
// static helpers talk to is the one running a frame, loading a scene or ending,
// otherwise the most recently created live one.
#pragma once
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Routine.h"

namespace wf {

class Component;
class GameObject;

class World {
public:
  /// A new world is live and current at once.
  World();
  virtual ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The current world; null when none is alive.
  static World* Current();

  // ---- lifecycle, called by GameObject and Component ----------------------
  virtual void OnComponentAttached(Component& c) = 0;
  virtual void OnComponentEnabledChanged(Component& c) = 0;
  virtual void OnActiveChanged(GameObject& go) = 0;
  virtual void OnParentChanged(GameObject& go) = 0;
  virtual void StartRoutine(Component& owner, Routine r) = 0;
  virtual void StopRoutines(const Component* owner) = 0;

  /// The world's random source (Random's static helpers draw from it).
  RandomSource& random() { return random_; }

  /// The service of type S lent to this world, or null. S is the exact type
  /// lent, not a base of it.
  template <class S> S* service() const { return static_cast<S*>(FindService(typeid(S))); }
  /// Lends `s` (null: takes the service back); the lender keeps it alive
  /// while the world may hand it out.
  template <class S> void Lend(S* s) { LendService(typeid(S), s); }

protected:
  /// Makes `w` current until the scope ends.
  class CurrentScope {
  public:
    explicit CurrentScope(World* w);
    ~CurrentScope();
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

  private:
    World* previous_;
  };
  /// Makes this world current (while it ends).
  void MakeCurrent();
  /// The world is no longer live: the newest live one becomes current. The
  /// destructor does it too, when the derived world has not done it earlier.
  void Retire();

private:
  void* FindService(const std::type_info& type) const;
  void LendService(const std::type_info& type, void* s);

  RandomSource random_;
  std::vector<std::pair<const std::type_info*, void*>> services_;
  bool retired_ = false;
};

}  // namespace wf
