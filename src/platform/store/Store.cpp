#include "platform/store/Store.h"
#include "platform/store/Persist.h"

#include <SDL.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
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

// How long a statement waits for another connection's lock before failing: in
// play, less than a frame (the write is kept and tried again later); while the
// store opens, before the first frame, longer.
constexpr int kBusyTimeoutMs = 12;
constexpr int kOpenBusyTimeoutMs = 2000;
// After a read met the lock, reads answer from memory for this long.
constexpr auto kReadPause = std::chrono::milliseconds(250);
// Longest stored text quoted in a message.
constexpr size_t kQuoteLimit = 200;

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
  int rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('kv') ORDER BY cid", -1, &statement, nullptr);
  constexpr struct {
    const char* name;
    int pk;
  } kExpected[] = {{"key", 1}, {"kind", 0}, {"value", 0}};
  size_t count = 0;
  bool matches = true;
  while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
    rc = SQLITE_OK;  // keep stepping
    const char* name = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    if (count >= std::size(kExpected) || name == nullptr || sqlite3_stricmp(name, kExpected[count].name) != 0 ||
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
  if (got < static_cast<std::streamsize>(sizeof header) || std::memcmp(header, kSqliteMagic, sizeof header) != 0) {
    return "not an SQLite database";
  }
  return {};
}

bool IsBusy(int rc) { return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED; }
bool IsCorrupt(int rc) { return (rc & 0xFF) == SQLITE_CORRUPT || (rc & 0xFF) == SQLITE_NOTADB; }

std::string Cut(const std::string& text) {
  return text.size() <= kQuoteLimit ? text : text.substr(0, kQuoteLimit) + "...";
}

bool ValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n;
    if (c < 0x80) n = 0;
    else if ((c >> 5) == 0x6) n = 1;
    else if ((c >> 4) == 0xE) n = 2;
    else if ((c >> 3) == 0x1E) n = 3;
    else return false;
    if (i + n >= s.size() && n > 0) return false;
    for (size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
    i += n + 1;
  }
  return true;
}

// The value as text, when it is text or can be read as text.
std::optional<std::string> AsText(const StoredValue& v) {
  switch (v.storage) {
    case StoredValue::Storage::Text: return v.bytes;
    case StoredValue::Storage::Blob:
      if (ValidUtf8(v.bytes)) return v.bytes;
      return std::nullopt;
    case StoredValue::Storage::Integer: return std::to_string(v.integer);
    case StoredValue::Storage::Real: {
      if (!std::isfinite(v.real)) return std::nullopt;
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%.9g", v.real);
      return std::string(buffer);
    }
    default: return std::nullopt;
  }
}

// The value as a whole number of the int range, when it holds one.
std::optional<int> AsInt(const StoredValue& v) {
  auto fits = [](double d) {
    return std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
           d <= std::numeric_limits<int>::max();
  };
  switch (v.storage) {
    case StoredValue::Storage::Integer:
      if (v.integer < std::numeric_limits<int>::min() || v.integer > std::numeric_limits<int>::max())
        return std::nullopt;
      return static_cast<int>(v.integer);
    case StoredValue::Storage::Real:
      if (!fits(v.real)) return std::nullopt;
      return static_cast<int>(v.real);
    case StoredValue::Storage::Text:
    case StoredValue::Storage::Blob: {
      const std::string& t = v.bytes;
      if (t.empty() || t.size() > 12) return std::nullopt;
      size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
      if (i == t.size()) return std::nullopt;
      for (size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return std::nullopt;
      const long long n = std::stoll(t);
      if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
      return static_cast<int>(n);
    }
    default: return std::nullopt;
  }
}

// What a value is, for a warning: its kind and at most the first 200 characters.
std::string Describe(const StoredValue& v) {
  switch (v.storage) {
    case StoredValue::Storage::Integer: return "the integer " + std::to_string(v.integer);
    case StoredValue::Storage::Real: {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%.9g", v.real);
      return std::string("the number ") + buffer;
    }
    case StoredValue::Storage::Text: return "the text \"" + Cut(v.bytes) + "\"";
    case StoredValue::Storage::Blob: return "a blob of " + std::to_string(v.bytes.size()) + " bytes";
    default: return "no value (NULL)";
  }
}

// True when the file's header carries our application id (bytes 68-71, big
// endian): a damaged file that says so is ours, whatever else is broken.
bool HeaderSaysOurs(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[72] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  if (in.gcount() != static_cast<std::streamsize>(sizeof header)) return false;
  if (std::memcmp(header, kSqliteMagic, sizeof kSqliteMagic) != 0) return false;
  const uint32_t id =
      (uint32_t{header[68]} << 24) | (uint32_t{header[69]} << 16) | (uint32_t{header[70]} << 8) | header[71];
  return id == static_cast<uint32_t>(kApplicationId);
}

// Runs a constant query returning one text (an integrity check).
bool QueryText(sqlite3* db, const char* sql, std::string& out, std::string& reason) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      out = text != nullptr ? text : "";
    }
  }
  const bool ok = rc == SQLITE_ROW;
  if (!ok) reason = Describe(db, rc);
  sqlite3_finalize(statement);
  return ok;
}

