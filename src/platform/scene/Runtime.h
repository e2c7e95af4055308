// The runtime: one running game world. It owns every scene object, the open
// scenes, game time, the physics world, input, the key-value store, the clocks
// and the random source. The hosts (windowed and headless) create one runtime and
// call Frame() once per displayed frame.
//
// The runtime's sources, one per concern: Runtime.cpp (owning, starting and
// ending; the current runtime), RuntimeObjects.cpp (object lifecycle),
// RuntimeRoutines.cpp, RuntimeFrame.cpp, RuntimeScenes.cpp (resolving and
// loading scenes) and RuntimeFacades.cpp (Time, Prefs, SceneManager...).
//
// One frame (Frame), in this order:
//   1. Time moves on: the real frame time, cut to kMaxFrameTime, times
//      timeScale (0 when negative) is the frame's game time.
//   2. Input is sampled once, so "went down this frame" reads the same for
//      every component.
//   3. Start of every component enabled since the last such pass, in the
//      order they were enabled (so after every Awake of the same load).
//   4. As many fixed physics steps as game time owes, at most
//      kMaxStepsPerFrame (what a longer hitch owes beyond that is dropped).
//      One step:
//        a. FixedUpdate, in wake order;
//        b. the Box2D step of fixedDeltaTime: script moves go to the bodies,
//           the world steps, bodies write back to their transforms;
//        c. trigger callbacks for the contacts that began or ended in the
//           step, to both parties;
//        d. objects and components destroyed so far are removed (as in 10);
//        e. Start of the components enabled during the step (as in 3), so
//           they are started before the next step.
//   5. Update, in wake order.
//   6. Wait-and-resume routines whose wait (scaled game time) is over resume,
//      in the order they were started; a routine started or resumed in this
//      frame waits at least until the next one.
//   7. Frame systems tick, with the frame's scaled and unscaled time, in the
//      order they were added. The runtime's own systems are added when first
//      needed: the tween system when a tween is first made or killed, the
//      animator system when an Animator is first enabled; so tweens and
//      animators tick in the order a run first used them. Tweens advance in the order
//      they were made (one made during the tick starts in the next frame),
//      animators in the order they were enabled.
//   8. LateUpdate (camera moves), in wake order.
//   9. Delayed destruction: objects whose Destroy delay (scaled game time)
//      has run out are destroyed, in the order Destroy was called.
//  10. Objects and components destroyed during the frame are removed: over
//      an object's subtree OnDisable, then OnDestroy (frame systems drop what
//      targets it: its tweens are killed); again until no callback destroys
//      more.
//  11. A scene load asked for during the frame: the new scene is built off
//      line; the open scenes' objects (all but those that survive loads) are
//      destroyed while the old scene is still the active one, then the new
//      scene is active and its objects wake (Awake, OnEnable; in file order,
//      parents before children); their Start comes in step 3 of the next
//      frame. A scene that fails to build is logged and the open scenes stay.
// FixedUpdate, Update and LateUpdate go only to started, active and enabled
// components; wake order is the order in which components got their Awake.
// Drawing is the host's, after Frame().
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace wf {

class PhysicsWorld;
class KeyValueStore;
class SceneLoader;
class TemplatePools;
class Prefab;
struct LoadedScene;

/// A loaded scene: its name (file name without extension) and its path as the
/// engine reports it ("Assets/Scenes/Levels/Intro/1.json").
class Scene {
public:
  std::string name;
  std::string path;
  bool isLoaded = true;
  /// The scene's root objects in creation order.
  std::vector<GameObject*> GetRootGameObjects() const;

private:
  friend class Runtime;
  Runtime* runtime_ = nullptr;
};

/// Something that runs once per frame after routines and before LateUpdate,
/// in scaled time (the tweening system, for example).
class IFrameSystem {
public:
  virtual ~IFrameSystem() = default;
  virtual void Tick(float scaledDeltaTime, float unscaledDeltaTime) = 0;
  /// Called before objects are removed, so systems can drop what targets them.
  virtual void OnObjectDestroyed(GameObject& go) { (void)go; }
};

struct RuntimeOptions {
  /// Folder that holds "Assets/".
  std::string contentRoot = ".";
  /// Key-value store file; empty for an in-memory store that nothing keeps.
  std::string storePath;
  /// Clock to use; null for the system clock.
  std::shared_ptr<IClock> clock;
  int screenWidth = 720;
  int screenHeight = 1280;
  /// Whether a player sits at this runtime to answer a question that waits
  /// for an answer (the first start's consent question): true in the window;
  /// scripted and test runs go on without asking unless they want the question.
  bool asksPlayer = false;
};

class Runtime : public World {
public:
  static constexpr int kMaxStepsPerFrame = 8;
  /// Longest frame time that counts; a longer hitch (the app was in the
  /// background) is cut to this so the game does not leap.
  static constexpr double kMaxFrameTime = 0.25;

  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  /// The runtime that game code talks to: the one running a frame, loading a
  /// scene or ending, otherwise the most recently created live one; null when
  /// none is alive.
  static Runtime* Current();

  // ---- frames -------------------------------------------------------------
  /// Runs one frame of `unscaledDt` real seconds.
  void Frame(double unscaledDt);
  /// Fraction (0..1) of a physics step that scaled time has run past the last
  /// step; drawing interpolates body positions by it.
  float interpolation() const;
  int frameCount() const { return frameCount_; }

  // ---- time ---------------------------------------------------------------
  float timeScale = 1.0f;
  /// Game time of one physics step, seconds (0.02 by default).
  float fixedDeltaTime = 0.02f;
  /// Scaled frame time; inside a physics step it reads fixedDeltaTime.
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  /// Scaled game time since the runtime started, seconds.
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  bool inFixedStep() const { return inFixedStep_; }

  // ---- objects ------------------------------------------------------------
  /// A new empty active object in the active scene, live at once.
  GameObject* CreateObject(const std::string& name);
  /// Makes objects built off-line (by the scene loader) live in `scene`, in the
  /// given order: wakes the active ones and schedules their Start.
  void Commit(std::vector<std::shared_ptr<GameObject>>& objects, Scene* scene);
  /// Destroys the object and its children at the end of the frame, or after
  /// `delay` seconds of scaled game time.
  void Destroy(GameObject* go, float delay = 0);
  void Destroy(Component* c);
  /// The object (a root) survives scene loads.
  void DontDestroyOnLoad(GameObject* go);
  /// Every live object, in creation order.
  const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }
  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
  /// A live object by name, active only; null when none.
  GameObject* Find(const std::string& name) const;

  template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    FindObjectsOfType(out, includeInactive);
    return out;
  }
  /// The same into `out` (emptied first), for a caller that keeps its list
  /// from frame to frame.
  template <class T> void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    for (auto& go : objects_) {
      if (go->destroyed_ || (!includeInactive && !go->activeInHierarchy_)) continue;
      for (auto& c : go->components_)
        if (auto* t = ComponentAs<T>(c.get()); t && !c->destroyed_ && (includeInactive || c->enabled_))
          out.push_back(t);
    }
  }
  template <class T> T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& go : objects_) {
      if (go->destroyed_ || (!includeInactive && !go->activeInHierarchy_)) continue;
      for (auto& c : go->components_)
        if (auto* t = ComponentAs<T>(c.get()); t && !c->destroyed_ && (includeInactive || c->enabled_)) return t;
    }
    return nullptr;
  }

  // ---- scenes -------------------------------------------------------------
  /// Asks for `ref` to replace every open scene at the end of this frame.
  /// Accepts a bare name ("LevelGroupsMenu"), a path below Assets/ without the
  /// extension ("Scenes/Levels/Intro/1") or the full reported path. Returns
  /// false (and logs the error) when the reference names no scene file.
  bool LoadScene(const std::string& ref);
  /// True when a scene asked for with LoadScene replaces the open ones at the
  /// end of this frame.
  bool sceneLoadPending() const { return !pendingLoad_.empty(); }
  /// Loads `ref` at once in place of the open scenes (hosts, at start-up and in
  /// tests). On failure the open scenes stay and `error` says why.
  bool LoadSceneNow(const std::string& ref, std::string* error = nullptr);
  /// Loads a scene from JSON text at once, as if it were the file `path`
  /// (tools and tests). On failure the open scenes stay and `error` says why.
  bool LoadSceneText(const std::string& text, const std::string& path, std::string* error = nullptr);
  Scene& activeScene() { return *active_; }
  const Scene& activeScene() const { return *active_; }
  /// Scene file path (as reported) for a reference, or empty when none exists.
  std::string ResolveScene(const std::string& ref) const;
  const std::string& contentRoot() const { return options_.contentRoot; }
  bool asksPlayer() const { return options_.asksPlayer; }
  /// Absolute file path for a project path such as "Assets/Scenes/Main.json".
  std::string FilePath(const std::string& projectPath) const;
  SceneLoader& loader() { return *loader_; }
  /// Instances of often-spawned templates kept for reuse (see TemplatePools).
  TemplatePools& pools() { return *pools_; }
  /// Makes room in the runtime's own lists for `objects` more live objects
  /// with `components` components, so that they can wake without allocating.
  void ReserveRoom(size_t objects, size_t components);

  // ---- services -----------------------------------------------------------
  InputState& input() { return input_; }
  PhysicsWorld& physics() { return *physics_; }
  KeyValueStore& store() { return *store_; }
  IClock& clock() { return *clock_; }
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void SetScreenSize(int w, int h) {
    screenWidth_ = w;
    screenHeight_ = h;
  }

  void AddSystem(IFrameSystem* system);
  void RemoveSystem(IFrameSystem* system);
  /// The runtime's own frame system of type T (default-constructible), made and
  /// added on first use. It lives as long as the runtime and outlasts every
  /// object, so OnDestroy code may still use it.
  template <class T> T& OwnedSystem() {
    for (auto& s : ownedSystems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return *t;
    auto made = std::make_unique<T>();
    T& ref = *made;
    ownedSystems_.push_back(std::move(made));
    AddSystem(&ref);
    return ref;
  }

  /// Host events, delivered to every live component.
  void ApplicationFocus(bool focus);
  /// The app was hidden or sent to the background (true), or came back (false).
  /// Only a change is delivered: a second "hidden" while hidden is dropped.
  void ApplicationPause(bool paused);
  bool applicationPaused() const { return applicationPaused_; }
  void ApplicationQuit();
  /// Set by game code (Application::Quit); the host ends its loop.
  bool quitRequested = false;

  // ---- routines (used by Component) ---------------------------------------
  void StartRoutine(Component& owner, Routine r) override;
  void StopRoutines(const Component* owner) override;
  void StopRoutines(const GameObject* owner);
  size_t routineCount() const { return routines_.size(); }

  // ---- lifecycle plumbing (used by GameObject and Component) --------------
  void OnComponentAttached(Component& c) override;
  void OnComponentEnabledChanged(Component& c) override;
  void OnActiveChanged(GameObject& go) override;
  void OnParentChanged(GameObject& go) override;

private:
  struct RoutineEntry {
    Routine::Handle h;
    Component* owner;
    std::weak_ptr<Component> alive;
    double resumeAt;
    int resumeAfterFrame;
  };
  struct DelayedDestroy {
    std::weak_ptr<GameObject> go;
    uint32_t incarnation;  // a pooled object recycled since is not the one meant
    double at;
  };

  void RefreshActive(GameObject& go, bool parentActive);
  void Wake(GameObject& go);
  void WakeComponent(Component& c);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void RunPendingStarts();
  void FixedStep();
  void RunRoutines();
  void FlushDestroyed();
  void DestroyNow(GameObject& go);
  void ReplaceScenes(const std::string& path);
  bool ParseAndCommitScene(const std::string& path, std::string* error);
  void CommitScene(const std::string& path, LoadedScene& built);
  void ResumeRoutine(size_t index);

  // Slack when game times are compared: a wait ends on the frame whose time
  // reaches it, float rounding aside.
  static constexpr double kTimeEpsilon = 1e-6;

  RuntimeOptions options_;
  std::shared_ptr<IClock> clock_;
  InputState input_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<SceneLoader> loader_;
  std::unique_ptr<TemplatePools> pools_;

  std::vector<std::shared_ptr<GameObject>> objects_;
  std::vector<Component*> live_;  // woken components in wake order; null when gone
  // Slots in live_ of the components whose type declares FixedUpdate, Update,
  // LateUpdate, in wake order: the frame walks these, not every component.
  std::vector<int> fixedUpdaters_, updaters_, lateUpdaters_;
  void NoteHookSlots(const Component& c, int slot);
  std::vector<Component*> pendingStarts_;
  std::vector<GameObject*> destroyQueue_;
  // Kept from one destruction to the next: the subtree being destroyed, the
  // walk's stack, and the dead objects on their way out of objects_.
  std::vector<GameObject*> subtree_, walk_;
  std::vector<std::shared_ptr<GameObject>> dying_;
  int destroyDepth_ = 0;
  // Set when an object was marked destroyed and its memory is still to be compacted away.
  bool objectsDied_ = false;
  std::vector<std::shared_ptr<Component>> componentDestroyQueue_;
  std::vector<DelayedDestroy> delayed_;
  std::vector<RoutineEntry> routines_;
  std::vector<IFrameSystem*> systems_;
  std::vector<std::unique_ptr<IFrameSystem>> ownedSystems_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> dontDestroyScene_;
  Scene* active_ = nullptr;
  std::string pendingLoad_;
  uint64_t nextId_ = 1;

  float deltaTime_ = 0, unscaledDeltaTime_ = 0;
  double time_ = 0, unscaledTime_ = 0, fixedAccumulator_ = 0;
  bool inFixedStep_ = false;
  bool applicationPaused_ = false;
  int frameCount_ = 0;
  int screenWidth_, screenHeight_;
};

