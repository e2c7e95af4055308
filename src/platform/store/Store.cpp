#include "platform/store/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>

namespace wf {
namespace {

namespace fs = std::filesystem;

// Stamped into the SQLite header so our files are recognisable ("WFLT").
constexpr int kApplicationId = 0x57464C54;
// Layout of the kv table, kept in PRAGMA user_version. Bump when it changes;
// a file from a newer layout is refused rather than written by old code.
constexpr int kFormatVersion = 1;

// Values of kv.kind. They are part of the file format: never renumber.
constexpr int kKindText = 1;
constexpr int kKindInt = 2;
constexpr int kKindFloat = 3;

// How long a statement waits for another connection's lock before failing.
constexpr int kBusyTimeoutMs = 1000;

// The first 16 bytes of every SQLite database file (the literal plus its NUL).
constexpr char kSqliteMagic[16] = "SQLite format 3";

constexpr const char* kStatementSql[] = {
    /* kGet */ "SELECT kind, value FROM kv WHERE key = ?1",
    /* kPut */
    ("INSERT INTO kv(key, kind, value) VALUES(?1, ?2, ?3) "
     "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"),
    /* kHas */ "SELECT 1 FROM kv WHERE key = ?1",
    /* kDelete */ "DELETE FROM kv WHERE key = ?1",
    /* kDeleteAll */ "DELETE FROM kv",
    /* kKeys */ "SELECT key FROM kv",
};

// Resets a cached statement when the call using it ends, so no read
// transaction (and its shared lock) outlives the call, and clears bindings so
// no statement keeps pointing at a caller's string.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() { Release(); }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

  void Release() {
    if (statement_ != nullptr) {
      sqlite3_reset(statement_);
      sqlite3_clear_bindings(statement_);
      statement_ = nullptr;
    }
  }

 private:
  sqlite3_stmt* statement_;
};

// Bound with SQLITE_STATIC: the string outlives the step, and StatementUse
// clears the binding before the call returns.
int BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string Describe(sqlite3* db, int rc) {
  if ((rc & 0xFF) == SQLITE_NOTADB) return "not an SQLite database";
  return db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Runs a constant query returning one integer. Used only before the file is
// known to be ours, so it must never write.
bool QueryInt(sqlite3* db, const char* sql, int& out, std::string& reason) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) out = sqlite3_column_int(statement, 0);
  }
  const bool ok = rc == SQLITE_ROW;
  if (!ok) reason = Describe(db, rc);
  sqlite3_finalize(statement);
  return ok;
}

// True if the existing kv table has exactly our columns, keyed by `key`.
bool HasOurColumns(sqlite3* db, std::string& reason) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('kv') ORDER BY cid", -1,
                              &statement, nullptr);
  constexpr struct {
    const char* name;
    int pk;
  } kExpected[] = {{"key", 1}, {"kind", 0}, {"value", 0}};
  size_t count = 0;
  bool matches = true;
  while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
    rc = SQLITE_OK;  // keep stepping
    const char* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    if (count >= std::size(kExpected) || name == nullptr ||
        sqlite3_stricmp(name, kExpected[count].name) != 0 ||
        sqlite3_column_int(statement, 1) != kExpected[count].pk) {
      matches = false;
    }
    ++count;
  }
  sqlite3_finalize(statement);
  if (rc != SQLITE_OK && rc != SQLITE_DONE) {
    reason = Describe(db, rc);
    return false;
  }
  if (!matches || count != std::size(kExpected)) {
    reason = "SQLite database of another program (its kv table has other columns)";
    return false;
  }
  return true;
}

// Checks the file's first bytes ourselves before SQLite sees it: SQLite would
// replay a stale "-journal" lying next to any file it opens, which would write
// into a file that is not a database at all.
std::string CheckExistingFile(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (status.type() == fs::file_type::not_found) return {};
  if (ec) return "cannot stat file: " + ec.message();
  if (!fs::is_regular_file(status)) return "not a regular file";

  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) return "cannot read file";
  char header[sizeof kSqliteMagic] = {};
  in.read(header, sizeof header);
  if (in.bad()) return "cannot read file";
  const std::streamsize got = in.gcount();
  if (got == 0) return {};  // an empty file is a new, empty database to SQLite
  if (got < static_cast<std::streamsize>(sizeof header) ||
      std::memcmp(header, kSqliteMagic, sizeof header) != 0) {
    return "not an SQLite database";
  }
  return {};
}

}  // namespace

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)) {
  const std::string reason = Open();
  if (!reason.empty()) {
    Close();
    error_ = path_ + ": " + reason;
  }
}

