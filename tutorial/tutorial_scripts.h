#pragma once
// The dispatcher's table: the script of each of the eleven tutorial parts, by part index. The
// scripts call into every screen, so they sit above all of them and are put in here by the
// composition root; the controller, which the screens themselves call, knows only this table.
// A part whose script is not in place runs nothing: its step is reported, and the controller
// goes on to the last part, whose script closes the tutorial.

#include <array>
#include <functional>
#include <string>

#include "platform/engine/services.h"

class TutorialController;

struct TutorialScripts {
  static constexpr const char* kServiceName = "TutorialScripts";
  static constexpr int kParts = 11;

  // Runs the part's script for the step the controller has just moved to.
  using Script = std::function<void(TutorialController& controller)>;
  std::array<Script, kParts> parts;

  engine::HookList Hooks() const {
    engine::HookList out;
    for (int i = 0; i < kParts; ++i) out.push_back({"part" + std::to_string(i + 1), bool(parts[static_cast<std::size_t>(i)])});
    return out;
  }
  static TutorialScripts& Get() { return engine::Service<TutorialScripts>::Get(); }
};
