/*
 * Hands each message to the live captures that are keeping entries, then to SDL's log unless echo
 * is off. Captures enter a shared list when constructed and leave it when destroyed, and Write
 * walks that list.
 */
#include "platform/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace wf {
namespace {
// Built on first use, so a capture constructed during static initialisation already finds the list
// ready.
std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> captures;
  return captures;
}
bool g_echo = true;
}  // namespace

void Debug::Log(const std::string& message) { Write(LogKind::Info, message); }
void Debug::LogWarning(const std::string& message) { Write(LogKind::Warning, message); }
void Debug::LogError(const std::string& message) { Write(LogKind::Error, message); }
void Debug::SetEcho(bool echo) { g_echo = echo; }

void Debug::Write(LogKind kind, const std::string& message) {
  for (LogCapture* c : Captures())
    if (c->keeping_) c->entries_.push_back({kind, message});
  // Checked after the captures, which therefore still receive messages while echo is off.
  if (!g_echo) return;
  // SDL's log writes to stderr on desktop and to the system log on phones;
  // one line per entry, without a prefix of our own.
  switch (kind) {
    // The message goes in as an argument, so a percent sign in it is not read as a format.
    case LogKind::Info: SDL_LogInfo(SDL_LOG_CATEGORY_APPLICATION, "%s", message.c_str()); break;
    case LogKind::Warning: SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s", message.c_str()); break;
    case LogKind::Error: SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", message.c_str()); break;
  }
}

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() {
  auto& c = Captures();
  // The list holds plain pointers; one left behind would have Write follow it into a destroyed
  // capture.
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}
bool LogCapture::Contains(const std::string& text, LogKind kind) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.kind == kind && e.message.find(text) != std::string::npos; });
}
bool LogCapture::Contains(const std::string& text) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.message.find(text) != std::string::npos; });
}

}  // namespace wf
