#pragma once
// The engine's log. Every line goes to the current world's sinks (and to standard error unless the
// world turned echo off); tests attach a LogCapture to read the exact texts.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level = LogLevel::Info;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);
};

// Records every line written to the current world while it lives.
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
  class World* m_world = nullptr;
  std::vector<LogEntry> m_entries;
};

}  // namespace engine
