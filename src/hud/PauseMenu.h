// Pause: the HUD's pause button, the pause panel and the game's reaction to
// leaving the screen. While the panel is open, game time stands still (time
// scale 0; physics, routines and tweens in game time wait) and the slingshot
// takes no pointer input. Resuming puts back exactly the time scale there was,
// so a pull under way goes on slowed as before. The game pauses by itself when
// its window loses focus, is minimised or hidden, or the app goes to the
// background, and never resumes by itself.
#pragma once
#include <vector>

#include "navigation/BackNavigation.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"
#include "platform/ui/EventHook.h"

namespace wf {

/// On the pause panel (with a CanvasGroup that shows and hides it).
class PauseMenu : public Component, public IBackHandler {
public:
  /// What the panel's Settings button opens; the button hides while nothing is wired.
  EventHook _onSettings;
  /// The Settings button.
  Ref<GameObject> _settingsButton;
  /// The Hint button: shown only in a level with a one-time hint.
  Ref<GameObject> _hintButton;

  template <class F> static void Fields(F& f) {
    f.Add("_onSettings", &PauseMenu::_onSettings);
    f.Add("_settingsButton", &PauseMenu::_settingsButton);
    f.Add("_hintButton", &PauseMenu::_hintButton);
    f.Method("Open", &PauseMenu::Open);
    f.Method("Resume", &PauseMenu::Resume);
    f.Method("Restart", &PauseMenu::Restart);
    f.Method("OpenLevels", &PauseMenu::OpenLevels);
    f.Method("OpenLevelGroups", &PauseMenu::OpenLevelGroups);
    f.Method("OpenSettings", &PauseMenu::OpenSettings);
    f.Method("ShowHint", &PauseMenu::ShowHint);
  }

  PauseMenu();
  ~PauseMenu() override;

  /// The pause panel of the running level, or null.
  static PauseMenu* Find();
  /// True while a pause panel is open.
  static bool IsGamePaused();

  /// Stops game time and shows the panel; nothing when it is open already or
  /// the level is over (the victory screen has replaced the HUD).
  void Open();
  /// Hides the panel and puts back the time scale it found.
  void Resume();
  /// Reloads the level at once.
  void Restart();
  /// The levels menu of the level's group.
  void OpenLevels();
  /// The menu of level groups.
  void OpenLevelGroups();
  /// Calls `_onSettings`; the panel stays open beneath the settings. Until
  /// a settings panel is wired there, the button is hidden.
  void OpenSettings();
  /// Opens the level's one-time hint card again, over the panel; closing the
  /// card comes back to the panel, still paused.
  void ShowHint();

  bool IsOpen() const { return open_; }
  /// The time scale that Resume puts back.
  float savedTimeScale() const { return savedTimeScale_; }
  /// Whether the level is still being played (pausing makes sense).
  bool CanPause() const;

  /// Starts hidden.
  void Awake() override;
  /// Hides the Settings button when nothing is wired to it, the Hint button
  /// in a level without a hint.
  void Start() override;
  void Update() override { BackNavigation::ProcessFrame(); }
  void OnApplicationFocus(bool focus) override;
  void OnApplicationPause(bool paused) override;
  /// A level that ends while paused leaves game time running for the next scene.
  void OnDestroy() override;

  /// Open panel: resume. In play: pause. After the level: the levels menu.
  int BackLayer() const override { return open_ ? kPanel : kScreen; }
  void OnBack() override;

private:
  void SetFader(bool visible);
  void Leave();
  /// Every pause panel there is, so asking whether the game is paused (the
  /// controls do every frame) looks at the panels, not at every object.
  static std::vector<PauseMenu*>& Panels();
  bool open_ = false;
  float savedTimeScale_ = 1;
};

/// The HUD's pause button: its click hook calls Pause.
class PauseButton : public Component {
public:
  template <class F> static void Fields(F& f) { f.Method("Pause", &PauseButton::Pause); }
  /// Opens the level's pause panel; a level without one says so in the log.
  void Pause();
};

}  // namespace wf
