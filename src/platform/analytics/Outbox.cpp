#include "platform/analytics/Outbox.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

#include "platform/store/Persist.h"
#include "platform/store/Store.h"

namespace wf {
namespace {

// How long a statement waits for the store's or the other thread's lock.
constexpr int kBusyTimeoutMs = 2000;

bool IsPlainName(const std::string& name) {
  return !name.empty() &&
         std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) != 0 || c == '_'; });
}

// A prepared statement that is finalised when the call using it ends.
class Query {
public:
  Query(sqlite3* db, const std::string& sql) { rc_ = sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr); }
  ~Query() { sqlite3_finalize(statement_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;
  bool Ok() const { return rc_ == SQLITE_OK; }
  sqlite3_stmt* get() const { return statement_; }
  void BindText(int index, const std::string& text) {
    if (rc_ == SQLITE_OK)
      rc_ = sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  void BindInt(int index, int64_t value) {
    if (rc_ == SQLITE_OK) rc_ = sqlite3_bind_int64(statement_, index, value);
  }
  /// SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return rc_ == SQLITE_OK ? sqlite3_step(statement_) : rc_; }

private:
  sqlite3_stmt* statement_ = nullptr;
  int rc_ = SQLITE_OK;
};

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text != nullptr ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                         : std::string();
}

}  // namespace

Outbox::Outbox(const std::string& path, const std::string& table, size_t capacity, bool checkFile)
    : path_(path), table_(table), capacity_(std::max<size_t>(capacity, 1)) {
  inMemory_ = path_.empty() || path_ == ":memory:";
  if (inMemory_) path_ = ":memory:";
  if (!IsPlainName(table_)) {
    error_ = path_ + ": bad outbox table name \"" + table_ + "\"";
    return;
  }
  if (!inMemory_ && checkFile) {
    // Let the store check the file (ours, not damaged, not newer) and lay out a
    // new one, so that the store never takes our table for a foreign program's.
    KeyValueStore check(path_);
    if (!check.IsOpen()) {
      error_ = check.Error();
      return;
    }
  }
  PrepareSqlite();
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    error_ = path_ + ": " + (db_ != nullptr ? sqlite3_errmsg(db_) : "cannot open");
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return;
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // The store chose the file's journal (a write-ahead log, or in the browser a
  // rollback journal) and this connection follows it. With the log, the
  // uploading thread's reads and the game thread's writes do not wait for each
  // other; writers still take turns (the busy timeout). Full syncs: a commit
  // is on disk when it returns, one sync of the log.
  if (!Exec("PRAGMA synchronous = FULL") ||
      !Exec("CREATE TABLE IF NOT EXISTS " + table_ +
            "(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, payload TEXT NOT NULL)") ||
      !Exec("CREATE TABLE IF NOT EXISTS analytics_meta(key TEXT PRIMARY KEY, value TEXT NOT NULL)")) {
    const std::string why = error_;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    error_ = why;
  }
}

Outbox::~Outbox() { sqlite3_close_v2(db_); }

bool Outbox::Exec(const std::string& sql) {
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  Fail(sql);
  return false;
}

void Outbox::Fail(const std::string& action) {
  error_ = path_ + ": outbox " + table_ + ": " + action + ": " + (db_ != nullptr ? sqlite3_errmsg(db_) : "not open");
}

bool Outbox::Push(const std::string& name, const std::string& payload, int64_t* dropped) {
  const OutboxEntry entry{name, payload};
  return PushAll(&entry, 1, dropped);
}

bool Outbox::PushAll(const OutboxEntry* entries, size_t count, int64_t* dropped) {
  if (dropped != nullptr) *dropped = 0;
  if (db_ == nullptr) return false;
  if (count == 0) return true;
  // The inserts and the trim commit together: the bound holds even across a crash.
  if (!Exec("BEGIN IMMEDIATE")) return false;
  bool ok = true;
  int64_t last = 0;
  {
    Query insert(db_, "INSERT INTO " + table_ + "(name, payload) VALUES(?1, ?2)");
    for (size_t i = 0; ok && i < count; ++i) {
      sqlite3_reset(insert.get());
      insert.BindText(1, entries[i].name);
      insert.BindText(2, entries[i].payload);
      if (insert.Step() == SQLITE_DONE) last = sqlite3_last_insert_rowid(db_);
      else {
        ok = false;
        Fail("cannot add event \"" + entries[i].name + "\"");
      }
    }
  }
  if (ok) {
    Query trim(db_, "DELETE FROM " + table_ + " WHERE id <= ?1");
    trim.BindInt(1, last - static_cast<int64_t>(capacity_));
    if (trim.Step() == SQLITE_DONE) {
      if (dropped != nullptr) *dropped = sqlite3_changes(db_);
    } else {
      ok = false;
      Fail("cannot add event \"" + entries[count - 1].name + "\"");
    }
  }
  if (!ok) {
    const std::string why = error_;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    error_ = why;
    return false;
  }
  if (!Exec("COMMIT")) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  PersistStoreFiles();
  return true;
}

std::vector<OutboxRow> Outbox::Peek(size_t max) {
  std::vector<OutboxRow> rows;
  if (db_ == nullptr || max == 0) return rows;
  Query query(db_, "SELECT id, name, payload FROM " + table_ + " ORDER BY id LIMIT ?1");
  query.BindInt(1, static_cast<int64_t>(max));
  int rc;
  while ((rc = query.Step()) == SQLITE_ROW) {
    rows.push_back({sqlite3_column_int64(query.get(), 0), ColumnText(query.get(), 1), ColumnText(query.get(), 2)});
  }
  if (rc != SQLITE_DONE) Fail("cannot read events");
  return rows;
}

bool Outbox::RemoveThrough(int64_t id) {
  if (db_ == nullptr) return false;
  Query remove(db_, "DELETE FROM " + table_ + " WHERE id <= ?1");
  remove.BindInt(1, id);
  if (remove.Step() == SQLITE_DONE) {
    PersistStoreFiles();
    return true;
  }
  Fail("cannot remove sent events");
  return false;
}

size_t Outbox::Count() {
  if (db_ == nullptr) return 0;
  Query query(db_, "SELECT count(*) FROM " + table_);
  if (query.Step() == SQLITE_ROW) return static_cast<size_t>(sqlite3_column_int64(query.get(), 0));
  Fail("cannot count events");
  return 0;
}

std::string Outbox::GetMeta(const std::string& key) {
  if (db_ == nullptr) return {};
  Query query(db_, "SELECT value FROM analytics_meta WHERE key = ?1");
  query.BindText(1, key);
  return query.Step() == SQLITE_ROW ? ColumnText(query.get(), 0) : std::string();
}

bool Outbox::SetMeta(const std::string& key, const std::string& value) {
  if (db_ == nullptr) return false;
  Query query(db_,
              "INSERT INTO analytics_meta(key, value) VALUES(?1, ?2) "
              "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  query.BindText(1, key);
  query.BindText(2, value);
  if (query.Step() == SQLITE_DONE) {
    PersistStoreFiles();
    return true;
  }
  Fail("cannot write \"" + key + "\"");
  return false;
}

}  // namespace wf
