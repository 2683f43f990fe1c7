#pragma once
// The desktop error log: every error and exception logged while this component is enabled is
// appended to `saveFile` (relative to the working directory) as three lines: the kind ("Error" or
// "Exception"), the message and the stack trace (empty: the engine's log carries none). Other log
// lines are ignored. On phones the component's object removes itself at creation; elsewhere it
// lives for the whole run.
//
// The handler never fails loudly: a file that cannot be opened or written is skipped, and nothing
// is logged from inside the handler, so a broken log file can neither abort the game nor feed
// itself an endless stream of errors about itself.

#include <string>
#include <string_view>

#include "platform/engine/event.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"

class ExceptionLogging : public engine::Component {
 public:
  std::string saveFile = "Log.txt";

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleLog(engine::LogLevel level, std::string_view message) const;
  engine::EventId m_subscription = 0;
};
