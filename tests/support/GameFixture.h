// A game in the headless host on a store file of its own: the fixture of every
// test that runs game code. The store file lives in a folder of the test's own,
// which goes when the test ends; games started one after the other in a test
// share the file, so a second start is the same player opening the app again.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/host/Hosts.h"
#include "platform/scene/Runtime.h"
#include "progress/ProgressStore.h"
#include "tests/GameTestSupport.h"

namespace wf::test {

class GameTest : public ::testing::Test {
protected:
  GameTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "game";
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = std::filesystem::temp_directory_path() / ("wf_" + name + "_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
  }
  /// Ends the game before the members of a fixture built on this one go.
  void TearDown() override { EndGame(); }
  ~GameTest() override {
    EndGame();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  /// Starts a new game, ending the running one first: a host with `options`
  /// on this test's store file (unless `options` names a store of its own),
  /// with the progress ledgers reading what the file holds.
  HeadlessHost& StartGame(HeadlessHost::Options options = {}) {
    EndGame();
    if (options.storePath.empty()) options.storePath = storePath();
    options_ = options;
    host_ = std::make_unique<HeadlessHost>(options_);
    return *host_;
  }
  /// Ends the running game and starts one with the same options on the same
  /// store file: the app closed and opened again.
  void RestartGame() { StartGame(options_); }
  /// Ends the running game; its store file stays.
  void EndGame() {
    host_.reset();
    ProgressStore::ResetCaches();
  }
  /// Ends the running game and removes the store file: the next game starts
  /// on a store that has never been written.
  void EraseStore() {
    EndGame();
    std::error_code ec;
    std::filesystem::remove(storePath(), ec);
  }

  /// Loads `scene` at once (a bare name, a path under Assets/ without the
  /// extension, or the full path) and runs `frames` frames; fails the test
  /// when the scene cannot be loaded.
  void Open(const std::string& scene, int frames = 1) {
    std::string err;
    ASSERT_TRUE(host_->LoadScene(scene, &err)) << scene << ": " << err;
    if (frames > 0) host_->Step(frames);
  }

  HeadlessHost& host() { return *host_; }
  bool running() const { return host_ != nullptr; }
  /// The test's own folder, removed when the test ends.
  const std::filesystem::path& dir() const { return dir_; }
  std::string storePath() const { return (dir_ / "store.sqlite").string(); }
  /// The reported path of the active scene ("Assets/Scenes/Main.json").
  static std::string ActiveScene() { return SceneManager::GetActiveScene().path; }
  /// Warnings logged since the running game started.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> out;
    for (const LogEntry& e : host_->log().entries())
      if (e.kind == LogKind::Warning) out.push_back(e.message);
    return out;
  }
  /// The first live object named `name`, active or not; null, and a failure,
  /// when there is none.
  GameObject* Obj(const std::string& name) {
    for (auto& go : host_->runtime().objects())
      if (go->name == name && !go->destroyed()) return go.get();
    ADD_FAILURE() << "no object '" << name << "'";
    return nullptr;
  }

  /// A content folder of the test's own (returned, to give as the content
  /// root): each of `scenes` copied from a file to its place under
  /// Assets/Scenes ("Levels/Intro/2.json"), and the game's own templates.
  /// Scenes are copied, not linked: a scene found by its bare name is reported
  /// by its own path, which a link would replace by the link's target.
  std::string MakeContent(const std::vector<std::pair<std::filesystem::path, std::string>>& scenes) {
    namespace fs = std::filesystem;
    const fs::path root = dir_ / "content";
    fs::create_directories(root / "Assets");
    if (!fs::exists(root / "Assets/Prefabs"))
      fs::create_directory_symlink(fs::path(WF_SOURCE_ROOT) / "Assets/Prefabs", root / "Assets/Prefabs");
    for (const auto& [from, at] : scenes) {
      const fs::path to = root / "Assets/Scenes" / at;
      fs::create_directories(to.parent_path());
      fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    }
    return root.string();
  }

private:
  QuietGame quiet_;  // first: it outlives the host
  std::filesystem::path dir_;
  HeadlessHost::Options options_;
  std::unique_ptr<HeadlessHost> host_;
};

}  // namespace wf::test
