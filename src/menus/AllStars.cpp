/*
 * Writes the total of stored best stars into labels, once as each component starts. AllStars shows
 * the bare number, while TotalStarsLabel passes its sentence through Format first.
 */
#include "menus/AllStars.h"

#include <string>

#include "platform/scene/Runtime.h"
#include "progress/StarsManager.h"

namespace wf {

void AllStars::Start() {
  // Every group's levels menu is named "LevelsMenu"; the label still gets its
  // text when hidden.
  if (SceneManager::GetActiveScene().name != "LevelsMenu") gameObject().SetActive(false);
  label = GetComponent<Text>();
  if (label) label->text = std::to_string(StarsManager::Get());
}

std::string TotalStarsLabel::Format(const std::string& format, int stars) {
  static const std::string placeholder = "{stars}";
  std::string out = format;
  for (size_t at = out.find(placeholder); at != std::string::npos; at = out.find(placeholder, at)) {
    const std::string n = std::to_string(stars);
    out.replace(at, placeholder.size(), n);
    // The search resumes behind the inserted digits. With 12 stars, "{stars} of 57" becomes "12 of
    // 57" and the search goes on at index 2.
    at += n.size();
  }
  return out;
}

void TotalStarsLabel::Start() {
  if (Text* label = GetComponent<Text>()) label->text = Format(_format, StarsManager::Get());
}

}  // namespace wf
