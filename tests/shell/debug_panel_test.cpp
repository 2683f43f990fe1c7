// The debug panel's credits against the embedded service, with and without its development
// setting: the dialog tells what the service did.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "foundation/text/localization_manager.h"
#include "platform/ui/ui.h"
#include "shell/settings/debug_panel.h"
#include "tests/shell/hub_fixture.h"
#include "tests/support/param_names.h"

namespace shelltest {
namespace {

struct CreditCase {
  std::string button;
  bool development;
  std::string told;  // empty: the SomethingWrong text
  int goldAdded, diamondAdded, heroExpAdded;
};
void PrintTo(const CreditCase& c, std::ostream* os) {
  *os << c.button << (c.development ? " on a development service" : " on a live service");
}

class DebugPanelCredit : public HubTest, public ::testing::WithParamInterface<CreditCase> {};

TEST_P(DebugPanelCredit, TellsWhatTheServicePaid) {
  const CreditCase& c = GetParam();
  std::string error;
  server::ServiceOptions options;
  options.databasePath = DatabasePath();
  options.developmentCredits = c.development;
  auto service = server::BackendService::Open(options, &error);
  ASSERT_TRUE(service) << error;
  StartPastTheTutorialOn(service);
  if (HasFatalFailure()) return;
  const auto& money = LocalGameData::CurrencyData();
  const int gold = money.Gold(), diamond = money.Diamond(), heroExp = money.HeroExp();

  // Over the title, as the hub's own test options lie over the hub.
  auto& panel = shell::BuildDebugPanel(ui::Root::list().front()->gameObject());
  if (!panel.GetComponent<ui::Panel>()) panel.AddComponent<ui::Panel>().depth = 200;
  Step();
  Click(Under(&panel, c.button));
  ASSERT_TRUE(world().StepUntil([&] { return Dialog() != nullptr; }, 100, 0.05));
  EXPECT_EQ(Dialog()->GetBodyText(), c.told.empty() ? LocalizationManager::GetKeys(LangKeys::SomethingWrong) : c.told);
  EXPECT_EQ(money.Gold(), gold + c.goldAdded);
  EXPECT_EQ(money.Diamond(), diamond + c.diamondAdded);
  EXPECT_EQ(money.HeroExp(), heroExp + c.heroExpAdded);
}

INSTANTIATE_TEST_SUITE_P(Cases, DebugPanelCredit,
                         ::testing::Values(CreditCase{"BtnAddGold", true, "Added 5000 Gold", 5000, 0, 0},
                                           CreditCase{"BtnAddDiamond", true, "Added 5000 Diamond", 0, 5000, 0},
                                           CreditCase{"BtnAddHeroExp", true, "Added 5000 HeroExp", 0, 0, 5000},
                                           CreditCase{"BtnAddGold", false, "", 0, 0, 0}),
                         testsupport::PrintedName());

}  // namespace
}  // namespace shelltest