// A kind and value column of a row as the file holds them.
StoredValue ColumnValue(sqlite3_stmt* statement, int kindColumn, int valueColumn) {
  StoredValue v;
  switch (sqlite3_column_int(statement, kindColumn)) {
    case kKindText: v.kind = StoredValue::Kind::Text; break;
    case kKindInt: v.kind = StoredValue::Kind::Int; break;
    case kKindFloat: v.kind = StoredValue::Kind::Float; break;
    default: v.kind = StoredValue::Kind::Other; break;
  }
  switch (sqlite3_column_type(statement, valueColumn)) {
    case SQLITE_INTEGER:
      v.storage = StoredValue::Storage::Integer;
      v.integer = sqlite3_column_int64(statement, valueColumn);
      break;
    case SQLITE_FLOAT:
      v.storage = StoredValue::Storage::Real;
      v.real = sqlite3_column_double(statement, valueColumn);
      break;
    case SQLITE_TEXT: {
      v.storage = StoredValue::Storage::Text;
      // column_text before column_bytes, so the byte count is of the UTF-8 text.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, valueColumn));
      if (text != nullptr) v.bytes.assign(text, static_cast<size_t>(sqlite3_column_bytes(statement, valueColumn)));
      break;
    }
    case SQLITE_BLOB: {
      v.storage = StoredValue::Storage::Blob;
      const auto* blob = static_cast<const char*>(sqlite3_column_blob(statement, valueColumn));
      if (blob != nullptr) v.bytes.assign(blob, static_cast<size_t>(sqlite3_column_bytes(statement, valueColumn)));
      break;
    }
    default: v.storage = StoredValue::Storage::Null; break;
  }
  return v;
}

int KindCode(StoredValue::Kind kind) {
  switch (kind) {
    case StoredValue::Kind::Text: return kKindText;
    case StoredValue::Kind::Int: return kKindInt;
    case StoredValue::Kind::Float: return kKindFloat;
    default: return 0;
  }
}

int BindValue(sqlite3_stmt* statement, int index, const StoredValue& v) {
  switch (v.storage) {
    case StoredValue::Storage::Integer: return sqlite3_bind_int64(statement, index, v.integer);
    case StoredValue::Storage::Real: return sqlite3_bind_double(statement, index, v.real);
    case StoredValue::Storage::Text: return BindText(statement, index, v.bytes);
    case StoredValue::Storage::Blob:
      return sqlite3_bind_blob64(statement, index, v.bytes.data(), v.bytes.size(), SQLITE_STATIC);
    default: return sqlite3_bind_null(statement, index);
  }
}

// The files SQLite keeps beside a database while it is in use: the write-ahead
// log and its index, or a rollback journal. They belong to the database.
constexpr const char* kSideFiles[] = {"-wal", "-shm", "-journal"};