KeyValueStore::~KeyValueStore() { Close(); }

std::string KeyValueStore::Open() {
  if (path_.empty()) return "empty path";
  const fs::path file(path_);

  std::error_code ec;
  if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) return "cannot create directory " + file.parent_path().string() + ": " + ec.message();
  }
  if (std::string reason = CheckExistingFile(file); !reason.empty()) return reason;

  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return Describe(db_, rc);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  // SQLite opens lazily: these reads are the first access to the file and
  // catch a damaged or foreign one before anything is written.
  std::string reason;
  int applicationId = 0;
  int formatVersion = 0;
  int ourTables = 0;
  int otherTables = 0;
  if (!QueryInt(db_, "PRAGMA application_id", applicationId, reason) ||
      !QueryInt(db_, "PRAGMA user_version", formatVersion, reason) ||
      !QueryInt(db_,
                "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv' COLLATE NOCASE",
                ourTables, reason) ||
      !QueryInt(db_,
                "SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                "AND name <> 'kv' COLLATE NOCASE AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                otherTables, reason)) {
    return reason;
  }
  if (applicationId != 0 && applicationId != kApplicationId) {
    return "SQLite database of another program (application_id " + std::to_string(applicationId) + ")";
  }
  if (applicationId == kApplicationId && formatVersion > kFormatVersion) {
    return "written by a newer version of the game (format " + std::to_string(formatVersion) + ")";
  }
  if (ourTables == 0 && otherTables > 0) return "SQLite database of another program (no kv table)";
  if (ourTables > 0 && !HasOurColumns(db_, reason)) return reason;

  // The file is ours (or new) from here on; writing to it is allowed.
  // FULL syncs the journal and the file on every commit; DELETE is SQLite's
  // default journal, set explicitly in case the file was left in WAL mode.
  if (sqlite3_exec(db_, "PRAGMA synchronous = FULL; PRAGMA journal_mode = DELETE", nullptr, nullptr,
                   nullptr) != SQLITE_OK) {
    return sqlite3_errmsg(db_);
  }
  if (ourTables == 0 || applicationId != kApplicationId || formatVersion != kFormatVersion) {
    const std::string setup =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);"
        "PRAGMA application_id = " + std::to_string(kApplicationId) + ";"
        "PRAGMA user_version = " + std::to_string(kFormatVersion) + ";"
        "COMMIT;";
    if (sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      reason = sqlite3_errmsg(db_);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return "cannot create the kv table: " + reason;
    }
  }

  for (int i = 0; i < kStatementCount; ++i) {
    rc = sqlite3_prepare_v3(db_, kStatementSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr);
    if (rc != SQLITE_OK) return sqlite3_errmsg(db_);
  }
  open_ = true;
  return {};
}

void KeyValueStore::Close() {
  for (sqlite3_stmt*& statement : statements_) {
    sqlite3_finalize(statement);
    statement = nullptr;
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
  open_ = false;
}

bool KeyValueStore::IsOpen() const { return open_; }
const std::string& KeyValueStore::Error() const { return error_; }
const std::string& KeyValueStore::Path() const { return path_; }

void KeyValueStore::SetErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }

bool KeyValueStore::Find(const std::string& key, int kind, const Reader& read) const {
  if (!open_) return false;
  sqlite3_stmt* statement = statements_[kGet];
  StatementUse use(statement);
  int rc = BindText(statement, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) return sqlite3_column_int(statement, 0) == kind && read(statement);
  if (rc != SQLITE_DONE) error_ = path_ + ": cannot read key \"" + key + "\": " + sqlite3_errmsg(db_);
  return false;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& def) const {
  std::string result;
  const bool found = Find(key, kKindText, [&](sqlite3_stmt* statement) {
    if (sqlite3_column_type(statement, 1) != SQLITE_TEXT) return false;
    // column_text before column_bytes, so the byte count is of the UTF-8 text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
    result.assign(text, static_cast<size_t>(sqlite3_column_bytes(statement, 1)));
    return true;
  });
  return found ? result : def;
}

