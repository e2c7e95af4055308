// The engine's log. Entries are info, warning or error; each goes to stderr and
// to SDL's log, and to every capture that is open (tests read them back).
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace wf {

enum class LogKind { Info, Warning, Error };

struct LogEntry {
  LogKind kind;
  std::string message;
};

/// Static entry points, as game code calls them: Debug::Log("...").
class Debug {
public:
  /// Writes an info entry.
  static void Log(const std::string& message);
  /// Writes a warning entry.
  static void LogWarning(const std::string& message);
  /// Writes an error entry (bad data, a scene that cannot load). Never aborts.
  static void LogError(const std::string& message);
  static void Write(LogKind kind, const std::string& message);

  /// When false, entries are not echoed to stderr (captures still see them).
  static void SetEcho(bool echo);
};

/// Collects every entry written while it lives. Captures nest.
class LogCapture {
public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<LogEntry>& entries() const { return entries_; }
  /// True when some entry of this kind contains `text`.
  bool Contains(const std::string& text, LogKind kind) const;
  bool Contains(const std::string& text) const;
  void Clear() { entries_.clear(); }
  /// A capture that does not keep is still registered (it nests the same way)
  /// but copies no entry: a long run that nobody reads back keeps nothing.
  void SetKeeping(bool keep) { keeping_ = keep; }

private:
  friend class Debug;
  std::vector<LogEntry> entries_;
  bool keeping_ = true;
};

}  // namespace wf
