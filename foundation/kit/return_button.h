#pragma once
// The device's return key (Escape here), handled one of four ways: quit, go back to a named scene
// (quitting when already there), go back one panel (quitting when there is none to go back to), or
// tell whoever listens.

#include <string>

#include "platform/engine/event.h"
#include "platform/engine/object.h"

namespace com::qor::standards {

enum class ReturnType { Quit = 0, ChangeScene = 1, PanelManager = 2, Event = 3 };

class ReturnButton : public engine::Component {
 public:
  ReturnType returnType = ReturnType::Quit;
  std::string defaultReturnSceneName = "Menu";
  // Kept across scene changes.
  bool persistent = false;
  engine::Event<> OnNativeReturn;

  void Awake() override;
  void Update() override;
};

}  // namespace com::qor::standards
