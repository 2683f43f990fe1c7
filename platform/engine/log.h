#pragma once
// The engine's log. Every line goes to the current world's sinks (and to standard error unless the
// world turned echo off); tests attach a LogCapture to read the exact texts. An exception that the
// engine caught at one of its boundaries (a hook, a routine, a callback) is its own kind, so a
// crash-report sink can tell it from an error the code reported on purpose.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// New kinds go last: sinks index tables by the level's value.
enum class LogLevel { Info, Warning, Error, Exception };

struct LogEntry {
  LogLevel level = LogLevel::Info;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Exception(std::string_view text) { Write(LogLevel::Exception, text); }
  static void Write(LogLevel level, std::string_view text);
};

// Records every line written to the current world while it lives. A capture may outlive its
// world: it keeps what it recorded.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return m_entries; }
  // True when some line of that level equals the text exactly.
  bool Has(LogLevel level, std::string_view text) const;
  // True when some line of that level contains the text.
  bool Contains(LogLevel level, std::string_view text) const;
  int Count(LogLevel level) const;
  void Clear() { m_entries.clear(); }

 private:
  friend class Log;
  friend class World;
  class World* m_world = nullptr;  // null once the world is gone
  std::vector<LogEntry> m_entries;
};

}  // namespace engine
