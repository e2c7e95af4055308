/*
 * Exercises KeyValueStore against real SQLite files, checking what it returns, what it reports and
 * what ends up on disk. Tests write through one store, let its scope close it, then read through a
 * second store, a raw SQLite connection or the plain bytes, so that a value remembered in memory
 * cannot pass for a saved one. Helpers play the outside world: another program holding a lock, a
 * disk that refuses to grow, a process that dies, a page turned to garbage. The order of closing,
 * damaging and reopening matters, since SQLite moves data between the file and its log when
 * connections close.
 */
#include "platform/store/Store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace wf {
namespace {

namespace fs = std::filesystem;

// Reads in binary so comparisons are byte for byte. A missing file gives an empty string, the same
// as an empty file, so callers that need content assert on it first.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is flushed and closed on return, so a store opened
// next sees all the bytes.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

// Runs SQL on the file through a connection of its own, as another program would.
void ExecRaw(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  // The message is copied before it is freed, and the connection is closed before the assertion
  // below, because a failing ASSERT returns at once and would leave the file open. That return
  // leaves this helper alone: the calling test carries on.
  const std::string text = message != nullptr ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << text;
}

// Gives -1 when the open, the prepare or the step fails. The && chain stops at the first failure,
// and the cleanup still runs because SQLite accepts null handles in both calls.
int RawPragmaInt(const fs::path& file, const char* pragma) {
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
  int value = -1;
  if (sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, (std::string("PRAGMA ") + pragma).c_str(), -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    value = sqlite3_column_int(statement, 0);
  }
  // The statement has to go first: sqlite3_close refuses to close a connection that still has an
  // unfinalized statement.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return value;
}

// Gives each test a folder of its own. The test's name makes it recognisable and the random number
// keeps parallel or repeated runs apart, so tests may reuse plain names such as prefs.db.
class StoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir_ = fs::temp_directory_path() / ("wf_store_" + name + "_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(StoreTest, NewStoreReadsDefaultsAndMarksItsFile) {
  // Parent directories are created; a zero-byte file (e.g. from `touch`) is an empty store too.
  const std::string created = PathOf("nested/deeper/prefs.db");
  const std::string empty = PathOf("empty.db");
  WriteBytes(empty, "");
  for (const std::string& path : {created, empty}) {
    SCOPED_TRACE(path);
    {
      KeyValueStore store(path);
      ASSERT_TRUE(store.IsOpen()) << store.Error();
      EXPECT_EQ(store.Error(), "");
      EXPECT_EQ(store.Path(), path);
      EXPECT_EQ(store.GetString("absent"), "");
      EXPECT_EQ(store.GetInt("absent"), 0);
      EXPECT_EQ(store.GetFloat("absent"), 0.0f);
      // Without a default the getters answer "", 0 and 0.0f; with one they must hand back exactly
      // what the caller passed.
      EXPECT_EQ(store.GetString("absent", "fallback"), "fallback");
      EXPECT_EQ(store.GetInt("absent", -7), -7);
      EXPECT_EQ(store.GetFloat("absent", 2.5f), 2.5f);
      EXPECT_FALSE(store.HasKey("absent"));
      EXPECT_TRUE(store.Keys().empty());
    }
    // Read after the store's scope has ended, through a separate read-only connection, so the id
    // is known to be in the database and not just in the store.
    EXPECT_EQ(RawPragmaInt(path, "application_id"), 0x57464C54);
  }
}

TEST_F(StoreTest, ValuesSurviveReopenAndAreVisibleAtOnce) {
  const std::string path = PathOf("prefs.db");
  // Texts that a careless binding would spoil: an empty one, multi-byte UTF-8, a long one, and one
  // with a NUL inside. The last is built with an explicit length of 3, since a plain literal would
  // end at the NUL as "a".
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"name", "Pilot"},
      {"blank", ""},
      {"unicode", "\xC3\x85land \xE2\x80\x94 \xE9\xA3\x9E \xF0\x9F\x9A\x80"},
      {"long", std::string(100000, 'x')},
      {"inner nul", std::string("a\0b", 3)},
  };
  const std::vector<std::pair<std::string, int>> ints = {
      {"zero", 0}, {"minus one", -1}, {"int min", INT_MIN}, {"int max", INT_MAX}};
  const float inf = std::numeric_limits<float>::infinity();
  // These are compared with EXPECT_EQ, without a tolerance, so 0.1f and the smallest denormal must
  // come back as exactly the same float.
  const std::vector<std::pair<std::string, float>> floats = {
      {"tenth", 0.1f}, {"whole", 3.0f},    {"huge", 3.4e38f}, {"denormal", std::numeric_limits<float>::denorm_min()},
      {"inf", inf},    {"minus inf", -inf}};

  {
    KeyValueStore store(path);
    ASSERT_TRUE(store.IsOpen()) << store.Error();
    store.SetInt("score", 1);
    store.SetInt("score", 2);  // the later write wins
    for (const auto& [key, value] : texts) store.SetString(key, value);
    for (const auto& [key, value] : ints) store.SetInt(key, value);
    for (const auto& [key, value] : floats) store.SetFloat(key, value);
    // Kept out of the table because NaN is unequal to itself: the EXPECT_EQ loop would fail even
    // on a perfect round trip. It is checked with isnan instead.
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());

    // Each write is already committed: a second connection sees it while this one is open.
    KeyValueStore other(path);
    EXPECT_EQ(other.GetInt("score"), 2);
    EXPECT_EQ(other.GetString("name"), "Pilot");
  }

  KeyValueStore store(path);
  ASSERT_TRUE(store.IsOpen()) << store.Error();
  std::vector<std::string> expectedKeys = {"score", "nan"};
  EXPECT_EQ(store.GetInt("score"), 2);
  EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
  for (const auto& [key, value] : texts) {
    // The default differs from every stored text, so the blank entry proves something: a stored ""
    // must come back as "", not as "def".
    EXPECT_EQ(store.GetString(key, "def"), value) << key;
    expectedKeys.push_back(key);
  }
  for (const auto& [key, value] : ints) {
    EXPECT_EQ(store.GetInt(key, 12345), value) << key;
    expectedKeys.push_back(key);
  }
  for (const auto& [key, value] : floats) {
    EXPECT_EQ(store.GetFloat(key, 12345.0f), value) << key;
    expectedKeys.push_back(key);
  }
  // Keys() promises an order as well as a set. std::string compares byte by byte, so "int max"
  // comes before "int min" and a key with a space sorts by that space.
  std::sort(expectedKeys.begin(), expectedKeys.end());
  EXPECT_EQ(store.Keys(), expectedKeys);
}

