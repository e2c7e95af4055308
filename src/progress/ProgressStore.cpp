// The save format. These five keys of the key-value store are every player's
// saved game; their names and text forms must never change.
//
//   "progress.levels.passed"     text: full names of the passed levels joined by
//                                ";" in the order of completion, repeats kept, no
//                                trailing ";" ("Intro/1;Intro/2;Intro/1"). Written
//                                on every level completion.
//   "progress.level.current"     text: one full name, the current level ("Intro/3").
//                                Written on every level start other than a
//                                restart, and on every completion.
//   "player.stars." + full name  integer: the best stars count ever brought to the
//                                exit of that level ("player.stars.Intro/1" = 3).
//                                Written only when a count beats it: nothing ever
//                                lowers it.
//   "progress.levels.paid"       text: full names of the bought levels joined by
//                                ";", in the order bought.
//   "progress.levelGroups.paid"  text: names of the open groups joined by ";",
//                                Intro first and then the bought groups
//                                ("Intro;Enemies"). A reload puts Intro in front
//                                again, so a later purchase may store it twice.
//
// A full name is "{group}/{name}" with the group's enumeration name (Intro,
// Test, Enemies, CircleWorld, VortexLand). Missing text reads as empty and a
// missing integer as 0; no key is written in advance, and the whole value of a
// key is rewritten on every change. Only a wipe deletes keys.
//
// Reading is lenient so that a damaged save neither stops the game nor loses
// its good part: each entry that does not parse is skipped with a warning that
// names the key and the entry, and nothing is written back until the game
// itself writes that key again.
#include "progress/ProgressStore.h"

#include <set>

#include "levels/Levels.h"
#include "platform/core/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/store/Store.h"
#include "progress/PaidLevelGroupsManager.h"
#include "progress/PaidLevelsManager.h"
#include "progress/StarsManager.h"
#include "settings/Settings.h"

namespace wf {
namespace {

constexpr char kSeparator = ';';

// Stars keys already reported as damaged in this run: the ledger reads them
// again on every query, the log should hear of each only once.
std::set<std::string>& ReportedStarsKeys() {
  static std::set<std::string> keys;
  return keys;
}

// Stored text quoted in a warning: its first 200 characters. A damaged list
// can be megabytes long.
std::string Cut(const std::string& text) {
  constexpr size_t kLimit = 200;
  return text.size() <= kLimit ? text : text.substr(0, kLimit) + "... (" + std::to_string(text.size()) + " bytes)";
}

// `why` names the entry itself; the stored text follows when it holds more.
void ReportBadEntry(const char* key, const std::string& entry, const std::string& stored, const std::string& why) {
  std::string message = std::string("Saved progress: an entry of \"") + key + "\" is skipped: " + Cut(why);
  if (stored != entry) message += " (stored text \"" + Cut(stored) + "\")";
  Debug::LogWarning(message);
}

// Bad entries of one list reported one by one; the rest are counted.
constexpr int kReportedEntries = 10;

// The stored text split at every ";"; empty text is an empty list. Each piece
// goes through `parse`, which returns false (with the reason) to skip it.
template <class T, class Parse> std::vector<T> LoadList(const char* key, Parse parse) {
  std::vector<T> items;
  const std::string stored = Prefs::GetString(key);
  if (stored.empty()) return items;
  size_t begin = 0;
  int bad = 0;
  while (true) {
    const size_t end = stored.find(kSeparator, begin);
    const std::string piece = stored.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    std::string why;
    if (auto item = parse(piece, why)) items.push_back(std::move(*item));
    else if (++bad <= kReportedEntries) ReportBadEntry(key, piece, stored, why);
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  if (bad > kReportedEntries)
    Debug::LogWarning(std::string("Saved progress: ") + std::to_string(bad - kReportedEntries) + " more entries of \"" +
                      key + "\" are skipped");
  return items;
}

std::optional<LevelId> ParseLevelEntry(const std::string& piece, std::string& why) {
  return LevelId::TryParse(piece, &why);
}

std::optional<LevelGroup> ParseGroupEntry(const std::string& piece, std::string& why) {
  auto group = TryParseLevelGroup(piece);
  if (!group) why = "\"" + piece + "\" is not a level group name";
  return group;
}

template <class T, class Text> void SaveList(const char* key, const std::vector<T>& items, Text text) {
  std::string joined;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) joined += kSeparator;
    joined += text(items[i]);
  }
  Prefs::SetString(key, joined);
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos; }

}  // namespace

