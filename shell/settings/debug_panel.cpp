#include "shell/settings/debug_panel.h"

#include <string>

#include "data/local_game_data.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "platform/backend/request.h"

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

}  // namespace

void OnClickAddGold() { Credit(Currency::Gold, "Gold"); }
void OnClickAddDiamond() { Credit(Currency::Diamond, "Diamond"); }
void OnClickAddHeroExp() { Credit(Currency::HeroExp, "HeroExp"); }

}  // namespace shell
