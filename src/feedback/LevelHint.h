// A level's one-time hint: a card in the look of the intro popup that tells the
// player about what is new in the level (fuel, black holes, enemies, ...). It
// shows the first time the level is played and blocks the slingshot while it
// is open; once closed it stays closed in later plays, and the pause panel can
// bring it back. While the card is open the level's time stands still (time
// scale 0): nothing drifts, falls or chases while the player reads.
//
// The saved game remembers a closed hint under "hint.seen.<level full name>"
// (for example "hint.seen.Intro/3"), integer 1; a hint with a `Key` of its own
// uses "hint.seen.<Key>" instead. A hint closed before the game quit is never
// shown again by itself; one that was never closed shows at the next play.
#pragma once
#include <string>
#include <vector>

#include "control/IIntroPopup.h"
#include "navigation/BackNavigation.h"
#include "platform/core/Object.h"
#include "platform/scene/FieldsFwd.h"
#include "platform/ui/Graphic.h"

namespace wf {

class LevelHint : public Component, public IIntroPopup, public IBackHandler {
public:
  /// The card's heading ("Black holes").
  std::string Title;
  /// The card's text; "\n" breaks lines, <color=#RRGGBB>…</color> colours words.
  std::string Message;
  /// The name of the picture to show among `_pictures` (the others are hidden);
  /// empty shows none.
  std::string Picture;
  /// Where the hint is remembered; empty: the current level's full name.
  std::string Key;
  Ref<Text> _titleText;
  Ref<Text> _messageText;
  /// The small pictures the card can show, one object each, chosen by name.
  std::vector<Ref<GameObject>> _pictures;

  template <class F> static void Fields(F& f) {
    f.Add("Title", &LevelHint::Title);
    f.Add("Message", &LevelHint::Message);
    f.Add("Picture", &LevelHint::Picture);
    f.Add("Key", &LevelHint::Key);
    f.Add("_titleText", &LevelHint::_titleText);
    f.Add("_messageText", &LevelHint::_messageText);
    f.Add("_pictures", &LevelHint::_pictures);
    f.Method("Close", &LevelHint::Close);
    f.Method("Show", &LevelHint::Show);
  }

  /// The scene's hint, shown or not; null when the level has none.
  static LevelHint* InScene();
  /// The store key of this hint ("hint.seen.Intro/3").
  std::string StoreKey() const;
  /// Whether the player has closed this hint in an earlier play.
  bool WasSeen() const;

  /// Fills the card; hides it at once when it was seen before.
  void Awake() override;
  /// Wired to the card's button: remembers the hint and closes the card.
  void Close();
  /// Opens the card again (from the pause panel), seen or not.
  void Show();
  /// Whether the card is open now.
  bool IsOpen() const;
  /// A card destroyed while open (the level restarted) gives the time back.
  void OnDestroy() override;
  /// For a pause that opens over the card: the card lets go of the time and
  /// returns the pace the pause should give back when it resumes (the level's
  /// own, not the card's standstill). Without a hold: the time scale now.
  float TakeOverHold();

  /// The back key closes an open card as its button does; the card answers
  /// above the pause panel that it may be shown over.
  int BackLayer() const override { return IsOpen() ? kPanel + 10 : kNone; }
  void OnBack() override { Close(); }
  void Update() override { BackNavigation::ProcessFrame(); }

private:
  void Fill();
  /// Stops the level's time until Release; `resumeAt` is the pace to give back.
  void Hold(float resumeAt);
  void Release();

  bool holding_ = false;
  float resumeAt_ = 1;
};

}  // namespace wf
