// Running the game binary from a test, as tools do.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace wf::test {

/// A folder of this test's own: tests run in parallel and must not share files.
inline std::string OwnTempDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / (std::string("wf_") + info->test_suite_name() + "_" + info->name() +
                                                     "_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

/// The whole text of `file` (empty when it cannot be read).
inline std::string Slurp(const std::string& file) {
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

/// Runs the game with `args`, its output discarded; returns its exit code (-1 when it did not exit).
inline int RunGame(const std::string& args) {
  std::string cmd = std::string(WF_GAME_BINARY) + " " + args + " 2>/dev/null >/dev/null";
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace wf::test
