/*
 * Keeps the group's tabs and moves the selection between them, telling the old tab before the new
 * one. Tabs add themselves through Register, and clicks and the delayed default both go through
 * ButtonSelected.
 */
#include "foundation/kit/tab_controller.h"

#include "foundation/kit/tab_button.h"

namespace com::qor::standards {

void TabController::Register(TabButton& button) {
  // A tab already listed in the scene also registers itself, so duplicates are dropped here.
  for (const auto& known : buttons)
    if (known.Get() == &button) return;
  buttons.emplace_back(&button);
}

void TabController::ButtonSelected(TabButton& button) {
  if (TabButton* selected = m_selectedButton.Get()) selected->OnUnselected();
  // While the old tab is being told, SelectedButton() still returns it; by the time the new one is
  // told, it returns the new one.
  m_selectedButton = &button;
  button.OnSelected();
}

void TabController::SelectDefaultButton() {
  if (TabButton* start = startSelectedButton.Get()) ButtonSelected(*start);
}

void TabController::Start() {
  for (const auto& button : buttons)
    if (TabButton* tab = button.Get()) tab->OnUnselected();
  StartCoroutine(SelectDefaultLater());
}

engine::Routine TabController::SelectDefaultLater() {
  // A tab clicked during this wait is unselected again when the start tab takes over.
  co_await engine::WaitForSeconds(0.5f);
  SelectDefaultButton();
}

}  // namespace com::qor::standards