// A free name beside `file` for keeping a damaged copy: "<file>.damaged-<UTC time>".
fs::path AsideName(const fs::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::error_code ec;
  for (int n = 1;; ++n) {
    fs::path candidate = file;
    candidate += std::string(".damaged-") + stamp + (n > 1 ? "-" + std::to_string(n) : "");
    bool free = !fs::exists(candidate, ec);
    for (const char* side : kSideFiles) free = free && !fs::exists(candidate.string() + side, ec);
    if (free) return candidate;
  }
}

// Puts the file on the journal asked for (see KeyValueStore::Journal). A file
// that cannot move onto the log at the moment (another connection holds it)
// stays on the rollback journal: every commit is durable either way.
std::string ChooseJournal(sqlite3* db, KeyValueStore::Journal journal) {
#ifdef __EMSCRIPTEN__
  journal = KeyValueStore::Journal::Rollback;
#endif
  if (journal == KeyValueStore::Journal::Rollback) {
    if (sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
      return sqlite3_errmsg(db);
    return {};
  }
  std::string mode, reason;
  if (QueryText(db, "PRAGMA journal_mode", mode, reason) && mode == "wal") return {};
  QueryText(db, "PRAGMA journal_mode = WAL", mode, reason);
  return {};
}

}  // namespace

KeyValueStore::KeyValueStore(std::string path, Journal journal) : path_(std::move(path)), journal_(journal) {
  std::string reason = Open();
  if (!damaged_.empty()) reason = ReplaceDamaged();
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

  PrepareSqlite();
  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return Describe(db_, rc);
  sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);
  // Closing the last connection of a file in WAL mode copies the log into the
  // file. Not before the file is known to be ours and sound: a foreign or
  // damaged file is left exactly as it was found, its log beside it.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // Damage in a file that carries our id is repaired by the constructor; a
  // damaged file without it may be anybody's and is left alone.
  auto damaged = [&](const std::string& why) {
    if (!HeaderSaysOurs(file)) return why;
    damaged_ = why.empty() ? "damaged" : why;
    return "damaged (" + damaged_ + ")";
  };

  // SQLite opens lazily: these reads are the first access to the file and
  // catch a damaged or foreign one before anything is written.
  std::string reason;
  int applicationId = 0;
  int formatVersion = 0;
  int ourTables = 0;
  int otherTables = 0;
  if (!QueryInt(db_, "PRAGMA application_id", applicationId, reason) ||
      !QueryInt(db_, "PRAGMA user_version", formatVersion, reason) ||
      !QueryInt(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'kv' COLLATE NOCASE",
                ourTables, reason) ||
      !QueryInt(db_,
                "SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                "AND name <> 'kv' COLLATE NOCASE AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                otherTables, reason)) {
    return IsCorrupt(sqlite3_extended_errcode(db_)) ? damaged(reason) : reason;
  }
  if (applicationId != 0 && applicationId != kApplicationId) {
    return "SQLite database of another program (application_id " + std::to_string(applicationId) + ")";
  }
  if (applicationId == kApplicationId && formatVersion > kFormatVersion) {
    return "written by a newer version of the game (format " + std::to_string(formatVersion) + ")";
  }
  if (ourTables == 0 && otherTables > 0) return "SQLite database of another program (no kv table)";
  if (ourTables > 0 && !HasOurColumns(db_, reason)) {
    return IsCorrupt(sqlite3_extended_errcode(db_)) ? damaged(reason) : reason;
  }

  // The file is ours (or new) from here on. Its pages are checked before use.
  std::string check;
  if (!QueryText(db_, "PRAGMA quick_check(1)", check, reason)) {
    return IsCorrupt(sqlite3_extended_errcode(db_)) ? damaged(reason) : reason;
  }
  if (check != "ok") return damaged(check);

  // Writing to it is allowed from here on. FULL: a commit is on disk when it
  // returns, whatever the journal.
  if (sqlite3_exec(db_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return sqlite3_errmsg(db_);
  }
  if (ourTables == 0 || applicationId != kApplicationId || formatVersion != kFormatVersion) {
    const std::string setup =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);"
        "PRAGMA application_id = " +
        std::to_string(kApplicationId) +
        ";"
        "PRAGMA user_version = " +
        std::to_string(kFormatVersion) +
        ";"
        "COMMIT;";
    if (sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      reason = sqlite3_errmsg(db_);
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return "cannot create the kv table: " + reason;
    }
  }
  // Only now the journal: a new file's layout and application id went into
  // the file itself, where HeaderSaysOurs finds them even if the file is later
  // damaged before the log was ever copied back.
  if (std::string why = ChooseJournal(db_, journal_); !why.empty()) return why;

  for (int i = 0; i < kStatementCount; ++i) {
    rc = sqlite3_prepare_v3(db_, kStatementSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr);
    if (rc != SQLITE_OK) return sqlite3_errmsg(db_);
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  open_ = true;
  return {};
}