/// Game time, read from the current runtime.
class Time {
public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float time();
  static float timeScale();
  static void SetTimeScale(float scale);
  static int frameCount();
};

/// The screen (window) size in pixels.
class Screen {
public:
  static int width();
  static int height();
};

/// The application as a whole.
class Application {
public:
  /// Asks the host to end the game after this frame.
  static void Quit();
};

/// Scene changes, as game code asks for them.
/// The running game's key-value store (see KeyValueStore for the rules: missing
/// text reads as empty, a missing integer as 0, every write is durable at once;
/// a write that cannot reach the file is logged, kept in memory and retried).
class Prefs {
public:
  static std::string GetString(const std::string& key, const std::string& def = "");
  static int GetInt(const std::string& key, int def = 0);
  static void SetString(const std::string& key, const std::string& value);
  static void SetInt(const std::string& key, int value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  /// Wipes every key.
  static void DeleteAll();
  /// Writes what earlier failed writes kept in memory; true when none waits.
  static bool RetryPendingWrites();
  /// True while some write has not reached the file.
  static bool WritesFailing();
};

class SceneManager {
public:
  static bool LoadScene(const std::string& ref);
  static Scene& GetActiveScene();
};

// Free functions that game code uses like the engine's static helpers.
void Destroy(GameObject* go, float delay = 0);
void Destroy(Component* c);
void DontDestroyOnLoad(GameObject* go);
GameObject* FindWithTag(const std::string& tag);
std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  Runtime* rt = Runtime::Current();
  return rt ? rt->FindObjectsOfType<T>(includeInactive) : std::vector<T*>{};
}
template <class T> T* FindObjectOfType(bool includeInactive = false) {
  Runtime* rt = Runtime::Current();
  return rt ? rt->FindObjectOfType<T>(includeInactive) : nullptr;
}

}  // namespace wf
