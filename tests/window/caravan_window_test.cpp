// The caravan in a real window on a virtual X server: clicks delivered by the window system open
// it from the hub, move an offered hero into the hire panel and hire it for its gold. Skipped,
// saying why, without an X server.

#include <gtest/gtest.h>

#include "battle/definitions/hero_stats.h"
#include "collection/caravan/caravan_manager.h"
#include "data/local_game_data.h"
#include "platform/savefile/date_time.h"
#include "server/backend/database.h"
#include "server/backend/player_store.h"
#include "tests/window/game_window_fixture.h"

namespace windowtest {
namespace {

using Game::Backend::LocalGameData;

constexpr int kOfferedHero = 13;  // a hero the new player does not own

class CaravanWindowTest : public PastTheTutorialWindowTest {
 protected:
  CaravanWindowTest() : PastTheTutorialWindowTest("caravan") {}

  // Past the tutorial, with a caravan just renewed that offers one hero and gold to hire it.
  void RelaunchWithAnOffer() {
    std::string userId;
    {
      engine::World::Scope scope(*world_);
      userId = backend::Client::Current().userId();
    }
    Quit();
    testsupport::FinishTutorialInDocument(DatabasePath(), userId);
    server::Database db(DatabasePath());
    auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
    st.Bind(1, userId);
    ASSERT_TRUE(st.Step());
    server::PlayerStore store(db, st.Int(0));
    auto caravan = *store.Section("caravan");
    caravan["slots"] = backend::Json::array({{{"heroID", kOfferedHero}, {"isActive", true}},
                                             {{"heroID", 999}, {"isActive", false}},
                                             {{"heroID", 999}, {"isActive", false}}});
    store.SetSection("caravan", caravan);
    auto balance = *store.Section("balance");
    balance["gold"] = 5000;
    store.SetSection("balance", balance);
    Launch();
  }
  bool Owns(int heroId) {
    engine::World::Scope scope(*world_);
    for (const auto& hero : LocalGameData::HeroData().AllHeroes())
      if (hero.HeroID() == heroId) return true;
    return false;
  }
  int Gold() {
    engine::World::Scope scope(*world_);
    return LocalGameData::CurrencyData().Gold();
  }
  bool SlotEnabled(int i) {
    engine::World::Scope scope(*world_);
    auto* manager = CaravanManager::Find();
    return manager && manager->View()->HeroesSlot()[static_cast<std::size_t>(i)]->isEnabled();
  }
};

TEST_F(CaravanWindowTest, ClicksHireTheOfferedHeroForItsGold) {
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "MainScreen" && lines_.size() >= 4; }));
  RelaunchWithAnOffer();
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "MainScreen" && lines_.size() >= 4; }));
  PassTheTitle();
  ClickOn("CaravanButton");
  ASSERT_TRUE(FrameUntil([&] { return Scene() == "Caravan" && Shown("Slot0"); }, 600)) << "the caravan never opened";
  for (int i = 0; i < 10; ++i) Frame();
  const int gold = Gold();
  int price = 0;
  {
    engine::World::Scope scope(*world_);
    price = FindHeroStats(kOfferedHero)->price;
  }

  ClickOn("Slot0");
  ASSERT_TRUE(FrameUntil([&] { return Shown("HireButton"); }, 60)) << "the hire panel never opened";
  for (int i = 0; i < 40; ++i) Frame();  // the panel's move, and the least time it stays
  ClickOn("HireButton");
  ASSERT_TRUE(FrameUntil([&] { return Shown("PositiveButton"); }, 60)) << "no payment confirmation";
  ClickOn("PositiveButton");
  ASSERT_TRUE(FrameUntil([&] { return Owns(kOfferedHero); }, 300)) << "the hire never came back";
  for (int i = 0; i < 30; ++i) Frame();

  EXPECT_EQ(Gold(), gold - price);
  EXPECT_FALSE(SlotEnabled(0));
  EXPECT_FALSE(Shown("HireButton"));
}

}  // namespace
}  // namespace windowtest