// Every row of the damaged file that can still be read: first in row order,
// stepping over rows that cannot be read, then by key through the key index
// for rows the first pass missed.
std::vector<std::pair<std::string, StoredValue>> KeyValueStore::SalvageRows() {
  std::map<std::string, StoredValue> rows;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT rowid, key, kind, value FROM kv WHERE rowid > ?1 ORDER BY rowid", -1, &statement,
                         nullptr) == SQLITE_OK) {
    sqlite3_int64 after = std::numeric_limits<sqlite3_int64>::min();
    int misses = 0;
    for (int guard = 0; guard < 1000000; ++guard) {
      sqlite3_reset(statement);
      sqlite3_bind_int64(statement, 1, after);
      int rc;
      while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        after = sqlite3_column_int64(statement, 0);
        misses = 0;
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        if (key != nullptr)
          rows[std::string(key, static_cast<size_t>(sqlite3_column_bytes(statement, 1)))] =
              ColumnValue(statement, 2, 3);
      }
      if (rc == SQLITE_DONE || ++misses > 40) break;
      // Step over the rows that cannot be read, further each time in a row.
      if (after < 0) after = 0;
      after += sqlite3_int64{1} << std::min(misses - 1, 30);
    }
  }
  sqlite3_finalize(statement);

  sqlite3_stmt* keys = nullptr;
  sqlite3_stmt* get = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key FROM kv INDEXED BY sqlite_autoindex_kv_1 ORDER BY key", -1, &keys, nullptr) ==
          SQLITE_OK &&
      sqlite3_prepare_v2(db_, kStatementSql[kGet], -1, &get, nullptr) == SQLITE_OK) {
    while (sqlite3_step(keys) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(keys, 0));
      if (text == nullptr) continue;
      std::string key(text, static_cast<size_t>(sqlite3_column_bytes(keys, 0)));
      if (rows.count(key)) continue;
      sqlite3_reset(get);
      BindText(get, 1, key);
      if (sqlite3_step(get) == SQLITE_ROW) rows[key] = ColumnValue(get, 0, 1);
      sqlite3_reset(get);
      sqlite3_clear_bindings(get);
    }
  }
  sqlite3_finalize(keys);
  sqlite3_finalize(get);
  return {rows.begin(), rows.end()};
}

