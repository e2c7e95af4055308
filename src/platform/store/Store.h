#pragma once

#include <functional>
#include <string>
#include <vector>

// SQLite is linked privately by the engine; only its opaque handles appear here.
struct sqlite3;
struct sqlite3_stmt;

namespace wf {

/// One SQLite file holding text, integer and float values by key. Every write is
/// committed at once (autocommit on a rollback journal with synchronous=FULL),
/// so once a Set*/Delete* call returns, a crash or power loss cannot undo it.
///
/// A key holds exactly one value of one kind; setting a value of another kind
/// replaces it. Each getter only sees its own kind: GetString of an int key
/// returns the default, as does GetInt of a float key, and so on.
///
/// Nothing here throws. If the file cannot be used (unreadable, not an SQLite
/// database, or a database belonging to some other program) the store is
/// "failed": IsOpen() is false, Error() names the file and the reason, reads
/// return their defaults, writes are ignored, and the file is never modified.
///
/// Not thread-safe: use a store from one thread (the game thread).
class KeyValueStore {
 public:
  using ErrorHandler = std::function<void(const std::string& message)>;

  /// Opens (creating if absent, along with its parent directories) the store
  /// file at `path`.
  explicit KeyValueStore(std::string path);
  ~KeyValueStore();

  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  bool IsOpen() const;
  /// Why opening failed, or else the most recent failed operation; empty if none.
  /// Always starts with the file path.
  const std::string& Error() const;
  const std::string& Path() const;

  /// Missing key, or a key holding another kind -> `def`.
  std::string GetString(const std::string& key, const std::string& def = "") const;
  int GetInt(const std::string& key, int def = 0) const;
  /// A NaN that was stored reads back as NaN.
  float GetFloat(const std::string& key, float def = 0) const;

  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);

  /// True if `key` holds a value of any kind.
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  /// Every key of every kind, sorted by byte value.
  std::vector<std::string> Keys() const;

  /// Called, synchronously, for every write or delete that did not reach the
  /// file (including those ignored by a failed store), with a message naming
  /// the file and the key. Replaces any previous handler; empty to clear.
  void SetErrorHandler(ErrorHandler handler);

 private:
  // Statements prepared once at open and reused; indexes into statements_.
  enum Statement { kGet, kPut, kHas, kDelete, kDeleteAll, kKeys, kStatementCount };

  // Binds a statement's parameters; returns an SQLite result code.
  using Binder = std::function<int(sqlite3_stmt*)>;
  // Reads column 1 of a kGet row whose kind matched; false if unusable.
  using Reader = std::function<bool(sqlite3_stmt*)>;

  std::string Open();  // returns the failure reason, empty on success
  void Close();
  bool Find(const std::string& key, int kind, const Reader& read) const;
  void RunWrite(Statement which, const Binder& bind, const std::string& action);
  void ReportWriteFailure(const std::string& action, const std::string& why);

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* statements_[kStatementCount] = {};
  bool open_ = false;
  mutable std::string error_;  // reads are const but still record their failures
  ErrorHandler errorHandler_;
};

}  // namespace wf
