// The game as a player meets it, run as the real program: a fresh install
// opens the first level from the entry scene, a winning play saves its stars
// and progress, and the next start of the game goes on with the next level.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/store/Store.h"

namespace {

namespace fs = std::filesystem;

class Session : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("wf_session_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  /// Runs the game headless on this test's store; returns the final dump.
  nlohmann::json Play(const std::string& args) {
    std::string dump = (dir_ / "dump.json").string();
    std::string cmd =
        "SDL_VIDEODRIVER=dummy WF_ANALYTICS_EVENTS_URL=http://127.0.0.1:9/e "
        "WF_ANALYTICS_PROGRESSION_URL=http://127.0.0.1:9/p '" WF_GAME_BINARY "' --headless --store '" +
        (dir_ / "store.sqlite").string() + "' --dump '" + dump + "' " + args + " > '" + (dir_ / "log.txt").string() +
        "' 2>&1";
    int rc = std::system(cmd.c_str());
    EXPECT_EQ(rc, 0) << cmd;
    std::ifstream in(dump);
    return nlohmann::json::parse(in, nullptr, false);
  }
  fs::path dir_;
};

TEST_F(Session, AWinFromTheEntrySceneIsKeptAndTheNextStartGoesOn) {
  nlohmann::json first = Play("--input '" WF_TEST_DATA "/runs/Intro/1.json' --frames 700");
  ASSERT_TRUE(first.is_object());
  EXPECT_EQ(first["activeScene"]["path"], "Assets/Scenes/Levels/Intro/1.json") << "Main opened the first level";
  bool shipGone = false;
  for (auto& o : first["objects"])
    if (o["name"] == "Ship" && o["tag"] == "Player") shipGone = !o["activeSelf"].get<bool>();
  EXPECT_TRUE(shipGone) << "the ship entered the exit";
  {
    wf::KeyValueStore store((dir_ / "store.sqlite").string());
    EXPECT_EQ(store.GetInt("player.stars.Intro/1"), 3);
    EXPECT_EQ(store.GetString("progress.levels.passed"), "Intro/1");
    EXPECT_EQ(store.GetString("progress.level.current"), "Intro/1");
  }

  // The saved game, read back by a second start of the game.
  nlohmann::json second = Play("--frames 5");
  ASSERT_TRUE(second.is_object());
  std::string next = fs::exists(WF_SOURCE_ROOT "/Assets/Scenes/Levels/Intro/2.json")
                         ? "Assets/Scenes/Levels/Intro/2.json"
                         : "Assets/Scenes/LevelGroupsMenu.json";
  EXPECT_EQ(second["activeScene"]["path"], next);
}

}  // namespace

namespace {

// The component reference for level designers is written by the game itself;
// a type or field added without regenerating it fails here.
TEST(ComponentReference, DocsListEveryTypeTheGameRegisters) {
  std::string out =
      (std::filesystem::temp_directory_path() / ("wf_types_" + std::to_string(std::random_device{}()))).string();
  ASSERT_EQ(std::system(("'" WF_GAME_BINARY "' --types > '" + out + "'").c_str()), 0);
  auto slurp = [](const std::string& f) {
    std::ifstream in(f);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  std::string now = slurp(out);
  std::filesystem::remove(out);
  EXPECT_EQ(now, slurp(WF_SOURCE_ROOT "/docs/components.md")) << "run: wellflight --types > docs/components.md";
}

}  // namespace