std::string KeyValueStore::ReplaceDamaged() {
  const std::string why = damaged_;
  std::vector<std::pair<std::string, StoredValue>> rows = SalvageRows();
  Close();
  const fs::path file(path_);
  const fs::path aside = AsideName(file);
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) return "damaged (" + why + ") and cannot be moved aside: " + ec.message();
  // A log or journal beside it belongs to the damaged file, not to the fresh
  // one: the log may hold its newest commits. An empty log holds nothing, and
  // its index is rebuilt from the log, so those two go only with a log that
  // holds something. If one cannot be moved, all goes back where it was.
  std::vector<const char*> sides;
  const auto logSize = fs::file_size(path_ + "-wal", ec);
  if (!ec && logSize > 0) sides = {"-wal", "-shm"};
  if (fs::exists(path_ + "-journal", ec)) sides.push_back("-journal");
  for (size_t i = 0; i < sides.size(); ++i) {
    if (!fs::exists(path_ + sides[i], ec)) continue;
    fs::rename(path_ + sides[i], aside.string() + sides[i], ec);
    if (ec) {
      const std::string failure =
          "damaged (" + why + ") and its " + (sides[i] + 1) + " file cannot be moved aside with it: " + ec.message();
      std::error_code back;
      for (size_t k = 0; k < i; ++k) fs::rename(aside.string() + sides[k], path_ + sides[k], back);
      fs::rename(aside, file, back);
      return failure;
    }
  }
  damaged_.clear();
  if (std::string reason = Open(); !reason.empty()) {
    damaged_.clear();
    return reason;
  }
  for (auto& [key, value] : rows) pending_[key] = Change{false, std::move(value)};
  std::string failure;
  const bool carried = pending_.empty() || FlushPending(failure);
  openWarning_ = path_ + ": the file was damaged (" + Cut(why) + "); it is kept as " + aside.string() + ", and " +
                 std::to_string(rows.size()) + " entries that could still be read " +
                 (carried ? "were carried into a fresh store" : "are kept in memory (" + failure + ")");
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
const std::string& KeyValueStore::OpenWarning() const { return openWarning_; }

void KeyValueStore::SetErrorHandler(ErrorHandler handler) { errorHandler_ = std::move(handler); }

int KeyValueStore::ReadRow(const std::string& key, StoredValue& out) const {
  sqlite3_stmt* statement = statements_[kGet];
  StatementUse use(statement);
  int rc = BindText(statement, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  if (rc == SQLITE_ROW) out = ColumnValue(statement, 0, 1);
  return rc;
}

std::optional<StoredValue> KeyValueStore::Lookup(const std::string& key) const {
  if (auto it = pending_.find(key); it != pending_.end()) {
    if (it->second.deleted) return std::nullopt;
    return it->second.value;
  }
  if (wipePending_ || !open_) return std::nullopt;
  auto remembered = [&]() -> std::optional<StoredValue> {
    auto it = known_.find(key);
    return it == known_.end() ? std::nullopt : it->second;
  };
  const auto now = std::chrono::steady_clock::now();
  if (now < readsPausedUntil_) return remembered();
  StoredValue value;
  const int rc = ReadRow(key, value);
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
    lastReadFailure_.clear();
    if (rc == SQLITE_DONE) {
      known_[key] = std::nullopt;
      return std::nullopt;
    }
    known_[key] = value;
    return value;
  }
  ReportReadFailure("read key \"" + key + "\"", rc);
  if (IsBusy(rc)) readsPausedUntil_ = now + kReadPause;
  return remembered();
}

std::optional<StoredValue> KeyValueStore::Peek(const std::string& key) const { return Lookup(key); }

std::string KeyValueStore::GetString(const std::string& key, const std::string& def) const {
  const std::optional<StoredValue> v = Lookup(key);
  if (!v || v->kind != StoredValue::Kind::Text || v->storage != StoredValue::Storage::Text) return def;
  return v->bytes;
}

int KeyValueStore::GetInt(const std::string& key, int def) const {
  const std::optional<StoredValue> v = Lookup(key);
  if (!v || v->kind != StoredValue::Kind::Int || v->storage != StoredValue::Storage::Integer) return def;
  if (v->integer < std::numeric_limits<int>::min() || v->integer > std::numeric_limits<int>::max()) return def;
  return static_cast<int>(v->integer);
}

float KeyValueStore::GetFloat(const std::string& key, float def) const {
  const std::optional<StoredValue> v = Lookup(key);
  if (!v || v->kind != StoredValue::Kind::Float) return def;
  switch (v->storage) {
    case StoredValue::Storage::Null:  // SQLite cannot hold NaN; SetFloat stores it as NULL
      return std::numeric_limits<float>::quiet_NaN();
    case StoredValue::Storage::Real:
    case StoredValue::Storage::Integer: {  // a whole number put there by hand or by another tool
      const double value = v->storage == StoredValue::Storage::Real ? v->real : static_cast<double>(v->integer);
      if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) return def;
      return static_cast<float>(value);  // exact: it was a float on the way in
    }
    default: return def;
  }
}

