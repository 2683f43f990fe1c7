#pragma once
// A tab group: one of its tabs selected at a time. When it first runs every tab is shown
// unselected, and half a second of game time later the start tab is selected, so a screen opens
// on its tabs' resting state before the default one lights up.

#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace com::qor::standards {

class TabButton;

class TabController : public engine::Component {
 public:
  std::vector<engine::Handle<TabButton>> buttons;
  engine::Handle<TabButton> startSelectedButton;

  TabButton* SelectedButton() const { return m_selectedButton.Get(); }

  void Register(TabButton& button);
  // Unselects the selected tab (even when it is `button` itself), then selects `button`.
  void ButtonSelected(TabButton& button);
  void SelectDefaultButton();

  void Start() override;

 private:
  engine::Routine SelectDefaultLater();
  engine::Handle<TabButton> m_selectedButton;
};

}  // namespace com::qor::standards