std::string ProgressStore::StarsKey(const LevelId& levelId) { return kStarsKeyPrefix + levelId.ToString(); }

std::vector<LevelId> ProgressStore::LoadPassedLevels() { return LoadList<LevelId>(kPassedLevelsKey, ParseLevelEntry); }

void ProgressStore::SavePassedLevels(const std::vector<LevelId>& passedLevels) {
  SaveList(kPassedLevelsKey, passedLevels, [](const LevelId& id) { return id.ToString(); });
}

LevelId ProgressStore::LoadCurrentLevel(std::optional<std::string_view> fullName) {
  if (fullName && !IsBlank(*fullName)) {
    std::string why;
    if (auto parsed = LevelId::TryParse(*fullName, &why)) return *parsed;
    Debug::LogWarning("The open scene's level name \"" + std::string(*fullName) + "\" is not a level full name (" +
                      why + "); the stored current level is used");
  }
  const std::string stored = Prefs::GetString(kCurrentLevelKey);
  if (stored.empty()) return Levels::First();
  std::string why;
  if (auto parsed = LevelId::TryParse(stored, &why)) return *parsed;
  ReportBadEntry(kCurrentLevelKey, stored, stored, why);
  return Levels::First();
}

void ProgressStore::SaveCurrentLevel(const std::optional<LevelId>& currentLevel) {
  if (currentLevel) Prefs::SetString(kCurrentLevelKey, currentLevel->ToString());
}

int ProgressStore::LoadBestStars(const LevelId& levelId) {
  const std::string key = StarsKey(levelId);
  // Two different defaults tell a stored integer from a value of another kind.
  const int value = Prefs::GetInt(key, -1);
  const bool isInteger = value == Prefs::GetInt(key, -2);
  if (isInteger && value >= 0) return value;
  // A value that is no whole number at all has had its one warning from Prefs.
  if (!isInteger) return 0;
  if (ReportedStarsKeys().insert(key).second) {
    const std::string stored = isInteger ? std::to_string(value) : Prefs::GetString(key);
    Debug::LogWarning("Saved progress: \"" + key + "\" holds \"" + Cut(stored) +
                      "\", which is not a stars count; it counts as 0 until the level is completed again");
  }
  return 0;
}

void ProgressStore::SaveBestStars(const LevelId& levelId, int stars) {
  const std::string key = StarsKey(levelId);
  Prefs::SetInt(key, stars);
  ReportedStarsKeys().erase(key);
}

std::vector<LevelId> ProgressStore::LoadPaidLevels() { return LoadList<LevelId>(kPaidLevelsKey, ParseLevelEntry); }

void ProgressStore::SavePaidLevels(const std::vector<LevelId>& paidLevels) {
  SaveList(kPaidLevelsKey, paidLevels, [](const LevelId& id) { return id.ToString(); });
}

std::vector<LevelGroup> ProgressStore::LoadPaidLevelGroups() {
  return LoadList<LevelGroup>(kPaidLevelGroupsKey, ParseGroupEntry);
}

void ProgressStore::SavePaidLevelGroups(const std::vector<LevelGroup>& paidGroups) {
  SaveList(kPaidLevelGroupsKey, paidGroups, [](LevelGroup group) { return ToString(group); });
}

namespace {
void ResetProgressCaches() {
  StarsManager::ResetCache();
  PaidLevelGroupsManager::ResetCache();
  PaidLevelsManager::ResetCache();
  ReportedStarsKeys().clear();
}
}  // namespace

void ProgressStore::ResetCaches() {
  ResetProgressCaches();
  Settings::ResetCache();
}

void ProgressStore::Wipe() {
  // The player's settings (sound, the answer about statistics) are no
  // progress: they are written back as they were, and stay in force.
  KeyValueStore& store = Runtime::Current()->store();
  std::vector<std::pair<std::string, std::string>> kept;
  const std::string none = "\x01";
  for (const std::string& key : store.Keys())
    if (key.rfind(kSettingsKeyPrefix, 0) == 0)
      if (std::string text = store.GetString(key, none); text != none) kept.emplace_back(key, text);
  Prefs::DeleteAll();
  for (const auto& [key, text] : kept) store.SetString(key, text);
  ResetProgressCaches();
}

}  // namespace wf