void KeyValueStore::WarnKindOnce(const std::string& key, const StoredValue& v, const char* wanted) const {
  if (!warnedKinds_.insert(key).second) return;
  if (errorHandler_)
    errorHandler_(path_ + ": key \"" + key + "\" holds " + Describe(v) + ", which is not " + wanted +
                  "; it is left as it is");
}

std::string KeyValueStore::ReadText(const std::string& key, const std::string& def) const {
  const std::optional<StoredValue> v = Lookup(key);
  if (!v) return def;
  if (std::optional<std::string> text = AsText(*v)) return *text;
  WarnKindOnce(key, *v, "text");
  return def;
}

int KeyValueStore::ReadInt(const std::string& key, int def) const {
  const std::optional<StoredValue> v = Lookup(key);
  if (!v) return def;
  if (std::optional<int> n = AsInt(*v)) return *n;
  WarnKindOnce(key, *v, "a whole number");
  return def;
}

bool KeyValueStore::HasKey(const std::string& key) const { return Lookup(key).has_value(); }

std::vector<std::string> KeyValueStore::Keys() const {
  std::set<std::string> keys;
  if (open_ && !wipePending_) {
    bool listed = false;
    const auto now = std::chrono::steady_clock::now();
    if (now >= readsPausedUntil_) {
      sqlite3_stmt* statement = statements_[kKeys];
      StatementUse use(statement);
      int rc;
      std::set<std::string> fromFile;
      while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (text != nullptr) fromFile.emplace(text, static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
      }
      use.Release();
      if (rc == SQLITE_DONE) {
        keys = std::move(fromFile);
        listed = true;
      } else {
        ReportReadFailure("list keys", rc);
        if (IsBusy(rc)) readsPausedUntil_ = now + kReadPause;
      }
    }
    if (!listed)
      for (const auto& [key, value] : known_)
        if (value) keys.insert(key);
  }
  for (const auto& [key, change] : pending_) {
    if (change.deleted) keys.erase(key);
    else keys.insert(key);
  }
  return {keys.begin(), keys.end()};
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
  StoredValue v;
  v.kind = StoredValue::Kind::Text;
  v.storage = StoredValue::Storage::Text;
  v.bytes = value;
  Write(key, Change{false, std::move(v)}, "write key \"" + key + "\"");
}

void KeyValueStore::SetInt(const std::string& key, int value) {
  StoredValue v;
  v.kind = StoredValue::Kind::Int;
  v.storage = StoredValue::Storage::Integer;
  v.integer = value;
  Write(key, Change{false, std::move(v)}, "write key \"" + key + "\"");
}

void KeyValueStore::SetFloat(const std::string& key, float value) {
  StoredValue v;
  v.kind = StoredValue::Kind::Float;
  if (std::isnan(value)) {
    v.storage = StoredValue::Storage::Null;
  } else {
    v.storage = StoredValue::Storage::Real;
    v.real = static_cast<double>(value);
  }
  Write(key, Change{false, std::move(v)}, "write key \"" + key + "\"");
}

void KeyValueStore::DeleteKey(const std::string& key) { Write(key, Change{true, {}}, "delete key \"" + key + "\""); }

void KeyValueStore::DeleteAll() {
  const std::string action = "delete all keys";
  // Whatever waited is superseded by the wipe.
  if (!open_ || !pending_.empty() || wipePending_) {
    pending_.clear();
    wipePending_ = true;
    std::string why = "store is not open";
    if (!open_ || !FlushPending(why)) ReportWriteFailure(action, why);
    return;
  }
  sqlite3_stmt* statement = statements_[kDeleteAll];
  StatementUse use(statement);
  const int rc = sqlite3_step(statement);
  if (rc == SQLITE_DONE) {
    known_.clear();
    PersistStoreFiles();
    return;
  }
  const std::string why = sqlite3_errmsg(db_);
  use.Release();
  wipePending_ = true;
  ReportWriteFailure(action, why);
}

