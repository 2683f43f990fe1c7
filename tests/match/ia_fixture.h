#pragma once
// The computer opponent on one client outside a room: the two grids of the local battle with the
// swap lists the battle scene gives its slots, six plain heroes on each side (the player's and the
// computer's, none attacking by itself), and an opponent object with its controller and model.
// The controller is added disabled, so its start (the participant, the meter and the match
// events) stays out of the way and a test runs one state routine at a time.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "battle/actions/action_handler.h"
#include "battle/definitions/card_model.h"
#include "battle/fsm/match_fsm.h"
#include "battle/hand/deck_manager.h"
#include "battle/meter/action_points_handler.h"
#include "battle/hand/card_view_controller.h"
#include "match/ai/ia_controller.h"
#include "match/ai/ia_model.h"
#include "match/participant/guild_player.h"
#include "tests/battle/local_battle_fixture.h"

namespace aitest {

// The battle scene's lists: row neighbours and column partners.
inline const std::array<std::vector<int>, 6> kSwipeIds = {
    {{1, 3}, {0, 2, 4}, {1, 5}, {0, 4}, {1, 3, 5}, {2, 4}}};

class ComputerOpponentTest : public battletest::LocalBattle {
 protected:
  void SetUp() override {
    LocalBattle::SetUp();
    for (int i = 0; i < HeroModel::kSlotCount; ++i) {
      Local(i).possibleSwipeID = kSwipeIds[static_cast<std::size_t>(i)];
      Opposing(i).possibleSwipeID = kSwipeIds[static_cast<std::size_t>(i)];
    }
    for (int i = 0; i < HeroModel::kSlotCount; ++i) players_.push_back(&Spawn(battletest::kPlainHero, i, true));
    for (int i = 0; i < HeroModel::kSlotCount; ++i) computers_.push_back(&Spawn(battletest::kPlainHero, i, false));
    auto& go = engine::GameObject::Create("Opponent");
    model_ = &go.AddComponent<IAModel>();
    ia_ = &go.AddComponent<IAController>();
    ia_->SetEnabled(false);
    ia_->iaModel = model_;
  }

  // The player's and the computer's hero that started on slot i.
  HeroModel& Player(int i) { return *players_[static_cast<std::size_t>(i)]; }
  HeroModel& Computer(int i) { return *computers_[static_cast<std::size_t>(i)]; }

  // Runs the state routine by its name; its decision is made before its first wait.
  void Tick(IAState state) { ASSERT_TRUE(ia_->StartStateRoutine(IAStateName(state))); }
  void TickCurrent() { Tick(ia_->state()); }

  // A card of the opponent's costing `cost`, picked as its next card.
  CardViewController& NextCard(int cost) {
    auto& go = engine::GameObject::Create("Card" + std::to_string(cost));
    auto& card = go.AddComponent<CardModel>();
    card.cardID = 1;
    card.isHuman = false;
    card.m_apCost = cost;
    auto& controller = go.AddComponent<CardViewController>();
    controller.model = card;
    ia_->cards.emplace_back(controller);
    ia_->nextCardToUse = controller;
    ia_->nextCardManaCost = cost;
    ia_->deckSet = true;
    return controller;
  }

  std::vector<HeroModel*> players_, computers_;
  IAModel* model_ = nullptr;
  IAController* ia_ = nullptr;
};

}  // namespace aitest
