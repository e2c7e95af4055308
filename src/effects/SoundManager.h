// The game's sounds: one name per game event, played from the places that
// already give that event its visual effect and haptic (the engine, the tanks,
// the exit, the result stars, the buttons, the tiles), so a level needs no
// sound set up by hand. The music follows the open scene: one loop for every
// menu, one per level group.
//
// Each sound is a file of Assets/Audio/ with the sound's name (made by
// tools/make_audio.py).
#pragma once
#include <array>
#include <string>

#include "levels/LevelId.h"

namespace wf {

enum class Sfx {
  PullStart,     // the finger goes down on the slingshot
  Kick,          // a kick paid in full
  KickShort,     // a kick cut down to what the fuel could buy
  FuelEmpty,     // the tank ran dry, or a kick was made with it dry
  PickupFuel,    // the ship took fuel
  PickupStar,    // the ship took a star
  PickupHealth,  // the ship took health
  Hit,           // the ship lost health (a mine)
  Capture,       // a black hole took the ship
  Exit,          // the ship reached the exit
  Tap,           // a button
  Unlock,        // a level group was bought
  Locked,        // a tap on something still locked
  ShipLost,      // the last health point is gone
};
inline constexpr std::array kAllSfx{Sfx::PullStart,  Sfx::Kick,         Sfx::KickShort, Sfx::FuelEmpty, Sfx::PickupFuel,
                                    Sfx::PickupStar, Sfx::PickupHealth, Sfx::Hit,       Sfx::Capture,   Sfx::Exit,
                                    Sfx::Tap,        Sfx::Unlock,       Sfx::Locked,    Sfx::ShipLost};

class SoundManager {
public:
  /// Number of result-star sounds ("star-1" … "star-3"); later stars repeat the last.
  static constexpr int kResultStarSounds = 3;
  /// Every effect's volume: a little below full scale, so that an effect
  /// over the music (which plays at 3/5) does not clip.
  static constexpr float kEffectVolume = 0.75f;

  /// The sound's file name without extension ("kick", "pickup-star").
  static const char* Name(Sfx sfx);
  /// Plays the event's sound (nothing while sound is off in the settings).
  static void Play(Sfx sfx);
  /// The pop of result star `index` (from 0): each star a step higher.
  static void PlayResultStar(int index);
  /// The sound of a pickup of `unit` (0 Fuel, 1 Stars, 2 Health) taken by the ship.
  static void PlayPickup(int unit);
  /// A button was clicked: the tap, unless this frame already asked for a
  /// sound of its own (a locked tile, an unlock), which then stands alone.
  static void PlayTap();

  /// The music loop of a scene: "music-menu" for the entry scene and every
  /// menu, "music-<group>" for a level of that group.
  static std::string MusicFor(const std::string& scenePath);
  /// Switches the music when the active scene changed since the last call;
  /// the game manager calls it every frame.
  static void FollowScene();
  /// Forgets the scene last followed (tests, a new runtime).
  static void Reset();

  /// Hooks the buttons' tap sound into the engine's buttons (once per run).
  static void Install();
};

}  // namespace wf
