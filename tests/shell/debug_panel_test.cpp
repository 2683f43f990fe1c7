// The hub's debug panel of preview builds: its credits against the embedded service, with and
// without its development setting; the dialog tells what the service did.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "foundation/text/localization_manager.h"
#include "platform/ui/ui.h"
#include "tests/shell/hub_fixture.h"
#include "tests/support/param_names.h"

namespace shelltest {
namespace {

// One press of a panel button and what should come of it. The three amounts are differences from
// the balance before the press, so a 0 demands that the currency stays untouched.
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

// Two settings on two sides are at work: previewBuild belongs to the client, developmentCredits to
// the service. With the first on and the second off, the button can be pressed but pays nothing,
// and the dialog must say so.
TEST_P(DebugPanelCredit, TellsWhatTheServicePaid) {
  const CreditCase& c = GetParam();
  std::string error;
  server::ServiceOptions options;
  options.databasePath = DatabasePath();
  options.developmentCredits = c.development;
  auto service = server::BackendService::Open(options, &error);
  ASSERT_TRUE(service) << error;
  StartPastTheTutorialOn(service);
  // An ASSERT inside a helper leaves only that helper, so the test has to stop itself here.
  if (HasFatalFailure()) return;
  // Set before the hub is entered again, so the hub used below comes up with the setting on.
  backend::Client::Current().settings().previewBuild = true;
  ReturnToTheHub();
  if (HasFatalFailure()) return;
  // The reference follows the live balance, so the starting amounts are copied out as plain
  // numbers.
  const auto& money = LocalGameData::CurrencyData();
  const int gold = money.Gold(), diamond = money.Diamond(), heroExp = money.HeroExp();

  Click(engine::GameObject::Find("TestOptionsButton"));
  Step();
  Click(engine::GameObject::Find(c.button));
  // The dialog appears only once the service has answered, some frames after the click, so the
  // balances are read after it is up.
  ASSERT_TRUE(world().StepUntil([&] { return Dialog() != nullptr; }, 100, 0.05));
  EXPECT_EQ(Dialog()->GetBodyText(), c.told.empty() ? LocalizationManager::GetKeys(LangKeys::SomethingWrong) : c.told);
  EXPECT_EQ(money.Gold(), gold + c.goldAdded);
  EXPECT_EQ(money.Diamond(), diamond + c.diamondAdded);
  EXPECT_EQ(money.HeroExp(), heroExp + c.heroExpAdded);
}

INSTANTIATE_TEST_SUITE_P(Cases, DebugPanelCredit,
                         ::testing::Values(CreditCase{"AddGoldButton", true, "Added 5000 Gold", 5000, 0, 0},
                                           CreditCase{"AddDiamondButton", true, "Added 5000 Diamond", 0, 5000, 0},
                                           CreditCase{"AddHeroExpButton", true, "Added 5000 HeroExp", 0, 0, 5000},
                                           CreditCase{"AddGoldButton", false, "", 0, 0, 0}),
                         testsupport::PrintedName());

}  // namespace
}  // namespace shelltest
