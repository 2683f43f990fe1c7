// Two players in one room play cards from their hands and swap heroes through the toolkit, each
// on their own client; the chains run where they were played and the results reach the other
// client through the heroes, so both clients agree on every hero. Each played card shows in the
// other client's history strip.

#include <gtest/gtest.h>

#include "battle/heroes/hero_model.h"
#include "platform/realtime/network_view.h"
#include "platform/ui/grid.h"
#include "tests/battle/hand_fixture.h"

namespace battletest {
namespace {

class HandOnTwoClients : public HandTest {
 protected:
  // The heroes' state as one client sees them, by view id.
  struct Seen {
    int hp;
    int slot;
    bool dead;
    bool operator==(const Seen&) const = default;
  };
  std::map<int, Seen> Heroes(BattleClient& c) {
    return c([] {
      std::map<int, Seen> out;
      for (HeroModel* hero : engine::Object::FindObjectsOfType<HeroModel>())
        out[hero->GetComponent<realtime::NetworkView>()->viewID()] = {hero->hp(), hero->SlotID(), hero->isDead()};
      return out;
    });
  }
  std::size_t HistoryIcons(BattleClient& c) {
    return c([] { return DeckManager::Find()->historyGrid->GetChildList().size(); });
  }
  // The player's own drag from one of their slots to another, through the pointer.
  void Swap(BattleClient& c, int from, int to) {
    Drag(c, CenterOf(c, SlotOn(c, 1, from)->gameObject()), CenterOf(c, SlotOn(c, 1, to)->gameObject()));
  }
};

TEST_F(HandOnTwoClients, BothPlayersPlayCardsAndSwapAndBothClientsAgreeOnEveryHero) {
  for (int id = 901; id <= 912; ++id) AddHero(StillHero(id));
  account_.deck = {18, 18, 18, 4, 4, 4, 6, 6, 6};  // strike, heal, condition
  StartRoom();
  const auto mine = SpawnSide(master(), {901, 902, 903, 904, 905, 906}, 0, true);
  const auto theirs = SpawnSide(guest(), {907, 908, 909, 910, 911, 912}, 0, true);
  WaitUntilPlaced();
  Deal(master());
  Deal(guest());
  StartMatch();
  for (BattleClient* c : {&master(), &guest()}) {
    (*c)([] { ActionPointsHandler::instance()->StopActionPoints(); });
    SetPoints(*c, 10);
  }
  StepAll();

  // Each plays every card of the hand onto the other's heroes, or its own for a friendly card.
  for (int k = 0; k < 5; ++k) {
    for (BattleClient* c : {&master(), &guest()}) {
      CardModel* card = InHand(*c, k);
      ASSERT_NE(card, nullptr);
      const bool friendly = card->teamTarget == TeamType::ALLY;
      const std::size_t before = Deck(*c).UsedCardsIds().size();
      DragToSlot(*c, k, friendly ? 1 : 2, k % 3);
      EXPECT_EQ(Deck(*c).UsedCardsIds().size(), before + 1) << c->name << " card " << card->CardID() << " onto " << k % 3;
    }
    StepSeconds(0.5);
    for (BattleClient* c : {&master(), &guest()}) SetPoints(*c, 10);
  }
  EXPECT_EQ(Deck(master()).UsedCardsIds().size(), 5u);
  EXPECT_EQ(Deck(guest()).UsedCardsIds().size(), 5u);
  StepSeconds(1);
  EXPECT_EQ(HistoryIcons(master()), 5u) << "the guest's cards in the master's history";
  EXPECT_EQ(HistoryIcons(guest()), 5u) << "the master's cards in the guest's history";

  Swap(master(), 0, 1);
  Swap(guest(), 4, 5);
  StepSeconds(2);
  EXPECT_EQ(HeroOn(master(), 1, 1)->heroID(), 901) << "the master's swap";
  EXPECT_EQ(HeroOn(guest(), 1, 5)->heroID(), 911) << "the guest's swap";

  const auto seenByMaster = Heroes(master());
  const auto seenByGuest = Heroes(guest());
  ASSERT_EQ(seenByMaster.size(), 12u);
  for (int id : mine) EXPECT_TRUE(seenByMaster.at(id) == seenByGuest.at(id)) << "the master's hero " << id;
  for (int id : theirs) EXPECT_TRUE(seenByMaster.at(id) == seenByGuest.at(id)) << "the guest's hero " << id;
  int struck = 0;
  for (const auto& [id, seen] : seenByMaster) struck += seen.hp < 1000 ? 1 : 0;
  EXPECT_GT(struck, 0) << "the cards reached the heroes";
}

}  // namespace
}  // namespace battletest