TEST_F(StoreTest, DeletesSurviveReopen) {
  const std::string path = PathOf("prefs.db");
  {
    KeyValueStore store(path);
    store.SetInt("keep", 1);
    store.SetString("drop", "x");
    store.SetFloat("also keep", 1.5f);
    store.DeleteKey("drop");
    // Deleting a key that was never there must leave the others alone, as the key list after
    // reopening confirms.
    store.DeleteKey("never existed");
  }
  {
    KeyValueStore store(path);
    EXPECT_FALSE(store.HasKey("drop"));
    EXPECT_EQ(store.GetString("drop", "gone"), "gone");
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"also keep", "keep"}));
    // The store closes right after this, so the emptiness checked below is read back from the
    // file.
    store.DeleteAll();
  }
  KeyValueStore store(path);
  ASSERT_TRUE(store.IsOpen()) << store.Error();
  EXPECT_TRUE(store.Keys().empty());
  EXPECT_FALSE(store.HasKey("keep"));
  EXPECT_EQ(store.GetInt("keep", -1), -1);
  store.SetInt("after", 4);  // the store is still usable once emptied
  EXPECT_EQ(store.GetInt("after"), 4);
}

TEST_F(StoreTest, KindsDoNotMix) {
  KeyValueStore store(PathOf("prefs.db"));
  ASSERT_TRUE(store.IsOpen()) << store.Error();
  // Values that would coerce neatly ("42" <-> 42 <-> 42.0) if kinds leaked.
  store.SetString("text", "42");
  store.SetInt("int", 42);
  store.SetFloat("float", 42.0f);

  // What each getter should give for one key. The getters are called with "def", -1 and -1.0f, so
  // those values in the table mean that the key was treated as absent for that kind.
  struct Case {
    const char* key;
    std::string asText;
    int asInt;
    float asFloat;
  };
  const Case cases[] = {
      {"text", "42", -1, -1.0f},
      {"int", "def", 42, -1.0f},
      {"float", "def", -1, 42.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(store.GetString(c.key, "def"), c.asText);
    EXPECT_EQ(store.GetInt(c.key, -1), c.asInt);
    EXPECT_EQ(store.GetFloat(c.key, -1.0f), c.asFloat);
    // HasKey ignores the kind: it answers true even where two of the three getters fall back to
    // their defaults.
    EXPECT_TRUE(store.HasKey(c.key));
  }

  // A key holds one value: writing another kind replaces it.
  store.SetString("slot", "7");
  store.SetInt("slot", 9);
  EXPECT_EQ(store.GetInt("slot"), 9);
  // The old "7" must be gone, not hidden beside the new int: one key has one row, so "slot" also
  // appears once in the key list below.
  EXPECT_EQ(store.GetString("slot", "def"), "def");
  store.SetFloat("slot", 0.5f);
  EXPECT_EQ(store.GetInt("slot", -1), -1);
  EXPECT_EQ(store.GetFloat("slot"), 0.5f);
  EXPECT_EQ(store.Keys(), (std::vector<std::string>{"float", "int", "slot", "text"}));
}

TEST_F(StoreTest, ForeignFilesAreReportedAndNeverModified) {
  // Each entry makes its file from scratch. The lambdas capture nothing, which is what lets them
  // convert to a plain function pointer.
  struct Case {
    const char* name;
    void (*make)(const fs::path&);
  };
  const Case cases[] = {
      {"text garbage",
       [](const fs::path& f) {
         std::string text;
         // 22 bytes a round, 500 rounds: 11000 bytes of text, well beyond the 100 bytes of an
         // SQLite header, so it is refused for its content and not for being short.
         for (int i = 0; i < 500; ++i) text += "volume=7\nlast_level=3\n";
         WriteBytes(f, text);
       }},
      {"shorter than a header", [](const fs::path& f) { WriteBytes(f, "hi"); }},
      {"magic then garbage",
       [](const fs::path& f) { WriteBytes(f, std::string("SQLite format 3\0", 16) + std::string(8192, '\x7f')); }},
      {"other program's tables",
       [](const fs::path& f) {
         ExecRaw(f, "CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('ann', 10);");
       }},
      {"other application_id", [](const fs::path& f) { ExecRaw(f, "PRAGMA application_id = 1234;"); }},
      {"kv table with other columns",
       [](const fs::path& f) { ExecRaw(f, "CREATE TABLE kv(id INTEGER PRIMARY KEY, data BLOB);"); }},
      {"our id, newer format",
       [](const fs::path& f) {
         // 1464224852 is 0x57464C54 in decimal, the id a new store puts on its file. With the id
         // matching, the refusal has to come from somewhere else, here user_version 99.
         ExecRaw(f,
                 "CREATE TABLE kv(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);"
                 "PRAGMA application_id = 1464224852; PRAGMA user_version = 99;");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / (std::string(c.name) + ".db");
    c.make(file);
    const std::string before = ReadBytes(file);
    // Guards the setup. An empty file counts as a new store, so a maker that failed quietly would
    // otherwise turn this case into a different one.
    ASSERT_FALSE(before.empty());

    for (int attempt = 0; attempt < 2; ++attempt) {  // a second open finds the file just as it was
      KeyValueStore store(file.string());
      EXPECT_FALSE(store.IsOpen());
      EXPECT_NE(store.Error().find(file.string()), std::string::npos) << store.Error();
      std::vector<std::string> reports;
      // Set after the constructor, so the failure to open is found in Error() and does not count
      // among the reports below.
      store.SetErrorHandler([&](const std::string& message) { reports.push_back(message); });

      EXPECT_EQ(store.GetString("k", "d"), "d");
      EXPECT_EQ(store.GetInt("k", 5), 5);
      EXPECT_FALSE(store.HasKey("k"));
      EXPECT_TRUE(store.Keys().empty());
      store.SetString("k", "v");
      store.SetInt("k", 1);
      store.SetFloat("k", 1.0f);
      store.DeleteKey("k");
      store.DeleteAll();
      // Unlike a store whose path is unusable, one that refused a foreign file does not keep
      // written values in memory: the default still comes back after SetString.
      EXPECT_EQ(store.GetString("k", "d"), "d");
      // Three sets, DeleteKey and DeleteAll make five reports. The reads before and after them add
      // none.
      ASSERT_EQ(reports.size(), 5u);
      // Stops before the fifth report, which belongs to DeleteAll and has no key to name.
      for (size_t i = 0; i < 4; ++i) {
        EXPECT_NE(reports[i].find(file.string()), std::string::npos) << reports[i];
        EXPECT_NE(reports[i].find("\"k\""), std::string::npos) << reports[i];
      }
    }
    EXPECT_EQ(ReadBytes(file), before);
    // A leftover journal would mean that a write transaction had been started on someone else's
    // database.
    EXPECT_FALSE(fs::exists(file.string() + "-journal"));
  }
}

TEST_F(StoreTest, UnusablePathsAreReported) {
  WriteBytes(dir_ / "plain file", "x");
  fs::create_directories(dir_ / "a directory");
  const std::string cases[] = {
      PathOf("a directory"),          // the path itself is a directory
      PathOf("plain file/prefs.db"),  // a parent is a regular file
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    KeyValueStore store(path);
    EXPECT_FALSE(store.IsOpen());
    EXPECT_NE(store.Error().find(path), std::string::npos) << store.Error();
    // The value must come back as 1 and not as the default 3, although there is no database behind
    // the store at all.
    store.SetInt("k", 1);
    EXPECT_EQ(store.GetInt("k", 3), 1) << "kept in memory for this run";
    EXPECT_TRUE(store.WritesFailing());
  }
  // The failed opens must leave nothing behind, neither files inside the directory nor changes to
  // the plain file.
  EXPECT_TRUE(fs::is_empty(dir_ / "a directory"));
  EXPECT_EQ(ReadBytes(dir_ / "plain file"), "x");
}

TEST_F(StoreTest, KeysAndValuesAreStoredLiterally) {
  const std::string path = PathOf("prefs.db");
  const std::vector<std::string> keys = {
      "'",
      "\"",
      "''",
      ";",
      "a'; DROP TABLE kv; --",
      "x'); DELETE FROM kv; --",
      "%",
      "_",
      "k_y",
      "\\",
      "?1",
      ":key",
      "@v",
      "$v",
      "",
      " ",
      "key",
      "KEY",
      "sqlite_master",
      "SELECT * FROM kv",
  };
  {
    KeyValueStore store(path);
    ASSERT_TRUE(store.IsOpen()) << store.Error();
    // The values carry quotes and SQL as well, so both bound parameters are tested. A single
    // statement pasted together from text would break the syntax or drop the table.
    for (const std::string& key : keys) store.SetString(key, "v:" + key + "'); DROP TABLE kv; --");
    store.SetInt("bystander", 1);
  }
  KeyValueStore store(path);
  ASSERT_TRUE(store.IsOpen()) << store.Error();
  for (const std::string& key : keys) {
    EXPECT_EQ(store.GetString(key), "v:" + key + "'); DROP TABLE kv; --") << key;
  }
  EXPECT_EQ(store.GetInt("bystander"), 1);
  // Matching is exact: no wildcards, no injected conditions, case matters.
  EXPECT_FALSE(store.HasKey("' OR '1'='1"));
  // The stored "k_y" would match "kay" if it were taken as a LIKE pattern, and "Key" would match
  // "key" or "KEY" if case were ignored.
  EXPECT_FALSE(store.HasKey("kay"));
  EXPECT_FALSE(store.HasKey("Key"));

  std::vector<std::string> expected = keys;
  expected.push_back("bystander");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(store.Keys(), expected);

  // As a pattern "%" matches everything, so a delete by LIKE would empty the table. Exactly one
  // key may disappear.
  store.DeleteKey("%");
  EXPECT_FALSE(store.HasKey("%"));
  EXPECT_EQ(store.Keys().size(), expected.size() - 1);
}

TEST_F(StoreTest, FailedWriteIsReportedWithFileAndKey) {
  const std::string path = PathOf("prefs.db");
  KeyValueStore store(path);
  ASSERT_TRUE(store.IsOpen()) << store.Error();
  // Written while the file is whole and before the handler is set, so it gives the store a known
  // value and adds no report.
  store.SetInt("saved", 1);
  std::vector<std::string> reports;
  store.SetErrorHandler([&](const std::string& message) { reports.push_back(message); });

  // Another program breaks the file under us; every write must now fail, loudly.
  ExecRaw(path, "DROP TABLE kv;");
  // The open connection meets the missing table at its next statement. One failed write gives one
  // report, and Error() holds that same text.
  store.SetInt("lost", 2);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find(path), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("\"lost\""), std::string::npos) << reports[0];
  EXPECT_EQ(store.Error(), reports[0]);
  // The game goes on with what it wrote: the value waits in memory, and a read
  // the file cannot answer gives what the store last wrote.
  EXPECT_EQ(store.GetInt("lost", 3), 2);
  EXPECT_EQ(store.GetInt("saved", 3), 1);
  EXPECT_TRUE(store.WritesFailing());
}

// Holds the file's lock the way another program would: a write transaction on
// a connection of its own, until Release.
class OtherProgramsLock {
public:
  // BEGIN EXCLUSIVE takes the lock at once instead of at the first write. On a rollback journal it
  // shuts out readers too; on the write-ahead log other connections can still read but not write.
  explicit OtherProgramsLock(const fs::path& file) {
    sqlite3_open(file.string().c_str(), &db_);
    sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  }
  ~OtherProgramsLock() { Release(); }
  // May be called more than once: a test releases early to let writes through, and the destructor
  // calls it again. The null check makes the second call do nothing.
  void Release() {
    if (db_ == nullptr) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

private:
  sqlite3* db_ = nullptr;
};

// Ways a write cannot reach the file, each with its undoing. (The tests may
// run as root, whom file modes do not stop: a folder the journal cannot be
// made in stands for a read-only folder, a file-size limit for a full disk.)
struct WriteBlock {
  // Names the case in failure messages, together with the journal in use.
  const char* what;
  std::function<std::function<void()>(const fs::path& file)> block;  // returns the undoing
  // Both journals unless an entry lists its own. The read-only folder case narrows this to
  // Rollback.
  std::vector<KeyValueStore::Journal> journals = {KeyValueStore::Journal::Log, KeyValueStore::Journal::Rollback};
};

std::vector<WriteBlock> WriteBlocks() {
  return {
      {"locked by another program",
       [](const fs::path& file) {
         // Shared because std::function needs a copyable closure and the lock itself must not be
         // copied. If a test returns early without calling the undoing, dropping the last copy
         // still releases the lock through the destructor.
         auto lock = std::make_shared<OtherProgramsLock>(file);
         return std::function<void()>([lock] { lock->Release(); });
       }},
      // Only a rollback journal is made anew by each commit; the log stays open.
      {"journal cannot be created (read-only folder)",
       [](const fs::path& file) {
         // SQLite wants to create a file with this very name. A directory already standing there
         // makes that fail, even for root.
         const fs::path journal = file.string() + "-journal";
         fs::create_directories(journal);
         return std::function<void()>([journal] { fs::remove_all(journal); });
       },
       {KeyValueStore::Journal::Rollback}},
      {"file-size limit (full disk)",
       [](const fs::path& file) {
         // Writing past the limit raises SIGXFSZ, which by default ends the process. Once it is
         // ignored, the write fails with an error code that SQLite can pass on to the store.
         signal(SIGXFSZ, SIG_IGN);
         rlimit old{};
         getrlimit(RLIMIT_FSIZE, &old);
         rlimit cut = old;
         // Cutting the soft limit to the present size lets existing pages be rewritten but stops
         // growth. The limit holds for every file the process writes, so the log is bound by it
         // too. The hard limit stays as it was, so the undoing may raise the soft one again.
         cut.rlim_cur = fs::file_size(file);
         setrlimit(RLIMIT_FSIZE, &cut);
         return std::function<void()>([old] { setrlimit(RLIMIT_FSIZE, &old); });
       }},
  };
}

TEST_F(StoreTest, AWriteThatCannotReachTheFileIsReportedKeptAndWrittenLater) {
  const std::vector<WriteBlock> blocks = WriteBlocks();
  // Pairs each block with each journal it applies to: 2 + 1 + 2, five cases. The pointers lead
  // into `blocks`, which therefore must stay alive and unchanged while the loop runs.
  std::vector<std::pair<const WriteBlock*, KeyValueStore::Journal>> cases;
  for (const WriteBlock& b : blocks)
    for (const KeyValueStore::Journal journal : b.journals) cases.emplace_back(&b, journal);
  for (size_t n = 0; n < cases.size(); ++n) {
    const WriteBlock& b = *cases[n].first;
    const KeyValueStore::Journal journal = cases[n].second;
    const bool log = journal == KeyValueStore::Journal::Log;
    SCOPED_TRACE(std::string(b.what) + (log ? ", on the log" : ", on the rollback journal"));
    // A file per case, numbered, so that no case inherits a journal, a log or a pending value from
    // the one before.
    const fs::path file = dir_ / ("blocked " + std::to_string(n) + ".db");
    const std::string big(20000, 'x');  // grows the file: a size limit stops it
    {
      KeyValueStore store(file.string(), journal);
      ASSERT_TRUE(store.IsOpen()) << store.Error();
      store.SetInt("saved", 1);
      std::vector<std::string> reports;
      store.SetErrorHandler([&](const std::string& m) { reports.push_back(m); });

      auto undo = b.block(file);
      store.SetString("progress.levels.passed", big);
      store.SetInt("player.stars.Intro/1", 3);
      // At least two, since further reports are allowed; the first two must come in the order of
      // the writes, as the indexes below rely on it.
      ASSERT_GE(reports.size(), 2u);
      EXPECT_NE(reports[0].find("\"progress.levels.passed\""), std::string::npos) << reports[0];
      EXPECT_NE(reports[1].find("\"player.stars.Intro/1\""), std::string::npos) << reports[1];
      EXPECT_NE(reports[0].find(file.string()), std::string::npos) << reports[0];
      // The game goes on with what it wrote.
      EXPECT_TRUE(store.WritesFailing());
      EXPECT_EQ(store.PendingWrites(), 2u);
      EXPECT_EQ(store.GetString("progress.levels.passed"), big);
      EXPECT_EQ(store.GetInt("player.stars.Intro/1"), 3);
      // A retry that fails must keep what is waiting, or the successful retry after undo() would
      // have nothing left to write.
      EXPECT_FALSE(store.RetryPendingWrites()) << "still blocked";

      undo();
      EXPECT_TRUE(store.RetryPendingWrites());
      EXPECT_FALSE(store.WritesFailing());
    }
    // The first store is gone by now, and its memory with it, so these values can come only from
    // the file.
    KeyValueStore reopened(file.string(), journal);
    EXPECT_EQ(reopened.GetString("progress.levels.passed"), big);
    EXPECT_EQ(reopened.GetInt("player.stars.Intro/1"), 3);
    EXPECT_EQ(reopened.GetInt("saved"), 1);
  }
}

TEST_F(StoreTest, TheNextChangeCarriesTheWritesThatWaited) {
  const fs::path file = dir_ / "prefs.db";
  {
    KeyValueStore store(file.string());
    store.SetInt("kept", 1);
    auto lock = std::make_unique<OtherProgramsLock>(file);
    store.SetInt("a", 1);
    store.DeleteKey("kept");
    // The file still holds "kept" because the delete is waiting. Reads have to put the waiting
    // changes over the file's contents: {"kept"} plus "a" minus "kept" gives {"a"}.
    EXPECT_FALSE(store.HasKey("kept"));
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"a"}));
    lock.reset();
    store.SetInt("b", 2);  // goes with the two that waited
    // No RetryPendingWrites here: an ordinary write made after the lock is gone is enough to clear
    // the queue, the waiting delete included.
    EXPECT_FALSE(store.WritesFailing());
  }
  KeyValueStore reopened(file.string());
  EXPECT_EQ(reopened.Keys(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(StoreTest, ALockedStoreNeverHoldsTheGameUp) {
  const fs::path file = dir_ / "prefs.db";
  KeyValueStore store(file.string());
  store.SetInt("stars", 2);
  // Reading once before the lock gives the store a value it has seen, which is what it falls back
  // on if the file cannot answer.
  EXPECT_EQ(store.GetInt("stars"), 2);
  std::vector<std::string> reports;
  store.SetErrorHandler([&](const std::string& m) { reports.push_back(m); });
  OtherProgramsLock lock(file);
  // A hundred accesses while another program holds the lock: each gives up
  // within a frame (it used to wait a second each), reads answer from what
  // the store last saw, and the lock is reported once for reads.
  const auto began = std::chrono::steady_clock::now();
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(store.GetInt("stars"), 2);
    store.SetInt("moves", i);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  // 100 accesses in 10 s allow 0.1 s each on average, generous for a slow machine, while waits of
  // a second each would take about 100 s.
  EXPECT_LT(seconds, 10.0) << "a hundred accesses waited on the lock";
  EXPECT_EQ(store.GetInt("moves"), 49);
  size_t readReports = 0;
  // The comparison counts as 0 or 1, so this adds up the reports about reads and leaves out those
  // about the 50 writes.
  for (const std::string& r : reports) readReports += r.find("cannot read") != std::string::npos;
  // None is fine too: on the write-ahead log the lock stops writers but lets reads through.
  EXPECT_LE(readReports, 1u);
  EXPECT_TRUE(store.WritesFailing());
  lock.Release();
  EXPECT_TRUE(store.RetryPendingWrites());
}

TEST_F(StoreTest, ADamagedFileIsKeptAsideAndItsReadableEntriesCarriedIntoAFreshOne) {
  const fs::path file = dir_ / "prefs.db";
  std::map<std::string, std::string> written;
  {
    KeyValueStore store(file.string());
    for (int i = 0; i < 400; ++i) {
      const std::string key = "key " + std::to_string(i);
      // One letter repeated 300 times, chosen by i % 26: key 0 gets 'a', key 27 gets 'b'. A value
      // put together from the wrong bytes would show up when compared.
      written[key] = std::string(300, static_cast<char>('a' + i % 26));
      store.SetString(key, written[key]);
    }
  }
  // Garbage over one page in the middle of the file, as a bad sector leaves it.
  std::string bytes = ReadBytes(file);
  const size_t page = 4096;
  // 400 values of 300 bytes are 120000 bytes, some 29 pages before keys and overhead, so a file of
  // more than 20 pages has a real middle to damage.
  ASSERT_GT(bytes.size(), 20 * page);
  // Integer division rounds down to the start of a page: with 35 pages, 35 / 2 = 17 and the
  // garbage starts at 17 * 4096 = 69632. It covers one whole page, its header included, and
  // touches no neighbour.
  const size_t at = (bytes.size() / page / 2) * page;
  for (size_t i = 0; i < page; ++i) bytes[at + i] = static_cast<char>(0xA5 ^ (i * 7));
  WriteBytes(file, bytes);

  size_t carried = 0;
  std::string keptAs;
  {
    KeyValueStore store(file.string());
    ASSERT_TRUE(store.IsOpen()) << store.Error();
    const std::string warning = store.OpenWarning();
    EXPECT_NE(warning.find("damaged"), std::string::npos) << warning;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().rfind("prefs.db.damaged-", 0) == 0) keptAs = entry.path().string();
    ASSERT_FALSE(keptAs.empty()) << "the damaged file is kept";
    EXPECT_NE(warning.find(keptAs), std::string::npos) << warning;
    EXPECT_EQ(ReadBytes(keptAs), bytes) << "kept as it was";
    for (const auto& [key, value] : written) {
      const std::string got = store.GetString(key, "<lost>");
      // A lost entry is acceptable, a wrong one is not: whatever comes back must equal what was
      // written.
      if (got == "<lost>") continue;
      EXPECT_EQ(got, value) << key;
      ++carried;
    }
    // A page of 4096 bytes has room for at most 13 values of 300 bytes, so losing one page of rows
    // leaves the count far above this bound.
    EXPECT_GT(carried, 300u) << "one bad page loses only the entries on it";
    EXPECT_NE(warning.find(std::to_string(carried)), std::string::npos) << warning;
  }
  KeyValueStore fresh(file.string());
  EXPECT_TRUE(fresh.OpenWarning().empty()) << fresh.OpenWarning();
  // The rescued entries must be saved in the new file, not just held by the store that rescued
  // them. The missing warning shows that the rescue is not repeated at each start.
  EXPECT_EQ(fresh.Keys().size(), carried);
}

// Runs `work` on a store of `file` in a child process that ends with _exit as
// soon as it returns: the store is never closed and no destructor runs, as
// when the game is killed or the power goes right after a write.
void InAProcessThatDies(const fs::path& file, const std::function<void(KeyValueStore&)>& work) {
  // The child inherits a copy of the stdio buffers, so text still waiting in them could be printed
  // twice.
  std::fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Created after the fork, since an SQLite connection must not be carried into a child. Callers
    // close their own stores first for the same reason.
    auto* store = new KeyValueStore(file.string());
    work(*store);
    // A failed EXPECT in the child would not reach the parent's test result, so the outcome
    // travels as the exit code: 0 if the store opened and nothing is waiting, otherwise 1.
    _exit(store->IsOpen() && store->PendingWrites() == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Tells a child killed by a signal from one that ended by itself with code 1.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  ASSERT_EQ(WEXITSTATUS(status), 0);
}

// The journal the file's header names: 1 a rollback journal, 2 the write-ahead log.
int HeaderJournal(const fs::path& file) {
  const std::string bytes = ReadBytes(file);
  // The byte at offset 18 needs at least 19 bytes to exist. A shorter or missing file gives -1,
  // which matches neither journal.
  return bytes.size() > 18 ? bytes[18] : -1;
}

TEST_F(StoreTest, WritesSurviveTheProcessDyingRightAfterThem) {
  const fs::path file = dir_ / "prefs.db";
  {
    KeyValueStore store(file.string());
    // When the last connection closes, SQLite moves the log into the file, so "gone" is in the
    // file itself before the child starts.
    store.SetString("gone", "soon");
  }
  InAProcessThatDies(file, [](KeyValueStore& store) {
    store.SetInt("player.stars.Intro/1", 3);
    store.SetString("progress.level.current", "Intro/2");
    store.DeleteKey("gone");
  });
  // The writes are in the log beside the file, not yet in the file itself.
  EXPECT_EQ(HeaderJournal(file), 2);
  ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
  // Copied without its log, the file shows the state before the child ran: no stars, and "gone"
  // still present. This proves that the reopened store below gets the three changes from the log.
  fs::copy_file(file, dir_ / "the file alone.db");
  {
    KeyValueStore alone((dir_ / "the file alone.db").string());
    EXPECT_EQ(alone.GetInt("player.stars.Intro/1", -1), -1);
    EXPECT_TRUE(alone.HasKey("gone"));
  }

  KeyValueStore reopened(file.string());
  ASSERT_TRUE(reopened.IsOpen()) << reopened.Error();
  EXPECT_TRUE(reopened.OpenWarning().empty()) << reopened.OpenWarning();
  EXPECT_EQ(reopened.GetInt("player.stars.Intro/1"), 3);
  EXPECT_EQ(reopened.GetString("progress.level.current"), "Intro/2");
  EXPECT_FALSE(reopened.HasKey("gone"));
}

TEST_F(StoreTest, ADamagedFileIsKeptAsideWithTheLogThatHoldsItsNewestWrites) {
  const fs::path file = dir_ / "prefs.db";
  {
    KeyValueStore store(file.string());
    for (int i = 0; i < 400; ++i)
      store.SetString("key " + std::to_string(i), std::string(300, static_cast<char>('a' + i % 26)));
  }
  InAProcessThatDies(file, [](KeyValueStore& store) { store.SetString("progress.level.current", "Intro/4"); });
  // Garbage over a page in the middle of the file; the newest write is only in the log.
  std::string bytes = ReadBytes(file);
  const size_t page = 4096, at = (bytes.size() / page / 2) * page;
  for (size_t i = 0; i < page; ++i) bytes[at + i] = static_cast<char>(0xA5 ^ (i * 7));
  WriteBytes(file, bytes);
  // Taken before the store opens, because opening may move the log or change it.
  const std::string log = ReadBytes(file.string() + "-wal");
  ASSERT_FALSE(log.empty());

  std::string keptAs;
  {
    KeyValueStore store(file.string());
    ASSERT_TRUE(store.IsOpen()) << store.Error();
    EXPECT_NE(store.OpenWarning().find("damaged"), std::string::npos) << store.OpenWarning();
    // The damaged file lacks this entry, so the rescue has to read the file together with its log.
    EXPECT_EQ(store.GetString("progress.level.current"), "Intro/4") << "the newest write is carried over";
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      // The copy, its log and its -shm file all share the prefix. Leaving out the two suffixes
      // picks the database itself.
      if (name.rfind("prefs.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
          name.find("-shm") == std::string::npos)
        keptAs = entry.path().string();
    }
    ASSERT_FALSE(keptAs.empty());
    EXPECT_EQ(ReadBytes(keptAs), bytes);
    // SQLite finds a log by adding "-wal" to the full name of the database, so the log must be
    // renamed to match or the copy would open without it.
    EXPECT_EQ(ReadBytes(keptAs + "-wal"), log) << "the log went with its file";
    EXPECT_TRUE(fs::exists(keptAs + "-shm"));
  }
  // Whoever opens the copy kept aside finds the newest write in it too.
  sqlite3* db = nullptr;
  sqlite3_stmt* query = nullptr;
  std::string level;
  ASSERT_EQ(sqlite3_open(keptAs.c_str(), &db), SQLITE_OK);
  if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = 'progress.level.current'", -1, &query, nullptr) ==
          SQLITE_OK &&
      sqlite3_step(query) == SQLITE_ROW)
    level = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
  sqlite3_finalize(query);
  sqlite3_close(db);
  EXPECT_EQ(level, "Intro/4");

  KeyValueStore fresh(file.string());
  EXPECT_TRUE(fresh.OpenWarning().empty()) << fresh.OpenWarning();
  EXPECT_EQ(fresh.GetString("progress.level.current"), "Intro/4");
}

TEST_F(StoreTest, AStoreWrittenOnTheRollbackJournalOpensWithItsValuesAndMovesOntoTheLog) {
  const fs::path file = dir_ / "prefs.db";
  {
    KeyValueStore store(file.string());
    store.SetInt("player.stars.Intro/1", 3);
    store.SetString("progress.levels.passed", "Intro/1");
  }
  // SQLite leaves the log mode only when no other connection is open, hence the closed scope
  // above. The switch merges the log into the file and sets the header back to 1.
  ExecRaw(file, "PRAGMA journal_mode = DELETE");  // as every store was before the log
  ASSERT_EQ(HeaderJournal(file), 1);
  {
    KeyValueStore store(file.string());
    ASSERT_TRUE(store.IsOpen()) << store.Error();
    EXPECT_TRUE(store.OpenWarning().empty()) << store.OpenWarning();
    EXPECT_EQ(store.GetInt("player.stars.Intro/1"), 3);
    EXPECT_EQ(store.GetString("progress.levels.passed"), "Intro/1");
    // Checked before this store writes anything: opening alone moves the file onto the log.
    EXPECT_EQ(HeaderJournal(file), 2);
    store.SetInt("player.stars.Intro/2", 2);
  }
  {
    KeyValueStore reopened(file.string());
    EXPECT_EQ(reopened.GetInt("player.stars.Intro/1"), 3);
    EXPECT_EQ(reopened.GetString("progress.levels.passed"), "Intro/1");
    EXPECT_EQ(reopened.GetInt("player.stars.Intro/2"), 2);
  }
  // And back, as the browser's store opens it.
  KeyValueStore rollback(file.string(), KeyValueStore::Journal::Rollback);
  // The switch back works because the earlier stores have closed. The log must be merged before it
  // is removed, so the 2 stars written on it are still read.
  EXPECT_EQ(HeaderJournal(file), 1);
  EXPECT_EQ(rollback.GetInt("player.stars.Intro/2"), 2);
  EXPECT_FALSE(fs::exists(file.string() + "-wal"));
}

TEST_F(StoreTest, AValueOfAnotherKindIsReadAsWhatItHoldsOrWarnedAboutOnce) {
  const fs::path file = dir_ / "prefs.db";
  { KeyValueStore store(file.string()); }
  ExecRaw(file,
          "INSERT INTO kv VALUES('blob text', 1, CAST('Intro/1;Intro/2' AS BLOB));"
          "INSERT INTO kv VALUES('int as text', 1, 7);"
          "INSERT INTO kv VALUES('text as int', 2, '42');"
          "INSERT INTO kv VALUES('whole float', 2, 3.0);"
          "INSERT INTO kv VALUES('bad blob', 1, X'FF00FE');"
          "INSERT INTO kv VALUES('word', 2, 'three');");
  // Taken after the rows are inserted and before the store opens, so any conversion written back
  // into the file would show.
  const std::string before = ReadBytes(file);
  KeyValueStore store(file.string());
  std::vector<std::string> reports;
  store.SetErrorHandler([&](const std::string& m) { reports.push_back(m); });
  // The second pass shows that warnings are not repeated: two unreadable keys read twice make four
  // failed reads but two reports.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(store.ReadText("blob text"), "Intro/1;Intro/2");
    EXPECT_EQ(store.ReadText("int as text"), "7");
    EXPECT_EQ(store.ReadInt("text as int"), 42);
    EXPECT_EQ(store.ReadInt("whole float"), 3);
    EXPECT_EQ(store.ReadText("bad blob", "def"), "def");
    EXPECT_EQ(store.ReadInt("word", -1), -1);
  }
  ASSERT_EQ(reports.size(), 2u) << "one warning per key that cannot be read";
  EXPECT_NE(reports[0].find("\"bad blob\""), std::string::npos) << reports[0];
  EXPECT_NE(reports[1].find("\"word\""), std::string::npos) << reports[1];
  EXPECT_NE(reports[1].find("three"), std::string::npos) << reports[1];
  EXPECT_EQ(ReadBytes(file), before) << "left untouched";
}

}  // namespace
}  // namespace wf
