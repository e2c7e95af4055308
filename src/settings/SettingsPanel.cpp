/*
 * Turns taps on the settings rows into calls to Settings, and lays the settings panel, the consent
 * question and the toast over the active scene. Place builds an object from its template, and the
 * weak references g_settings, g_consent and g_toast remember the one that is open. Open and Show
 * reuse that object and place a new one only when the reference is empty. Code that closes an
 * object empties its reference before Destroy, so an Open straight afterwards places a fresh
 * object instead of returning the one about to go.
 */
#include "settings/SettingsPanel.h"

#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Canvas.h"
#include "settings/Settings.h"

namespace wf {

namespace {

// The template's root object placed over the active scene, with its component T.
template <class T> T* Place(const char* templ) {
  Runtime* rt = Runtime::Current();
  if (!rt) return nullptr;
  std::string error;
  PrefabRef prefab = rt->loader().LoadPrefab(templ, error);
  if (!prefab) {
    Debug::LogError(error);
    return nullptr;
  }
  GameObject* go = Instantiate(prefab);
  T* t = go ? go->GetComponent<T>() : nullptr;
  // Without its component nobody would hold a reference to the placed object, so it is removed
  // here rather than left lying over the scene.
  if (go && !t) {
    Debug::LogError(std::string(templ) + ": the template's root has no " + typeid(T).name());
    rt->Destroy(go);
  }
  return t;
}

// The one of each open now; weak, so a scene change or the end of a runtime
// that takes the object leaves them empty.
Ref<SettingsPanel> g_settings;
Ref<ConsentPanel> g_consent;
Ref<MenuToast> g_toast;

}  // namespace

// ---- SettingSwitch ----------------------------------------------------------------

bool SettingSwitch::IsOn() const {
  switch (_setting) {
    case SettingSwitchKind::Sound: return Settings::Get(Setting::Sound);
    case SettingSwitchKind::Music: return Settings::Get(Setting::Music);
    case SettingSwitchKind::Haptics: return Settings::Get(Setting::Haptics);
    case SettingSwitchKind::Analytics: return Settings::Analytics() == AnalyticsConsent::Granted;
  }
  return false;
}

void SettingSwitch::Toggle() {
  // Pending and Declined both read as off, so the first tap on an unanswered analytics row gives
  // Granted and the next Declined; no tap leads back to Pending.
  const bool on = !IsOn();
  switch (_setting) {
    case SettingSwitchKind::Sound: Settings::Set(Setting::Sound, on); break;
    case SettingSwitchKind::Music: Settings::Set(Setting::Music, on); break;
    case SettingSwitchKind::Haptics: Settings::Set(Setting::Haptics, on); break;
    case SettingSwitchKind::Analytics:
      Settings::SetAnalytics(on ? AnalyticsConsent::Granted : AnalyticsConsent::Declined);
      break;
  }
  Refresh();
}

void SettingSwitch::Refresh() {
  const bool on = IsOn();
  if (_track) _track->color = on ? _onColor : _offColor;
  if (_knob)
    if (auto* rect = _knob->GetComponent<RectTransform>())
      rect->SetAnchoredPosition({on ? kKnobTravel : -kKnobTravel, 0});
  if (_state) _state->text = on ? "On" : "Off";
}

// ---- SettingsPanel ----------------------------------------------------------------

SettingsPanel* SettingsPanel::Current() { return g_settings.get(); }

SettingsPanel* SettingsPanel::Open() {
  // When Place fails the reference stays empty: the caller gets null, and the next call tries the
  // template again.
  if (!g_settings) g_settings = Ref<SettingsPanel>(Place<SettingsPanel>(kTemplate));
  return g_settings.get();
}

void SettingsPanel::Close() {
  if (g_settings.get() == this) g_settings = {};
  Destroy(&gameObject());
}

void SettingsPanel::AskReset() {
  if (_confirmReset) _confirmReset->SetActive(true);
}

void SettingsPanel::CancelReset() {
  if (_confirmReset) _confirmReset->SetActive(false);
}

void SettingsPanel::OnBack() {
  if (_confirmReset && _confirmReset->activeSelf()) CancelReset();
  else Close();
}

void SettingsPanel::OnDestroy() {
  // A newer panel may have been opened between Close and this call; the comparison keeps its
  // reference from being wiped.
  if (g_settings.get() == this) g_settings = {};
}

// ---- ConsentPanel -----------------------------------------------------------------

ConsentPanel* ConsentPanel::Current() { return g_consent.get(); }

ConsentPanel* ConsentPanel::Open(std::function<void()> answered) {
  if (!g_consent) g_consent = Ref<ConsentPanel>(Place<ConsentPanel>(kTemplate));
  // If the question is already up, the new callback replaces the earlier one, which then does not
  // run.
  if (g_consent) g_consent->answered_ = std::move(answered);
  return g_consent.get();
}

void ConsentPanel::Agree() { Answer(true); }
void ConsentPanel::Decline() { Answer(false); }

void ConsentPanel::Answer(bool agreed) {
  if (g_consent.get() != this) return;  // answered already, waiting for removal
  // Emptied first, so a second tap before the object is removed stops at the check above and
  // cannot store another answer.
  g_consent = {};
  Settings::SetAnalytics(agreed ? AnalyticsConsent::Granted : AnalyticsConsent::Declined);
  Destroy(&gameObject());
  // Run last and from a local variable, so the callback finds the answer stored and may open other
  // screens without depending on this panel's members.
  if (auto then = std::move(answered_)) then();
}

void ConsentPanel::OnDestroy() {
  if (g_consent.get() == this) g_consent = {};
}

// ---- MenuToast --------------------------------------------------------------------

MenuToast* MenuToast::Current() { return g_toast.get(); }

MenuToast* MenuToast::Show(const std::string& text) {
  if (!g_toast) g_toast = Ref<MenuToast>(Place<MenuToast>(kTemplate));
  MenuToast* toast = g_toast.get();
  if (!toast) return nullptr;
  if (toast->_text) toast->_text->text = text;
  // A message shown while another is up gets the full time again, not what was left of the old
  // one.
  toast->left_ = toast->_seconds;
  return toast;
}

std::string MenuToast::Shown() { return g_toast && g_toast->_text ? g_toast->_text->text : ""; }

void MenuToast::Update() {
  // Unscaled time keeps the message from staying up when the game's time scale is 0.
  left_ -= Time::unscaledDeltaTime();
  if (left_ > 0) return;
  if (g_toast.get() == this) g_toast = {};
  Destroy(&gameObject());
}

void MenuToast::OnDestroy() {
  if (g_toast.get() == this) g_toast = {};
}

}  // namespace wf
