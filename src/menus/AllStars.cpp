#include "menus/AllStars.h"

#include <string>

#include "platform/host/Runtime.h"
#include "progress/StarsManager.h"

namespace wf {

void AllStars::Start() {
  // Every group's levels menu is named "LevelsMenu"; the label still gets its
  // text when hidden.
  if (SceneManager::GetActiveScene().name != "LevelsMenu") gameObject().SetActive(false);
  label = GetComponent<Text>();
  if (label) label->text = std::to_string(StarsManager::Get());
}

}  // namespace wf
