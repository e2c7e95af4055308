// A game on the small progress scenes of tests/progress/content, on a store
// file of its own, which RestartGame reopens: the host (and with it the store
// connection) ends, a new one starts on the same file, and the ledgers forget
// what they had in memory.
#pragma once
#include "tests/support/GameFixture.h"

namespace wf::test {

class ProgressTest : public GameTest {
protected:
  void SetUp() override {
    HeadlessHost::Options options;
    options.contentRoot = WF_SOURCE_ROOT "/tests/progress/content";
    StartGame(options);
  }
};

}  // namespace wf::test