int KeyValueStore::GetInt(const std::string& key, int def) const {
  int result = def;
  const bool found = Find(key, kKindInt, [&](sqlite3_stmt* statement) {
    if (sqlite3_column_type(statement, 1) != SQLITE_INTEGER) return false;
    const sqlite3_int64 value = sqlite3_column_int64(statement, 1);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return false;
    result = static_cast<int>(value);
    return true;
  });
  return found ? result : def;
}

float KeyValueStore::GetFloat(const std::string& key, float def) const {
  float result = def;
  const bool found = Find(key, kKindFloat, [&](sqlite3_stmt* statement) {
    switch (sqlite3_column_type(statement, 1)) {
      case SQLITE_NULL:  // SQLite cannot hold NaN; SetFloat stores it as NULL
        result = std::numeric_limits<float>::quiet_NaN();
        return true;
      case SQLITE_FLOAT:
      case SQLITE_INTEGER: {  // a whole number put there by hand or by another tool
        const double value = sqlite3_column_double(statement, 1);
        if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) return false;
        result = static_cast<float>(value);  // exact: it was a float on the way in
        return true;
      }
      default:
        return false;
    }
  });
  return found ? result : def;
}

bool KeyValueStore::HasKey(const std::string& key) const {
  if (!open_) return false;
  sqlite3_stmt* statement = statements_[kHas];
  StatementUse use(statement);
  int rc = BindText(statement, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) error_ = path_ + ": cannot read key \"" + key + "\": " + sqlite3_errmsg(db_);
  return false;
}

std::vector<std::string> KeyValueStore::Keys() const {
  std::vector<std::string> keys;
  if (!open_) return keys;
  sqlite3_stmt* statement = statements_[kKeys];
  StatementUse use(statement);
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    if (text != nullptr) keys.emplace_back(text, static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
  }
  if (rc != SQLITE_DONE) {
    error_ = path_ + ": cannot list keys: " + sqlite3_errmsg(db_);
    return {};
  }
  // Sorted here rather than by SQL so the order never depends on the column's collation.
  std::sort(keys.begin(), keys.end());
  return keys;
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
  RunWrite(kPut, [&](sqlite3_stmt* statement) {
    int rc = BindText(statement, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 2, kKindText);
    if (rc == SQLITE_OK) rc = BindText(statement, 3, value);
    return rc;
  }, "write key \"" + key + "\"");
}

void KeyValueStore::SetInt(const std::string& key, int value) {
  RunWrite(kPut, [&](sqlite3_stmt* statement) {
    int rc = BindText(statement, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 2, kKindInt);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 3, value);
    return rc;
  }, "write key \"" + key + "\"");
}

void KeyValueStore::SetFloat(const std::string& key, float value) {
  RunWrite(kPut, [&](sqlite3_stmt* statement) {
    int rc = BindText(statement, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 2, kKindFloat);
    if (rc == SQLITE_OK) {
      rc = std::isnan(value) ? sqlite3_bind_null(statement, 3)
                             : sqlite3_bind_double(statement, 3, static_cast<double>(value));
    }
    return rc;
  }, "write key \"" + key + "\"");
}

void KeyValueStore::DeleteKey(const std::string& key) {
  RunWrite(kDelete, [&](sqlite3_stmt* statement) { return BindText(statement, 1, key); },
           "delete key \"" + key + "\"");
}

void KeyValueStore::DeleteAll() {
  RunWrite(kDeleteAll, [](sqlite3_stmt*) { return SQLITE_OK; }, "delete all keys");
}

void KeyValueStore::RunWrite(Statement which, const Binder& bind, const std::string& action) {
  if (!open_) {
    ReportWriteFailure(action, "store is not open");
    return;
  }
  sqlite3_stmt* statement = statements_[which];
  StatementUse use(statement);
  int rc = bind(statement);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) return;
  const std::string why = sqlite3_errmsg(db_);
  use.Release();  // before the handler, which may call back into this store
  ReportWriteFailure(action, why);
}

void KeyValueStore::ReportWriteFailure(const std::string& action, const std::string& why) {
  const std::string message = path_ + ": cannot " + action + ": " + why;
  // A failed store keeps the reason it failed to open; that explains every later failure.
  if (open_) error_ = message;
  if (errorHandler_) errorHandler_(message);
}

}  // namespace wf
