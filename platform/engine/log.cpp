#include "platform/engine/log.h"

#include <cstdio>

#include "platform/engine/world_internals.h"

namespace engine {

void Log::Write(LogLevel level, std::string_view text) {
  World* world = World::CurrentOrNull();
  const bool echo = !world || world->settings().echoLog;
  if (echo) {
    static constexpr const char* kPrefix[] = {"", "[warning] ", "[error] ", "[exception] "};
    std::string line = kPrefix[static_cast<int>(level)];
    if (world) line = "[" + world->settings().name + "] " + line;
    line.append(text);
    line.push_back('\n');
    std::fputs(line.c_str(), stderr);
  }
  if (!world) return;
  // Copy: a capture may be removed by code that runs while we append.
  for (LogCapture* c : std::vector<LogCapture*>(world->internals().captures))
    c->m_entries.push_back({level, std::string(text)});
  // A listener that logs must not start the listeners again.
  static thread_local int depth = 0;
  if (depth > 0) return;
  ++depth;
  // A listener that throws is reported to the sinks only, for the reason above.
  world->onLog.RaiseCatching([] { LogCaughtException("an onLog listener"); }, level, text);
  --depth;
}

LogCapture::LogCapture() : m_world(&World::Current()) { m_world->internals().captures.push_back(this); }

LogCapture::~LogCapture() {
  if (m_world) std::erase(m_world->internals().captures, this);
}

bool LogCapture::Has(LogLevel level, std::string_view text) const {
  for (auto& e : m_entries)
    if (e.level == level && e.text == text) return true;
  return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (auto& e : m_entries)
    if (e.level == level && e.text.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::Count(LogLevel level) const {
  int n = 0;
  for (auto& e : m_entries) n += e.level == level ? 1 : 0;
  return n;
}

}  // namespace engine
