#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// SQLite is linked privately by the engine; only its opaque handles appear here.
struct sqlite3;
struct sqlite3_stmt;

namespace wf {

/// A value as the file holds it: the kind it was written as, and what SQLite
/// keeps in the value column (a hand-edited or damaged file may hold a blob
/// where text belongs, an integer where a float belongs, and so on).
struct StoredValue {
  enum class Kind { Text, Int, Float, Other };
  enum class Storage { Integer, Real, Text, Blob, Null };
  Kind kind = Kind::Other;
  Storage storage = Storage::Null;
  std::string bytes;    // Text and Blob
  int64_t integer = 0;  // Integer
  double real = 0;      // Real
};

/// One SQLite file holding text, integer and float values by key. Every write is
/// committed at once (autocommit with synchronous=FULL, on a write-ahead log;
/// in the browser, or where the log cannot be made, on a rollback journal), so
/// once a Set*/Delete* call returns having reached the file, a crash or power
/// loss cannot undo it. The log is copied back into the file by SQLite when it
/// has grown to a thousand pages, and when the last connection closes.
///
/// A key holds exactly one value of one kind; setting a value of another kind
/// replaces it. Each getter only sees its own kind: GetString of an int key
/// returns the default, as does GetInt of a float key, and so on. Peek shows a
/// value whatever its kind, for readers that take other kinds too.
///
/// Nothing here throws, and nothing a write does is lost in silence:
/// - A write that does not reach the file (read-only file or folder, full disk,
///   file-size limit, locked by another program) is reported to the error
///   handler with the key and the reason, and its value is kept in memory:
///   reads see it, and it is written again, with every value still waiting, at
///   the next write or at RetryPendingWrites().
/// - Another program's lock is waited for only briefly (a frame's worth), so
///   the game thread never stalls on it; a read that meets the lock answers
///   from what this store last read or wrote, and is reported.
/// - On open, the file's integrity is checked. A damaged file of ours is moved
///   aside under a new name (never deleted), with its log or journal, the
///   entries that can still be read are carried into a fresh file, and
///   OpenWarning() says so.
/// - If the file cannot be used at all (unreadable, not an SQLite database, or a
///   database belonging to some other program) the store is "failed": IsOpen()
///   is false, Error() names the file and the reason, values written are kept in
///   memory for this run only, and the file is never modified.
///
/// Not thread-safe: use a store from one thread (the game thread).
class KeyValueStore {
public:
  using ErrorHandler = std::function<void(const std::string& message)>;

  /// How a commit reaches the disk; either way it is synced before the write
  /// returns. Log: SQLite's write-ahead log, one sync per commit (a file on a
  /// rollback journal is moved onto it when no other connection holds it at
  /// the time). Rollback: a journal made and removed by every commit, four
  /// syncs; the browser build always uses it (its file system has no shared
  /// memory for the log's index, and only the store file is copied to the
  /// page's storage).
  enum class Journal { Log, Rollback };

  /// Opens (creating if absent, along with its parent directories) the store
  /// file at `path`.
  explicit KeyValueStore(std::string path, Journal journal = Journal::Log);
  ~KeyValueStore();

  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  bool IsOpen() const;
  /// Why opening failed, or else the most recent failed operation; empty if none.
  /// Always starts with the file path.
  const std::string& Error() const;
  const std::string& Path() const;
  /// Set when opening found the file damaged and replaced it: names the file
  /// kept aside and how many entries were carried over. Empty otherwise.
  const std::string& OpenWarning() const;

  /// Missing key, or a key holding another kind -> `def`.
  std::string GetString(const std::string& key, const std::string& def = "") const;
  int GetInt(const std::string& key, int def = 0) const;
  /// A NaN that was stored reads back as NaN.
  float GetFloat(const std::string& key, float def = 0) const;
  /// The value of `key` whatever its kind; nullopt when there is none.
  std::optional<StoredValue> Peek(const std::string& key) const;

  /// The text of `key` whatever kind the file holds it as, when it can be read
  /// as text (a blob of valid UTF-8, a number); otherwise `def`, with one
  /// warning per key through the error handler. The value is left as it is.
  std::string ReadText(const std::string& key, const std::string& def = "") const;
  /// Likewise a whole number: text, a blob of text or a float holding one counts.
  int ReadInt(const std::string& key, int def = 0) const;

  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);

  /// True if `key` holds a value of any kind.
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  /// Every key of every kind, sorted by byte value.
  std::vector<std::string> Keys() const;

  /// Writes every value kept in memory after a failed write, in one
  /// transaction. True when nothing is left waiting.
  bool RetryPendingWrites();
  /// Writes (and deletes) that have not reached the file yet.
  size_t PendingWrites() const;
  bool WritesFailing() const { return PendingWrites() > 0; }

  /// Called, synchronously, for every write or delete that did not reach the
  /// file (including those of a failed store), with a message naming the file
  /// and the key, and for read errors (once per reason in a row). Replaces any
  /// previous handler; empty to clear.
  void SetErrorHandler(ErrorHandler handler);

private:
  // Statements prepared once at open and reused; indexes into statements_.
  enum Statement { kGet, kPut, kHas, kDelete, kDeleteAll, kKeys, kStatementCount };

  // A change that has not reached the file: a value, or a delete.
  struct Change {
    bool deleted = false;
    StoredValue value;
  };

  std::string Open();  // returns the failure reason, empty on success
  void Close();
  std::string ReplaceDamaged();  // after Open() found damage; returns the failure reason
  std::vector<std::pair<std::string, StoredValue>> SalvageRows();
  std::optional<StoredValue> Lookup(const std::string& key) const;
  int ReadRow(const std::string& key, StoredValue& out) const;    // an SQLite result code
  int WriteChange(const std::string& key, const Change& change);  // an SQLite result code
  void Write(const std::string& key, Change change, const std::string& action);
  bool FlushPending(std::string& why);
  void ReportWriteFailure(const std::string& action, const std::string& why);
  void ReportReadFailure(const std::string& action, int rc) const;
  void WarnKindOnce(const std::string& key, const StoredValue& v, const char* wanted) const;

  std::string path_;
  Journal journal_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* statements_[kStatementCount] = {};
  bool open_ = false;
  mutable std::string error_;  // reads are const but still record their failures
  std::string openWarning_;
  std::string damaged_;  // why Open() found the file damaged; empty if it did not
  ErrorHandler errorHandler_;

  // Changes that did not reach the file, newest value per key; written again
  // in one transaction. wipePending_: a DeleteAll that did not reach it.
  std::map<std::string, Change> pending_;
  bool wipePending_ = false;
  std::string lastRetryFailure_;
  // What this store last read from or wrote to the file, per key (nullopt:
  // absent), for answering reads while another program holds the lock.
  mutable std::map<std::string, std::optional<StoredValue>> known_;
  mutable std::chrono::steady_clock::time_point readsPausedUntil_{};
  mutable std::string lastReadFailure_;
  mutable std::set<std::string> warnedKinds_;  // keys warned about by ReadText/ReadInt
};

/// The default store file: "store.sqlite" in SDL's per-user prefs folder.
std::string DefaultStorePath();

/// Sets SQLite's memory use small, once, before the process's first
/// connection: the game's files are a few pages each, so a connection needs
/// neither lookaside buffers nor a page cache laid out up front (by default
/// each connection reserves about 200 KB for them).
/// Called by every opener of a connection; later calls do nothing.
void PrepareSqlite();

}  // namespace wf
