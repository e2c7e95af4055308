// The settings panel, the first start's consent question, and the short
// messages the menus give when a tap is refused. Each is a template of its
// own with a canvas of its own (Assets/Prefabs/Menus/, made by
// tools/make_panels.py), placed over whatever scene is open by a static
// Open/Show, so any screen can offer them with one button.
#pragma once
#include <functional>
#include <string>

#include "navigation/BackNavigation.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"
#include "platform/ui/Graphic.h"

namespace wf {

/// What a settings switch turns on and off.
enum class SettingSwitchKind { Sound, Music, Haptics, Analytics };

template <> struct EnumNames<SettingSwitchKind> {
  static constexpr std::array names{"Sound", "Music", "Haptics", "Analytics"};
};

/// One row of the settings panel: a label and a switch; a tap anywhere on the
/// row turns the setting over and writes it at once. The analytics switch is
/// on only when the player agreed.
class SettingSwitch : public Component {
public:
  /// How far the knob sits from the track's centre, canvas units.
  static constexpr float kKnobTravel = 37;

  SettingSwitchKind _setting = SettingSwitchKind::Sound;
  /// The switch's track, coloured by the state.
  Ref<Image> _track;
  /// The knob, right when on, left when off.
  Ref<GameObject> _knob;
  /// "On" or "Off"; may be unset.
  Ref<Text> _state;
  Color _onColor{0.263f, 0.627f, 0.278f, 1};
  Color _offColor{0.227f, 0.267f, 0.439f, 1};

  template <class F> static void Fields(F& f) {
    f.Add("_setting", &SettingSwitch::_setting);
    f.Add("_track", &SettingSwitch::_track);
    f.Add("_knob", &SettingSwitch::_knob);
    f.Add("_state", &SettingSwitch::_state);
    f.Add("_onColor", &SettingSwitch::_onColor);
    f.Add("_offColor", &SettingSwitch::_offColor);
    f.Method("Toggle", &SettingSwitch::Toggle);
  }

  void Start() override { Refresh(); }
  /// Turns the setting over, writes it, and shows the new state.
  void Toggle();
  /// Shows the setting's state as stored now.
  void Refresh();
  bool IsOn() const;
};

/// The settings panel: sound, music, haptics, play statistics, and the reset
/// of all progress behind its confirmation. Open it from anywhere with Open().
/// The back key closes the confirmation, then the panel.
class SettingsPanel : public Component, public IBackHandler {
public:
  static constexpr const char* kTemplate = "Prefabs/Menus/SettingsPanel";

  /// The confirmation of a reset (inactive until asked for).
  Ref<GameObject> _confirmReset;

  template <class F> static void Fields(F& f) {
    f.Add("_confirmReset", &SettingsPanel::_confirmReset);
    f.Method("Close", &SettingsPanel::Close);
    f.Method("AskReset", &SettingsPanel::AskReset);
    f.Method("CancelReset", &SettingsPanel::CancelReset);
  }

  /// Places the panel over the active scene, or returns the one already open;
  /// null (with an error in the log) when the template cannot be built.
  static SettingsPanel* Open();
  /// The panel open now, or null.
  static SettingsPanel* Current();

  /// Removes the panel (the reset confirmation with it).
  void Close();
  /// Shows the reset confirmation.
  void AskReset();
  /// Hides it again.
  void CancelReset();
  void OnDestroy() override;

  int BackLayer() const override { return kPanel + 20; }
  void OnBack() override;
  void Update() override { BackNavigation::ProcessFrame(); }
};

/// Opens the settings panel (wired to a click hook: the groups menu's
/// settings button, the pause panel's).
class SettingsOpener : public Component {
public:
  template <class F> static void Fields(F& f) { f.Method("OpenSettings", &SettingsOpener::OpenSettings); }
  void OpenSettings() { SettingsPanel::Open(); }
};

/// The first start's question: may anonymous play statistics be sent? Two
/// buttons, neither chosen in advance; the answer is stored and can be changed
/// in the settings. The back key does not answer it: the question stays.
class ConsentPanel : public Component, public IBackHandler {
public:
  static constexpr const char* kTemplate = "Prefabs/Menus/ConsentPanel";

  template <class F> static void Fields(F& f) {
    f.Method("Agree", &ConsentPanel::Agree);
    f.Method("Decline", &ConsentPanel::Decline);
  }

  /// Places the question over the active scene; `answered` runs once, after
  /// the answer is stored. Null (with an error in the log) when the template
  /// cannot be built; the caller then goes on without an answer.
  static ConsentPanel* Open(std::function<void()> answered);
  static ConsentPanel* Current();

  void Agree();
  void Decline();
  void OnDestroy() override;

  int BackLayer() const override { return kPanel + 20; }
  void OnBack() override {}
  void Update() override { BackNavigation::ProcessFrame(); }

private:
  void Answer(bool agreed);
  std::function<void()> answered_;
};

/// A short message near the top of the screen that goes by itself: why a tap
/// was refused ("Pass level 3 first"). A new message replaces the one shown.
class MenuToast : public Component {
public:
  static constexpr const char* kTemplate = "Prefabs/Menus/Toast";

  Ref<Text> _text;
  /// Seconds of real time the message stays.
  float _seconds = 2.2f;

  template <class F> static void Fields(F& f) {
    f.Add("_text", &MenuToast::_text);
    f.Add("_seconds", &MenuToast::_seconds);
  }

  /// Shows `text` over the active scene.
  static MenuToast* Show(const std::string& text);
  static MenuToast* Current();
  /// The text shown now ("" when none).
  static std::string Shown();

  void Update() override;
  void OnDestroy() override;

private:
  float left_ = 0;
};

}  // namespace wf
