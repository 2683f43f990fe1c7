#include "shell/settings/debug_panel.h"

#include <string>

#include "data/local_game_data.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "platform/backend/request.h"
#include "platform/ui/ui.h"

namespace shell {

namespace {

using Game::Backend::LocalGameData;
using Game::Backend::DataModels::Currency;

constexpr int kDebugCredit = 5000;

void Credit(Currency currency, const char* name) {
  auto request = Game::Backend::DataModels::CurrencyData::CreditRequest(currency, kDebugCredit);
  if (!request) return;
  const std::string added = "Added " + std::to_string(kDebugCredit) + " " + name;
  request->Send([added](const backend::Reply& reply) {
    // Told only once the service has answered: a service without its development setting
    // refuses the credit, and the dialog must not claim otherwise.
    if (!LocalGameData::CurrencyData().OnCreditReply(reply)) {
      Modals::ShowWarning({}, LangKeys::SomethingWrong, LangKeys::Ok);
      return;
    }
    Modals::ShowWarning({}, LangKeys::None, LangKeys::Ok);
    if (auto* dialog = Modals::Instance() ? Modals::Instance()->currentPopupModal.Get() : nullptr)
      dialog->SetBodyText(added);
  });
}

void AddButton(engine::GameObject& parent, const std::string& name, const std::string& caption, float y,
               void (*handler)()) {
  auto& sprite = ui::Tools::AddWidget<ui::Sprite>(parent, name, 200, 56);
  sprite.SetSpriteName("btn_debug");
  sprite.transform().localPosition = {0, y, 0};
  sprite.gameObject().AddComponent<ui::BoxCollider>();
  auto& button = sprite.gameObject().AddComponent<ui::Button>();
  ui::EventDelegate::Add(button.onClick, ui::EventDelegate([handler] { handler(); }));
  auto& label = ui::Tools::AddWidget<ui::Label>(sprite.gameObject(), "Label", 190, 40);
  label.fontSize = 22;
  label.depth = sprite.depth + 1;
  label.alignment = ui::Label::Alignment::Center;
  // A developer's tool: its captions are not localised.
  label.SetText(caption);
}

}  // namespace

void OnClickAddGold() { Credit(Currency::Gold, "Gold"); }
void OnClickAddDiamond() { Credit(Currency::Diamond, "Diamond"); }
void OnClickAddHeroExp() { Credit(Currency::HeroExp, "HeroExp"); }

engine::GameObject& BuildDebugPanel(engine::GameObject& parent, engine::Vector3 position) {
  auto& panel = ui::Tools::AddChild(parent, "DebugPanel");
  panel.transform().localPosition = position;
  AddButton(panel, "BtnAddGold", "+5000 Gold", 64, &OnClickAddGold);
  AddButton(panel, "BtnAddDiamond", "+5000 Diamond", 0, &OnClickAddDiamond);
  AddButton(panel, "BtnAddHeroExp", "+5000 HeroExp", -64, &OnClickAddHeroExp);
  return panel;
}

}  // namespace shell