int KeyValueStore::WriteChange(const std::string& key, const Change& change) {
  sqlite3_stmt* statement = statements_[change.deleted ? kDelete : kPut];
  StatementUse use(statement);
  int rc = BindText(statement, 1, key);
  if (!change.deleted) {
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 2, KindCode(change.value.kind));
    if (rc == SQLITE_OK) rc = BindValue(statement, 3, change.value);
  }
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  return rc;
}

void KeyValueStore::Write(const std::string& key, Change change, const std::string& action) {
  if (!open_) {
    pending_[key] = std::move(change);
    ReportWriteFailure(action, "store is not open");
    return;
  }
  if (!pending_.empty() || wipePending_) {
    // Earlier writes still wait: this one joins them, and they go together.
    pending_[key] = std::move(change);
    std::string why;
    if (!FlushPending(why)) ReportWriteFailure(action, why);
    return;
  }
  if (WriteChange(key, change) == SQLITE_DONE) {
    known_[key] = change.deleted ? std::nullopt : std::optional<StoredValue>(change.value);
    PersistStoreFiles();
    return;
  }
  const std::string why = sqlite3_errmsg(db_);
  pending_[key] = std::move(change);
  ReportWriteFailure(action, why);
}

bool KeyValueStore::FlushPending(std::string& why) {
  if (!open_) {
    why = "store is not open";
    return false;
  }
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db_);
    return false;
  }
  bool ok = true;
  if (wipePending_) {
    StatementUse use(statements_[kDeleteAll]);
    if (sqlite3_step(statements_[kDeleteAll]) != SQLITE_DONE) ok = false;
  }
  for (auto it = pending_.begin(); ok && it != pending_.end(); ++it)
    if (WriteChange(it->first, it->second) != SQLITE_DONE) ok = false;
  if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) ok = false;
  if (!ok) {
    why = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  if (wipePending_) known_.clear();
  for (auto& [key, change] : pending_)
    known_[key] = change.deleted ? std::nullopt : std::optional<StoredValue>(std::move(change.value));
  pending_.clear();
  wipePending_ = false;
  lastRetryFailure_.clear();
  PersistStoreFiles();
  return true;
}

bool KeyValueStore::RetryPendingWrites() {
  if (PendingWrites() == 0) return true;
  std::string why;
  if (FlushPending(why)) return true;
  if (!open_) why = "store is not open";
  // Once per reason in a row: a retry every few seconds must not flood the log.
  if (why != lastRetryFailure_) {
    lastRetryFailure_ = why;
    const std::string message =
        path_ + ": " + std::to_string(PendingWrites()) + " change(s) are still not saved: " + why;
    if (open_) error_ = message;
    if (errorHandler_) errorHandler_(message);
  }
  return false;
}

size_t KeyValueStore::PendingWrites() const { return pending_.size() + (wipePending_ ? 1 : 0); }

void KeyValueStore::ReportWriteFailure(const std::string& action, const std::string& why) {
  const std::string message = path_ + ": cannot " + action + ": " + why + "; kept in memory and tried again later";
  // A failed store keeps the reason it failed to open; that explains every later failure.
  if (open_) error_ = message;
  if (errorHandler_) errorHandler_(message);
}

void KeyValueStore::ReportReadFailure(const std::string& action, int rc) const {
  const std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  error_ = path_ + ": cannot " + action + ": " + why;
  // Once per reason in a row: a locked store must not flood the log.
  if (why == lastReadFailure_) return;
  lastReadFailure_ = why;
  if (errorHandler_) errorHandler_(error_);
}

void PrepareSqlite() {
  static const bool prepared = [] {
    // Both only take effect before SQLite initialises; if something opened a
    // connection first, SQLite refuses them and keeps its defaults.
    sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 0, 0);
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    return true;
  }();
  (void)prepared;
}

std::string DefaultStorePath() {
  char* pref = SDL_GetPrefPath("Wellflight", "Wellflight");
  if (!pref) return "store.sqlite";
  std::string p = std::string(pref) + "store.sqlite";
  SDL_free(pref);
  return p;
}

}  // namespace wf
