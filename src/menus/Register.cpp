// Scene-file names of this module's component types.
#include "menus/AllStars.h"
#include "menus/GameCompleteUIController.h"
#include "menus/LevelUIController.h"
#include "menus/LevelsGroupUIController.h"
#include "menus/LevelsMenuNavigator.h"
#include "menus/LevelsRenderer.h"
#include "menus/MapScroller.h"
#include "menus/MenuBackButton.h"
#include "menus/MenuButtons.h"
#include "menus/SafeAreaPanel.h"
#include "menus/Scroller.h"
#include "platform/scene/Fields.h"

namespace wf {

// Fills the process-wide registry, so it has to run before a scene that names one of these types
// is loaded. Each string is the name used in scene files: when a class is renamed, its string must
// stay as it is, or existing scenes stop matching it. A new component type in this module needs a
// line here too.
void RegisterMenusTypes() {
  auto& r = ComponentRegistry::Global();
  r.Register<LevelsGroupUIController>("LevelsGroupUIController");
  r.Register<TotalStarsLabel>("TotalStarsLabel");
  r.Register<LevelUIController>("LevelUIController");
  // MenuButtons.h declares this type together with LevelsMenuButton, LevelsGroupsOpener,
  // LevelMapOpener and ResetProgressButton.
  r.Register<StartLevelButton>("StartLevelButton");
  r.Register<LevelsMenuNavigator>("LevelsMenuNavigator");
  r.Register<LevelsMenuButton>("LevelsMenuButton");
  r.Register<LevelsGroupsOpener>("LevelsGroupsOpener");
  r.Register<LevelMapOpener>("LevelMapOpener");
  r.Register<LevelsRenderer>("LevelsRenderer");
  r.Register<MapScroller>("MapScroller");
  r.Register<ResetProgressButton>("ResetProgressButton");
  r.Register<AllStars>("AllStars");
  r.Register<Scroller>("Scroller");
  r.Register<SafeAreaPanel>("SafeAreaPanel");
  r.Register<GameCompleteUIController>("GameCompleteUIController");
  r.Register<MenuBackButton>("MenuBackButton");
  r.Register<QuitGameButton>("QuitGameButton");
}

}  // namespace wf
