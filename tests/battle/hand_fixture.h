#pragma once
// The hand on battle clients: the player's account with its deck and faction, the hand dealt as
// the pre-match dealt it, the meter held at a chosen number of points, and a card dragged from the
// hand and released over a slot as a finger does it, through the engine's input.
//
//   class MyTest : public battletest::HandTest {};
//   TEST_F(MyTest, ...) {
//     account_.deck = {18, 18, 18, 18, 18, 18, 18, 18, 18};
//     BattleClient& c = Solo();
//     SetPoints(c, 5);
//     DragToSlot(c, 0, 2, 1);  // the card in hand slot 0 onto the opponent's slot 1
//   }

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/definitions/card_model.h"
#include "battle/fsm/match_fsm.h"
#include "battle/hand/card_view_controller.h"
#include "battle/hand/deck_manager.h"
#include "battle/meter/action_points_handler.h"
#include "platform/engine/input.h"
#include "platform/ui/pointer.h"
#include "tests/battle/battle_fixture.h"

namespace battletest {

// A hero that stands still: it never attacks, so a test's numbers are the cards' only.
inline backend::Json StillHero(int heroId, int hp = 1000) {
  backend::Json hero = PlainHero(heroId);
  hero["stats"]["HP"] = hp;
  hero["attack"]["attackOrder"] = backend::Json::array();
  return hero;
}

class HandTest : public BattleTest {
 protected:
  static constexpr int kStill = 901;

  // A card file of the content, to change and register as a card of the test's own.
  static backend::Json ContentCard(int cardId) {
    auto card = backend::ReadJsonFile(BattleContentFolder() + "/cards/card_" + std::to_string(cardId) + ".json");
    EXPECT_TRUE(card) << "no card " << cardId << " in the content";
    return card ? *card : backend::Json::object();
  }
  // A card every client made after this call registers besides the content's.
  void AddCard(const backend::Json& card) {
    const auto path = std::filesystem::path(extraContent_.path()) / "cards" /
                      ("card_" + std::to_string(card.at("cardID").get<int>()) + ".json");
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << card.dump(2);
  }

  // One client outside a room, as a battle against the computer runs, with six still heroes on
  // each side (the computer's with isHuman false) and the hand dealt.
  BattleClient& Solo() {
    AddHero(StillHero(kStill));
    BattleClient& c = AddClient("solo");
    SpawnSide(c, std::vector<int>(6, kStill), 0, true);
    SpawnSide(c, std::vector<int>(6, kStill), 0, false);
    WaitUntilPlaced();
    Deal(c);
    return c;
  }

  // The pre-match on `c`: the hand builds its pile and deals. The meter does not fill by itself.
  void Deal(BattleClient& c) {
    c([] {
      MatchFSM* fsm = MatchFSM::Find();
      ASSERT_NE(fsm, nullptr);
      fsm->onPreMatch.Raise();
    });
    StepAll();
  }

  static DeckManager& Deck(BattleClient& c) {
    return *c([] { return DeckManager::Find(); });
  }
  static ActionPointsHandler& Meter(BattleClient& c) {
    return *c([] { return ActionPointsHandler::instance(); });
  }
  // Puts the meter at `points`, telling the hand's cards as any change of the meter does.
  static void SetPoints(BattleClient& c, float points) {
    c([points] { ActionPointsHandler::instance()->SetActionPointsFraction(points / 10.f); });
  }
  static float Points(BattleClient& c) {
    return c([] { return ActionPointsHandler::instance()->actionPoints(); });
  }

  // The card in hand slot `k`, or null when the slot is free.
  static CardModel* InHand(BattleClient& c, int k) {
    return c([k]() -> CardModel* {
      engine::GameObject* card = DeckManager::Find()->handCards.at(static_cast<std::size_t>(k)).Get();
      return card && !card->IsDestroyed() ? card->GetComponent<CardModel>() : nullptr;
    });
  }
  static std::vector<int> HandIds(BattleClient& c) {
    std::vector<int> ids;
    for (int k = 0; k < DeckManager::kHandSize; ++k) {
      CardModel* card = InHand(c, k);
      ids.push_back(card ? card->CardID() : -1);
    }
    return ids;
  }
  static std::vector<int> PileIds(BattleClient& c) {
    return c([] {
      std::vector<int> ids;
      for (const auto& card : DeckManager::Find()->deckCards)
        ids.push_back(card.Get() ? card->GetComponent<CardModel>()->CardID() : -1);
      return ids;
    });
  }

  // Presses on `from`, moves the pointer to `to` in a few frames and lets go there, through the
  // engine's input as a finger's touch arrives; then lets the frames after the release run.
  void Drag(BattleClient& c, engine::Vector2 from, engine::Vector2 to) {
    c([from] { engine::InputFeed::MouseDown(0, from); });
    StepAll();
    constexpr int kMoves = 6;
    for (int i = 1; i <= kMoves; ++i) {
      const float t = static_cast<float>(i) / kMoves;
      c([&] { engine::InputFeed::MouseMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}); });
      StepAll();
    }
    c([to] { engine::InputFeed::MouseUp(0, to); });
    StepAll(2);
  }
  static engine::Vector2 CenterOf(BattleClient& c, engine::GameObject& go) {
    return c([&] { return ui::Camera::ScreenCenterOf(go); });
  }
  // The card in hand slot `k` dragged onto the slot `slot` of team `teamID` (1 the player's own).
  void DragToSlot(BattleClient& c, int k, int teamID, int slot) {
    CardModel* card = InHand(c, k);
    ASSERT_NE(card, nullptr) << "no card in hand slot " << k;
    Slot* target = SlotOn(c, teamID, slot);
    ASSERT_NE(target, nullptr);
    Drag(c, CenterOf(c, card->gameObject()), CenterOf(c, target->gameObject()));
  }
};

}  // namespace battletest
