// The player's settings: sound, music, haptics, and the answer to the
// question whether anonymous play statistics may be sent. They live in the
// saved game beside the progress, under keys of their own:
//
//   "settings.sound"      text "on" or "off"; missing: on
//   "settings.music"      text "on" or "off"; missing: on
//   "settings.haptics"    text "on" or "off"; missing: on
//   "settings.analytics"  text "yes" (the player agreed) or "no" (declined);
//                         missing: not asked yet, nothing is uploaded
//
// They are read once, when the session starts (or on first use), and each
// change is written at once. A stored value that is not one of these texts
// reads as the default with one warning naming the key and the value, and
// stays in the store until the player changes that setting. Every value is
// handed on to whom it concerns: the audio's and the haptics' master switches
// and the analytics clients' consent.
#pragma once
#include <string>

#include "platform/analytics/Consent.h"

namespace wf {

enum class Setting { Sound, Music, Haptics };

class Settings {
public:
  static constexpr const char* kSoundKey = "settings.sound";
  static constexpr const char* kMusicKey = "settings.music";
  static constexpr const char* kHapticsKey = "settings.haptics";
  static constexpr const char* kAnalyticsKey = "settings.analytics";

  /// Reads every setting from the running game's store and applies them.
  /// Later calls do nothing until ResetCache.
  static void Load();
  /// Forgets what was read: the next use reads the store again (a new store,
  /// a test). Sound, music and haptics are on until then; the answer about
  /// statistics in force is left as it is.
  static void ResetCache();

  static bool Get(Setting setting);
  /// Writes the switch and applies it at once.
  static void Set(Setting setting, bool on);
  /// The store key of a switch.
  static const char* Key(Setting setting);

  /// The player's answer about play statistics (Pending before the question).
  static AnalyticsConsent Analytics();
  /// Writes the answer and hands it to the analytics clients: Declined empties
  /// their outboxes, Granted lets what waits go up.
  static void SetAnalytics(AnalyticsConsent consent);
  /// Whether the question has been answered (a damaged answer counts as none).
  static bool AnalyticsAsked() { return Analytics() != AnalyticsConsent::Pending; }
};

}  // namespace wf
