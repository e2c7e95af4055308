// The analytics outbox: events waiting for upload, oldest first, in a table of
// their own inside the game's store file (the file KeyValueStore uses), so they
// survive a crash or a quit before upload. The key-value store's DeleteAll
// touches only its own table: wiping the player's progress keeps the outbox.
//
// Each row holds an event's name and its JSON text. Rows are numbered in
// insertion order by SQLite (AUTOINCREMENT: a number is never given twice in
// one file, so it also serves as the event's identity for de-duplication on
// the server). Every removal takes the oldest rows, so the rows always form
// one run of numbers.
//
// The outbox is bounded: when a new row would make more than `capacity` rows,
// the oldest rows are dropped first.
//
// One Outbox is one SQLite connection and is not thread-safe; the uploader
// gives its worker a connection of its own and serialises the two.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace wf {

/// An event on its way into the outbox.
struct OutboxEntry {
  std::string name;
  std::string payload;
};

struct OutboxRow {
  int64_t id = 0;
  std::string name;
  std::string payload;
};

class Outbox {
public:
  /// Opens (creating if needed) table `table` (letters, digits, '_') in the
  /// store file at `path`. The file is first opened as a KeyValueStore, so a
  /// damaged or foreign file is refused and a new one gets the store's layout.
  /// An empty path or ":memory:" gives an outbox in memory that nothing keeps.
  /// `capacity` is the most rows kept (at least 1). `checkFile` false skips the
  /// store's check, for a second connection to a file another Outbox of this
  /// table has just opened.
  Outbox(const std::string& path, const std::string& table, size_t capacity, bool checkFile = true);
  ~Outbox();
  Outbox(const Outbox&) = delete;
  Outbox& operator=(const Outbox&) = delete;

  bool IsOpen() const { return db_ != nullptr; }
  /// Why opening failed, or the most recent failed operation; names the file.
  const std::string& Error() const { return error_; }
  bool InMemory() const { return inMemory_; }

  /// Appends one row, committed at once. Returns false (Error() says why) when
  /// it could not be written. `dropped` gets how many oldest rows went to keep
  /// the bound.
  bool Push(const std::string& name, const std::string& payload, int64_t* dropped = nullptr);
  /// Appends `count` rows in one transaction (one commit, one set of syncs),
  /// all or none.
  bool PushAll(const OutboxEntry* entries, size_t count, int64_t* dropped = nullptr);
  /// Up to `max` oldest rows, oldest first.
  std::vector<OutboxRow> Peek(size_t max);
  /// Removes every row numbered `id` or lower (rows that were delivered).
  bool RemoveThrough(int64_t id);
  size_t Count();

  /// A small text value kept beside the rows (the device identity), empty when unset.
  std::string GetMeta(const std::string& key);
  bool SetMeta(const std::string& key, const std::string& value);

private:
  bool Exec(const std::string& sql);
  void Fail(const std::string& action);

  std::string path_;
  std::string table_;
  size_t capacity_;
  sqlite3* db_ = nullptr;
  bool inMemory_ = false;
  std::string error_;
};

}  // namespace wf
