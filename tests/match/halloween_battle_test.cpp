// The special event's battle: its score on a local board against the computer (hits on the
// armourless boss, deaths, the boss's death, heals that must not count), and the whole
// "GameplayHalloween" scene in a one-player room against the shipped event opponent (the block
// overlay, the score sent once at the end, the results' score panel, its video and its way out).

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "battle/effects/battle_text_handler.h"
#include "battle/effects/damage_text_feedback.h"
#include "battle/hand/deck_manager.h"
#include "match/participant/guild_player.h"
#include "battle/definitions/definition_templates.h"
#include "battle/effects/effect_templates.h"
#include "battle/fsm/match_fsm.h"
#include "battle/grid/slot.h"
#include "match/event/halloween_battle.h"
#include "match/matchmaking/simple_match_maker.h"
#include "match/results/victory_showdown.h"
#include "match/table/table_controller.h"
#include "platform/realtime/network_view.h"
#include "startup/scene_loader.h"
#include "tests/battle/local_battle_fixture.h"
#include "tests/match/arena_fixture.h"

namespace halloweentest {
namespace {

using backend::Json;

constexpr int kBoss = 910;
constexpr int kStriker = 911;
constexpr int kHealer = 912;
// Three of the striker's 50-point blows fell the boss.
constexpr int kBossHp = 120;

// A hero file of the fixture: the plain rules hero with its armour and its one attack order.
std::string HeroFile(int id, int hp, int armor, const Json& order, const std::string& attackType = "MELEE") {
  Json hero = Json::parse(battletest::RulesHeroFile(id, hp));
  hero["stats"]["attackType"] = attackType;
  hero["stats"]["armor"] = armor;
  hero["stats"]["maxArmor"] = armor;
  for (auto& [key, value] : order.items()) hero["attack"]["attackOrder"][0][key] = value;
  return hero.dump();
}

Json Order(const std::string& type, const std::string& modifier, const std::string& target, const std::string& team) {
  return Json{{"type", type}, {"modifier", modifier}, {"targetType", target}, {"teamType", team}};
}

// ---- the score on a local board -------------------------------------------------------------

// One client outside a room: the player's striker facing the boss on the opposing slot 1, plain
// heroes on every other slot, the battle's table, state machine and floating texts, and the
// event's battle on an object kept inactive, so its creation (the match start, which needs the
// scene's room) stays out of the way and the test sets its score counter up itself.
class HalloweenScore : public battletest::LocalBattle {
 protected:
  void Start(int bossArmor, const Json& strikerOrder) {
    Write("heroes/hero_910.json", HeroFile(kBoss, kBossHp, bossArmor, Order("DAMAGE", "NORMAL", "FRONT", "ENEMY")));
    Write("heroes/hero_911.json", HeroFile(kStriker, 1000, 0, strikerOrder));
    Write("heroes/hero_912.json", HeroFile(kHealer, 1000, 0, Order("HEAL", "NORMAL", "ALL_TEAM", "ALLY"), "RANGED"));
    RegisterDefinitionTemplates(Folder());
    battle::RegisterEffectTemplates(battletest::ShippedContent());

    auto& fsmObject = engine::GameObject::Create("MatchFSM");
    fsmObject.AddComponent<realtime::NetworkView>();
    fsm_ = &fsmObject.AddComponent<MatchFSM>();
    auto& tableObject = engine::GameObject::Create("TableController");
    tableObject.AddComponent<realtime::NetworkView>();
    table_ = &tableObject.AddComponent<TableController>();
    auto& ui = engine::GameObject::Create("ScoreTexts");
    texts_ = &engine::GameObject::Create("BattleTexts").AddComponent<BattleTextHandler>();
    texts_->uiPoolParent = ui.handle();
    texts_->uiLabelTemplate = engine::AssetRef<engine::GameObject>(engine::Resources::Load(battle::kScoreLabelTemplate));

    for (int i = 0; i < HeroModel::kSlotCount; ++i)
      mine_.push_back(&Spawn(i == HalloweenBattle::kBossSlot ? kStriker : battletest::kPlainHero, i, true));
    for (int i = 0; i < HeroModel::kSlotCount; ++i) {
      const int id = i == HalloweenBattle::kBossSlot ? kBoss : i == 4 ? kHealer : battletest::kPlainHero;
      theirs_.push_back(&Spawn(id, i, false));
    }
    Step(2);  // the table binds the grids at its start

    auto& battleObject = engine::GameObject::Create("HalloweenBattle");
    battleObject.SetActive(false);
    battle_ = &battleObject.AddComponent<HalloweenBattle>();
    battle_->tableController = table_;
    battle_->battleTextHandler = texts_;
    battle_->matchFSM = fsm_;
    battle_->scoreLabel = &ui::Tools::AddWidget<ui::Label>(ui, "Score", 200, 40);
    battle_->SetupScoreCounter();
  }

