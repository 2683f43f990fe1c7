#include "tutorial/scripts/tutorial_part_scripts.h"

#include <array>

#include "platform/engine/engine.h"
#include "tutorial/scripts/tutorial_arena.h"
#include "tutorial/scripts/tutorial_ui.h"
#include "tutorial/tutorial_controller.h"
#include "tutorial/tutorial_manager.h"

namespace {

// One script of the table: what runs at every step change of its part, and whether it does
// anything yet. A part goes into the table only once written, so until then the controller
// closes the tutorial instead of leaving the player in a part that waits for ever.
struct PartScript {
  TutorialScripts::Script run;
  bool written;
};

template <class Part>
TutorialScripts::Script On(void (*call)(Part&)) {
  return [call](TutorialController& controller) {
    if (auto* part = controller.GetComponent<Part>())
      call(*part);
    else
      engine::Log::Error("The tutorial's manager carries no " + engine::TypeOf<Part>().shortName);
  };
}

std::array<PartScript, TutorialScripts::kParts> PartScripts() {
  return {{
      {On<TutorialArena>([](TutorialArena& a) { a.StartCoroutine(a.Part1()); }), false},
      {On<TutorialUI>([](TutorialUI& ui) { ui.CheckTutorialPart2(); }), false},
      {On<TutorialArena>([](TutorialArena& a) { a.StartCoroutine(a.Part3()); }), false},
      {On<TutorialUI>([](TutorialUI& ui) { ui.CheckTutorialPart4(); }), false},
      {On<TutorialArena>([](TutorialArena& a) { a.CheckTutorialPart5(); }), false},
      {On<TutorialUI>([](TutorialUI& ui) { ui.CheckTutorialPart6(); }), false},
      {On<TutorialUI>([](TutorialUI& ui) { ui.CheckTutorialPart7(); }), false},
      {On<TutorialUI>([](TutorialUI& ui) { ui.CheckTutorialPart8(); }), false},
      {On<TutorialUI>([](TutorialUI& ui) { ui.CheckTutorialPart9(); }), false},
      {On<TutorialArena>([](TutorialArena& a) { a.CheckTutorialPart10(); }), false},
      {On<TutorialUI>([](TutorialUI& ui) { ui.CheckTutorialPart11(); }), true},
  }};
}

}  // namespace

void InstallTutorialPartScripts(TutorialScripts& scripts) {
  const auto table = PartScripts();
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].written) scripts.parts[i] = table[i].run;
}

void RegisterTutorialManagerTemplate() {
  engine::Resources::Register("TutorialManager", [](engine::GameObject& root) {
    auto& manager = root.AddComponent<TutorialManager>();
    manager.controller = &root.AddComponent<TutorialController>();
    root.AddComponent<TutorialArena>();
    root.AddComponent<TutorialUI>();
  });
}
