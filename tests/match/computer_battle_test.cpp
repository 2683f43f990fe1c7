#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "battle/definitions/definition_templates.h"
#include "battle/effects/effect_templates.h"
#include "battle/widgets/card_templates.h"
#include "match/ai/opponent_templates.h"
#include "platform/realtime/network_view.h"
#include "tests/match/ia_fixture.h"

namespace aitest {
namespace {

constexpr int kFrailHero = 3;

// A battle against the computer on one client: the player's six frail heroes and the computer's
// six sturdy ones, none attacking by itself, so every hit point lost is a card's doing. The
// opponent comes from an opponent file of the test's own whose deck is two of the shipped damage
// cards, and the match starts through the state machine as the pre-match countdown ends.
class ComputerBattle : public battletest::LocalBattle {
 protected:
  void SetUp() override {
    LocalBattle::SetUp();
    Write("heroes/hero_3.json", battletest::RulesHeroFile(kFrailHero, 200));
    RegisterDefinitionTemplates(Folder());
    battle::RegisterEffectTemplates(battletest::ShippedContent());
    battle::RegisterCardWidgetTemplates();
    // The shipped cards, from a folder that holds nothing else.
    cards_.emplace();
    std::filesystem::create_directories(std::filesystem::path(cards_->path()) / "cards");
    for (int id : {17, 18})
      std::filesystem::copy_file(battletest::ShippedContent() + "/cards/card_" + std::to_string(id) + ".json",
                                 std::filesystem::path(cards_->path()) / "cards" / ("card_" + std::to_string(id) + ".json"));
    RegisterDefinitionTemplates(cards_->path());
    Write("opponents/IA_Player_Test.json", R"({"name": "IA_Player_Test", "difficulty": "EASY",
      "minDelay": 0.5, "maxDelay": 1.0, "equipmentModifier": [], "cardSlots": 2, "playerName": ["Test"],
      "configuration": [{"faction": "RED", "heroListID": [1, 1, 1, 1, 1, 1], "deck": [17, 18]}]})");
    ASSERT_EQ(match::RegisterOpponentTemplates(Folder()), std::vector<std::string>{"IA_Player_Test"});

    auto& fsmObject = engine::GameObject::Create("MatchFSM");
    fsmObject.AddComponent<realtime::NetworkView>();
    fsm_ = &fsmObject.AddComponent<MatchFSM>();
    meter_ = &engine::GameObject::Create("Meter").AddComponent<ActionPointsHandler>();
    for (int i = 0; i < HeroModel::kSlotCount; ++i) players_.push_back(&Spawn(kFrailHero, i, true));
    for (int i = 0; i < HeroModel::kSlotCount; ++i) Spawn(battletest::kPlainHero, i, false);
  }

  int PlayersAlive() const {
    int alive = 0;
    for (const HeroModel* hero : players_) alive += hero && !hero->isDead() ? 1 : 0;
    return alive;
  }

  std::optional<testsupport::TempDir> cards_;
  MatchFSM* fsm_ = nullptr;
  ActionPointsHandler* meter_ = nullptr;
  std::vector<HeroModel*> players_;
};

TEST_F(ComputerBattle, TheOpponentPlaysItsCardsUntilThePlayersHeroesFall) {
  engine::GameObject& opponent = engine::Object::Instantiate(*engine::Resources::Load("IA_Player_Test"));
  IAController& ia = *opponent.GetComponent<IAController>();
  Step(1);
  fsm_->onStartMatch.Raise();
  ASSERT_EQ(ia.cards.size(), 2u);

  int spent = 0;
  int previous = ia.APValue;
  // The player pays for a card now and then, as a player does, which keeps the meter moving.
  const double took = RunUntil(
      [&] {
        if (ia.APValue < previous) spent += previous - ia.APValue;
        previous = ia.APValue;
        if (engine::Time::frameCount() % 180 == 0 && meter_->actionPoints() >= 3) meter_->AddAP(-3);
        return PlayersAlive() == 0;
      },
      300);
  EXPECT_GE(took, 0) << PlayersAlive() << " of the player's heroes still stand";
  EXPECT_GT(spent, 0) << "the opponent paid for its cards";
  for (HeroModel* hero : players_) EXPECT_TRUE(hero->isDead());
}

}  // namespace
}  // namespace aitest
