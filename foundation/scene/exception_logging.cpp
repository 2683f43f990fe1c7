/*
 * Listens to the world's log while enabled and appends errors and exceptions to a text file. Awake
 * decides whether the object stays, OnEnable and OnDisable hold the subscription, and HandleLog
 * filters and writes.
 */
#include "foundation/scene/exception_logging.h"

#include <fstream>

#include "platform/engine/world.h"

void ExceptionLogging::Awake() {
  const auto platform = engine::Application::platform();
  if (platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::IPhonePlayer) {
    engine::Object::Destroy(&gameObject());
    return;
  }
  engine::Object::DontDestroyOnLoad(gameObject().root());
}

void ExceptionLogging::OnEnable() {
  // Awake may already have destroyed the object on a phone. The second test keeps a single
  // subscription, as two would write each entry twice.
  if (IsDestroyed() || m_subscription != 0) return;
  m_subscription = world().onLog.Add([this](engine::LogLevel level, std::string_view message) {
    HandleLog(level, message);
  });
}

void ExceptionLogging::OnDisable() {
  if (m_subscription == 0) return;
  world().onLog.Remove(m_subscription);
  // Zero means not subscribed, so the next OnEnable can subscribe again.
  m_subscription = 0;
}

void ExceptionLogging::HandleLog(engine::LogLevel level, std::string_view message) const {
  // Every level is named here, so a new one cannot slip past unnoticed (the switch warns).
  const char* kind = nullptr;
  switch (level) {
    case engine::LogLevel::Info:
    case engine::LogLevel::Warning: return;
    case engine::LogLevel::Error: kind = "Error"; break;
    case engine::LogLevel::Exception: kind = "Exception"; break;
  }
  if (!kind) return;
  try {
    // Opened for each entry and closed when the block ends, so an entry does not wait in a buffer.
    std::ofstream out(saveFile, std::ios::app);
    if (!out) return;
    out << kind << "\n" << message << "\n\n";
  } catch (...) {
    // Deliberately silent: see the header.
  }
}