  HeroModel& Striker() { return *mine_[HalloweenBattle::kBossSlot]; }
  HeroModel& Boss() { return *theirs_[HalloweenBattle::kBossSlot]; }
  HeroModel& Healer() { return *theirs_[4]; }
  void AttackWith(HeroModel& hero, int times = 1) {
    for (int i = 0; i < times; ++i) {
      hero.GetComponent<HeroController>()->AttackNow();
      Run(0.6);
    }
  }

  MatchFSM* fsm_ = nullptr;
  TableController* table_ = nullptr;
  BattleTextHandler* texts_ = nullptr;
  HalloweenBattle* battle_ = nullptr;
  std::vector<HeroModel*> mine_, theirs_;
};

struct ScoreCase {
  std::string name;
  int bossArmor;
  std::string modifier;  // of the striker's blow
  std::string target;    // what the blow hits: the boss, or the whole front row with it
  int blows;
  bool bossFalls;
  int expected;
};
void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.name; }

class Scoring : public HalloweenScore, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(Scoring, CountsTheTablesPoints) {
  const ScoreCase& c = GetParam();
  Start(c.bossArmor, Order("DAMAGE", c.modifier, c.target, "ENEMY"));
  ASSERT_EQ(battle_->bossModel.Get(), &Boss());
  EXPECT_TRUE(Logged(engine::LogLevel::Info, "Setting boss as: "));
  AttackWith(Striker(), c.blows);
  EXPECT_EQ(Boss().isDead(), c.bossFalls);
  EXPECT_EQ(battle_->Score(), c.expected);
  EXPECT_EQ(battle_->scoreLabel->text(), std::to_string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    HalloweenBattle, Scoring,
    ::testing::Values(
        ScoreCase{"BossKilledByThreeBlowsOnBrokenArmour", 0, "NORMAL", "FRONT", 3, true, 3 + 50},
        ScoreCase{"BossKilledThroughArmourNeverBroken", 5, "SPECTRAL", "FRONT", 3, true, 50},
        ScoreCase{"ABlowOnTheArmourlessBossAndTwoOthers", 0, "NORMAL", "FRONTROW", 1, false, 1},
        ScoreCase{"TheSameBlowBeforeTheArmourBreaks", 3, "NORMAL", "FRONTROW", 1, false, 0},
        ScoreCase{"BlowsThatOnlyBreakTheArmour", 2, "NORMAL", "FRONT", 2, false, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(HalloweenScore, AHealOnTheBossByItsOwnTeamScoresNothing) {
  Start(0, Order("DAMAGE", "NORMAL", "FRONT", "ENEMY"));
  AttackWith(Striker());
  ASSERT_EQ(battle_->Score(), 1);
  const int hpBefore = Boss().hp();
  AttackWith(Healer());
  EXPECT_GT(Boss().hp(), hpBefore) << "the healer reached the boss";
  EXPECT_EQ(battle_->Score(), 1);
}

TEST_F(HalloweenScore, EveryOpposingDeathScoresOneAndTheBossFifty) {
  Start(3, Order("DAMAGE", "NORMAL", "FRONT", "ENEMY"));
  for (HeroModel* hero : theirs_) hero->SetHp(hero->hp(), EffectType::NORMAL);
  Run(0.5);
  for (HeroModel* hero : theirs_) ASSERT_TRUE(hero->isDead());
  EXPECT_EQ(battle_->Score(), 5 + 50);
  // The player's own losses are no points.
  mine_[0]->SetHp(mine_[0]->hp(), EffectType::NORMAL);
  Run(0.5);
  EXPECT_EQ(battle_->Score(), 5 + 50);
}

// ---- the scene -------------------------------------------------------------------------------

// A player past the first play in the scene "GameplayHalloween" against the shipped event
// opponent, on one world on virtual time with offline real-time rooms: the one-player room is
// made before the scene loads, as the event's popup does. The backend records every event.
class HalloweenScene : public arenatest::ArenaTest {
 protected:
  arenatest::ArenaClient& Enter(bool inRoom = true) {
    auto client = std::make_unique<arenatest::ArenaClient>();
    client->name = "event";
    client->world = std::make_unique<engine::World>(testsupport::TestSettings(client->dir.path(), "event"));
    arenatest::ArenaClient& c = *client;
    clients_.push_back(std::move(client));
    c([&] {
      SignIn(c);
      if (::testing::Test::HasFatalFailure()) return;
      FillModels({});
      for (const char* scene : {SceneLoader::sceneLoading, SceneLoader::sceneMainScreen})
        engine::SceneManager::RegisterScene(scene, [](engine::Scene&) {});
      match::RegisterBattle(engine::ContentFolder());
      RegisterDefinitionTemplates(engine::ContentFolder());
      SceneLoader::Instance();
      // The pre-match begins in the scene's first frame: heard from the scene's build on.
      engine::SceneManager::AddSceneExtension(SceneLoader::sceneGameplayHalloween, [this](engine::Scene& scene) {
        if (auto* fsm = scene.Exposed("MatchFSM")->GetComponent<MatchFSM>())
          fsm->onPreMatch.Add([this] { preMatchAt_ = engine::Time::timeAsDouble(); });
      });
      realtime::Network::SetOfflineMode(true);
      if (inRoom) {
        realtime::Network::ConnectUsingSettings("test");
        ASSERT_TRUE(c.world->StepUntil([] { return realtime::Network::connected(); }, 100));
        realtime::RoomOptions options;
        options.maxPlayers = 1;
        options.isOpen = false;
        realtime::Network::CreateRoom("", options);
        ASSERT_TRUE(c.world->StepUntil([] { return realtime::Network::inRoom(); }, 100));
      }
      engine::SceneManager::LoadScene(SceneLoader::sceneGameplayHalloween);
      c.world->Step(kDt);
    });
    return c;
  }

  static std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name(); }
  static HalloweenBattle& Battle() { return *Exposed("HalloweenBattle")->GetComponent<HalloweenBattle>(); }
  static TableController& Table() { return *Exposed("TableController")->GetComponent<TableController>(); }
  static VictoryShowdown& Results() { return *Exposed("VictoryShowdown")->GetComponent<VictoryShowdown>(); }
  static MatchFSM& Fsm() { return *Exposed("MatchFSM")->GetComponent<MatchFSM>(); }

  // The "SEND_EVENT_RESULT" events sent, as (score, isDuplicating).
  static std::vector<std::pair<int, std::string>> Sent(const arenatest::ArenaClient& c) {
    std::vector<std::pair<int, std::string>> out;
    for (const Json& e : c.backend->events)
      if (e.value("key", "") == "SEND_EVENT_RESULT")
        out.emplace_back(e["attributes"].value("score", -1), e["attributes"].value("isDuplicating", std::string("?")));
    return out;
  }

  // Fells every hero of a grid at once, as last blows would: the blow that empties a hero's hit
  // points knocks it out when it has a body left, and the next one ends it.
  static void Fell(const std::vector<engine::Handle<Slot>>& grid) {
    for (int blow = 0; blow < 2; ++blow)
      for (const auto& slot : grid)
        if (HeroModel* hero = slot ? slot->heroModel() : nullptr; hero && !hero->isDead())
          hero->SetHp(hero->isKnockedOut() ? hero->bodyHP() : hero->hp(), EffectType::NORMAL);
  }

  double preMatchAt_ = -1;
};

TEST_F(HalloweenScene, StartsTheBattleAgainstTheEventOpponentWithTheArenaHidden) {
  auto& c = Enter();
  c([&] {
    EXPECT_FALSE(Exposed("MatchmakingPanel")->activeSelf());
    EXPECT_TRUE(Exposed("BlockHelper")->activeSelf());
    EXPECT_TRUE(SimpleMatchMaker::Find()->joinedSinglePlayerRoom);
    EXPECT_TRUE(Table().IsEventMatch());
  });
  StepSeconds(HalloweenBattle::kScoreCounterDelay + 0.2);
  c([&] {
    EXPECT_EQ(Opponents(), std::vector<std::string>{"IA_Player_Halloween"});
    ASSERT_TRUE(Battle().bossModel);
    EXPECT_EQ(Battle().bossModel.Get(), Table().t2[HalloweenBattle::kBossSlot]->heroModel());
    EXPECT_TRUE(c.Logged(engine::LogLevel::Info, "Setting boss as: " + Battle().bossModel->myName()));
    EXPECT_GT(Battle().bossModel->armor(), 0) << "the boss wears armour";
    EXPECT_EQ(Exposed("ScoreLabel")->GetComponent<ui::Label>()->text(), "0");
    // The versus panel shows the event's banner where the opponent's would be.
    engine::Transform* banners = Exposed("PreMatch")->transform().Find("Container/PrematchPanel");
    ASSERT_NE(banners, nullptr);
    EXPECT_TRUE(banners->Find("EventBanner")->gameObject().activeSelf());
    EXPECT_FALSE(banners->Find("TopPlayer")->gameObject().activeSelf());
    EXPECT_EQ(banners->Find("EventBanner/Name")->gameObject().GetComponent<ui::Label>()->text(), "Pumpkin Night");
  });
}

TEST_F(HalloweenScene, TheBlockHelperGoesOneAndAHalfSecondsIntoThePreMatch) {
  auto& c = Enter();
  ASSERT_TRUE(StepUntil([&] { return preMatchAt_ >= 0; }));
  auto intoPreMatch = [&] { return c([&] { return engine::Time::timeAsDouble() - preMatchAt_; }); };
  ASSERT_TRUE(StepUntil([&] { return intoPreMatch() >= HalloweenBattle::kBlockHelperDelay - 0.1; }));
  c([&] { EXPECT_TRUE(Exposed("BlockHelper")->activeSelf()); });
  ASSERT_TRUE(StepUntil([&] { return intoPreMatch() >= HalloweenBattle::kBlockHelperDelay + 0.05; }));
  c([&] { EXPECT_FALSE(Exposed("BlockHelper")->activeSelf()); });
}

struct OutcomeCase {
  std::string name;
  bool playerWins;
  int score;
};
void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class Outcomes : public HalloweenScene, public ::testing::WithParamInterface<OutcomeCase> {};

// The match ends at its first frame, before any hero has struck: the score is the deaths' alone.
TEST_P(Outcomes, SendTheScoreOnceShowItAndDoubleItForAVideo) {
  const OutcomeCase& o = GetParam();
  auto& c = Enter();
  ASSERT_TRUE(StepUntil([&] { return c([] { return Fsm().state() == FSMState::StartMatch; }); }));
  c([&] { Fell(o.playerWins ? Table().t2 : Table().t1); });
  ASSERT_TRUE(StepUntil([&] { return c([] { return Results().scorePanel->activeSelf(); }); }));
  StepSeconds(1);
  c([&] {
    EXPECT_EQ(Battle().Score(), o.score);
    EXPECT_EQ(Sent(c), (std::vector<std::pair<int, std::string>>{{o.score, "false"}}));
    EXPECT_EQ(Results().scoreLabel->text(), std::to_string(o.score));
    EXPECT_TRUE(Exposed("ScoreVideoButton")->activeSelf());
    // Deaths after the send are no points: the panel shows what the backend has.
    Fell(Table().t1);
    Fell(Table().t2);
  });
  StepSeconds(0.5);
  c([&] {
    EXPECT_EQ(Battle().Score(), o.score);
    Results().WatchedVideo();
  });
  StepSeconds(0.5);
  c([&] {
    EXPECT_EQ(Results().scoreLabel->text(), std::to_string(2 * o.score));
    EXPECT_EQ(Sent(c), (std::vector<std::pair<int, std::string>>{{o.score, "false"}, {o.score, "true"}}));
    EXPECT_FALSE(Exposed("ScoreVideoButton")->activeSelf());
    Exposed("ScoreCloseButton")->GetComponent<ui::Button>()->OnClick();
  });
  StepAll(3);
  c([&] {
    EXPECT_EQ(ActiveScene(), SceneLoader::sceneLoading);
    EXPECT_EQ(SceneLoader::Instance()->LevelLoaderScene(), SceneLoader::sceneMainScreen);
    EXPECT_FALSE(realtime::Network::inRoom());
    EXPECT_EQ(Sent(c).size(), 2u) << "closing sends nothing more";
  });
}

INSTANTIATE_TEST_SUITE_P(HalloweenBattle, Outcomes,
                         ::testing::Values(OutcomeCase{"LostWithoutAKill", false, 0},
                                           OutcomeCase{"WonByFellingTheWholeTeam", true, 5 + 50}),
                         [](const auto& info) { return info.param.name; });

TEST_F(HalloweenScene, OutsideARoomTheBattleLeavesForTheMainScreen) {
  auto& c = Enter(false);
  StepAll(3);
  c([&] {
    EXPECT_TRUE(c.Logged(engine::LogLevel::Warning, "HalloweenBattle: not in a room"));
    EXPECT_EQ(ActiveScene(), SceneLoader::sceneLoading);
    EXPECT_EQ(SceneLoader::Instance()->LevelLoaderScene(), SceneLoader::sceneMainScreen);
    EXPECT_TRUE(Sent(c).empty());
  });
}

}  // namespace
}  // namespace halloweentest
