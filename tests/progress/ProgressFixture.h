// A headless game on a store file of its own, which a "restart" reopens: the
// host (and with it the store connection) ends, a new one starts on the same
// file, and the ledgers forget what they had in memory.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "platform/core/Log.h"
#include "platform/host/Hosts.h"
#include "progress/ProgressStore.h"

namespace wf::test {

class ProgressTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("wf_progress_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir_);
    Start();
  }
  void TearDown() override {
    host_.reset();
    ProgressStore::ResetCaches();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  /// Ends the running game and starts a new one on the same store file.
  void Restart() {
    host_.reset();
    Start();
  }

  HeadlessHost& host() { return *host_; }
  /// Warnings logged since the current game started.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> out;
    for (const LogEntry& e : host_->log().entries())
      if (e.kind == LogKind::Warning) out.push_back(e.message);
    return out;
  }

private:
  void Start() {
    HeadlessHost::Options options;
    options.contentRoot = WF_SOURCE_ROOT "/tests/progress/content";
    options.storePath = (dir_ / "store.sqlite").string();
    host_ = std::make_unique<HeadlessHost>(options);
    ProgressStore::ResetCaches();
  }

  std::filesystem::path dir_;
  std::unique_ptr<HeadlessHost> host_;
};

}  // namespace wf::test
