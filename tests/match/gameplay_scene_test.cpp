// The battle scene as its builder makes it: twelve slots in two grids with their partners, the
// managers over the same slots, the meter's values, the clock's labels, the text pool, the scene
// views in one order on every client, and the way back to the main screen.

#include <gtest/gtest.h>

#include "battle/effects/battle_effects_handler.h"
#include "battle/effects/battle_text_handler.h"
#include "battle/effects/damage_text_feedback.h"
#include "battle/fsm/match_fsm.h"
#include "battle/grid/slot.h"
#include "battle/grid/swap_manager.h"
#include "battle/grid/target_manager.h"
#include "battle/meter/action_points_handler.h"
#include "data/local_game_data.h"
#include "foundation/text/shipped_localization.h"
#include "match/gameplay/arena_layout.h"
#include "match/gameplay/gameplay_scene.h"
#include "platform/engine/engine.h"
#include "platform/realtime/network_view.h"
#include "platform/ui/ui.h"
#include "startup/scene_loader.h"
#include "tests/support/param_names.h"
#include "tests/support/world_fixture.h"

namespace matchtest {
namespace {

// Loads the "Gameplay" scene through its registered builder and checks the objects it exposes by
// name, without playing a match. The fixture's constructor does the loading, so each test begins
// with a fresh scene one step old and reaches its managers through Scene() and Targets(). Slots
// are addressed by team grid and index, 0 to 2 for the front row and 3 to 5 for the back. The
// parameterised classes derive from the fixture to get the same start, and some tests load the
// scene again, after a change of tables or in a second world.
class GameplayScene : public testsupport::WorldTest {
 protected:
  GameplayScene() {
    engine::Screen::SetSize(1280, 720);
    // Later tests compare labels with shipped wording such as "Time" and "Exit", so the
    // localization is in place before the scene makes them.
    LoadShippedLocalization();
    // The board as the rules build it; the arena's own tests build the whole scene.
    match::GameplayOptions::Get().withArena = false;
    // Registration comes before the load, which asks for the scene by name; the step afterwards
    // runs a first frame before a test looks at anything.
    match::RegisterBattle(engine::ContentFolder());
    engine::SceneManager::LoadScene("Gameplay");
    Step();
  }
  static engine::Scene& Scene() { return engine::SceneManager::GetActiveScene(); }
  // Looks in whichever scene is active at the call, so a reference kept across a reload or a
  // change of world would belong to the old scene.
  static TargetManager& Targets() { return *Scene().Exposed("TargetManager")->GetComponent<TargetManager>(); }
};

TEST_F(GameplayScene, HasTwelveSlotsInTwoGridsWithTheirIndicesTeamsAndPartners) {
  auto& targets = Targets();
  // The sizes are asserted, not just expected, because the loop below indexes both grids up to 5.
  ASSERT_EQ(targets.t1.size(), 6u);
  ASSERT_EQ(targets.t2.size(), 6u);
  EXPECT_EQ(engine::Object::FindObjectsOfType<Slot>().size(), 12u);
  for (int team : {1, 2}) {
    const auto& grid = team == 1 ? targets.t1 : targets.t2;
    for (int i = 0; i < 6; ++i) {
      Slot* slot = grid[static_cast<std::size_t>(i)].Get();
      ASSERT_NE(slot, nullptr);
      SCOPED_TRACE("team " + std::to_string(team) + " slot " + std::to_string(i));
      EXPECT_EQ(slot->SlotID, i);
      EXPECT_EQ(slot->teamID, team);
      EXPECT_EQ(slot->isMine, team == 1);
      // The slot behind a front-row slot, and the opposing front-row slot of the column it faces.
      if (i < 3) {
        // Adding 3 goes from a front slot to the one behind it in the same column: slot 1 has slot
        // 4 at its back. Back-row slots have nobody behind them, so theirs stays empty.
        EXPECT_EQ(slot->backSlot.Get(), grid[static_cast<std::size_t>(i + 3)].Get());
      } else {
        EXPECT_FALSE(slot->backSlot);
      }
      const auto& opposing = team == 1 ? targets.t2 : targets.t1;
      // Both rows of a column face the same opposing front slot: for slots 1 and 4, i % 3 is 1, so
      // each points at the other team's slot 1.
      EXPECT_EQ(slot->frontSlot.Get(), opposing[static_cast<std::size_t>(i % 3)].Get());
      EXPECT_EQ(slot->apHandler.Get(), ActionPointsHandler::instance());
    }
  }
  EXPECT_EQ(TargetManager::GetAllies().size(), 6u);
  EXPECT_EQ(TargetManager::GetEnemies().at(4), targets.t2[4].Get());
}

TEST_F(GameplayScene, FacingSlotsShareAColumnAndTheLocalTeamStandsBelow) {
  auto& targets = Targets();
  for (int i = 0; i < 6; ++i) {
    const auto mine = targets.t1[static_cast<std::size_t>(i)]->transform().position();
    const auto theirs = targets.t2[static_cast<std::size_t>(i)]->transform().position();
    EXPECT_FLOAT_EQ(mine.x, theirs.x) << i;
    EXPECT_LT(mine.y, theirs.y) << i;
  }
  // Front rows face each other across the middle; back rows stand behind them.
  EXPECT_GT(targets.t1[0]->transform().position().y, targets.t1[3]->transform().position().y);
  // The comparison turns round for the upper team, whose front row is the lower of its two rows.
  EXPECT_LT(targets.t2[0]->transform().position().y, targets.t2[3]->transform().position().y);
  // Within a row, the next higher index is to the right.
  EXPECT_LT(targets.t1[0]->transform().position().x, targets.t1[1]->transform().position().x);
}

struct SwipeCase {
  int slot;
  std::vector<int> ids;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SwipeCase.
void PrintTo(const SwipeCase& c, std::ostream* os) { *os << "slot " << c.slot; }

class SwipeTargets : public GameplayScene, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeTargets, AreTheSlotsTheSwapRuleAllows) {
  const auto& c = GetParam();
  for (const auto& grid : {Targets().t1, Targets().t2}) {
    Slot& slot = *grid[static_cast<std::size_t>(c.slot)];
    // Vector equality compares order as well as content, so the expected ids must be listed in the
    // slot's own order. The loop after it asks the swap rule about the listed ids only, not about
    // those left out.
    EXPECT_EQ(slot.possibleSwipeID, c.ids);
    for (int id : slot.possibleSwipeID) EXPECT_TRUE(SwapManager::CheckSwap(c.slot, id)) << id;
  }
}

// The targets are the neighbours one step along a row or column. Slot 4 reaches 1 in front and 3
// and 5 beside it; slots 2 and 3 have consecutive numbers but lie in different rows and columns,
// so neither lists the other.
INSTANTIATE_TEST_SUITE_P(GameplayScene, SwipeTargets,
                         ::testing::Values(SwipeCase{0, {1, 3}}, SwipeCase{1, {0, 2, 4}}, SwipeCase{2, {1, 5}},
                                           SwipeCase{3, {0, 4}}, SwipeCase{4, {1, 3, 5}}, SwipeCase{5, {2, 4}}),
                         testsupport::PrintedName());

TEST_F(GameplayScene, TheSwapManagerHoldsTheSameSlotsAsTheTargetManager) {
  auto* swaps = Scene().Exposed("SwapManager")->GetComponent<SwapManager>();
  ASSERT_NE(swaps, nullptr);
  EXPECT_EQ(swaps, SwapManager::instance());
  // Whole grids are compared, so the same slots in another order would fail too.
  EXPECT_EQ(swaps->t1, Targets().t1);
  EXPECT_EQ(swaps->t2, Targets().t2);
  EXPECT_EQ(&Targets(), TargetManager::Instance());
}

TEST_F(GameplayScene, EverySlotHasItsHighlightsHiddenAndBothBarStyles) {
  for (Slot* slot : engine::Object::FindObjectsOfType<Slot>()) {
    SCOPED_TRACE(slot->name());
    // The list holds pointers to the slot's own fields, which lets one loop check them all without
    // copying.
    for (auto* highlight : {&slot->mouseOverEffect, &slot->swapFeedback, &slot->cardFeedback, &slot->negativeCardFeedback}) {
      ASSERT_TRUE(*highlight);
      EXPECT_FALSE((*highlight)->activeSelf());
    }
    for (auto* bars : {&slot->attackUI, &slot->attackUICircle, &slot->lifeUI, &slot->lifeUICircle}) {
      ASSERT_EQ(bars->size(), 2u);
      EXPECT_TRUE((*bars)[0]);
      EXPECT_EQ((*bars)[0]->type, ui::Sprite::Type::Filled) << "the first image is the one that fills";
    }
    EXPECT_TRUE(slot->attackCanvas && slot->attackCanvas->GetComponent<ui::Panel>());
    ASSERT_TRUE(slot->equipment && slot->equipmentVisual);
    EXPECT_FALSE(slot->equipment->gameObject().activeSelf());
    EXPECT_EQ(slot->equipmentAnimator.Get(), slot->equipment->GetComponent<engine::Animator>());
  }
}

class BarStyle : public GameplayScene, public ::testing::WithParamInterface<bool> {};

TEST_P(BarStyle, IsTheOneTheBalanceTablesAskForAndTheOtherIsHidden) {
  const bool horizontal = GetParam();
  backend::Document set(backend::Json{{"UI", {{"isHorizontal", horizontal}}}});
  ASSERT_TRUE(Game::Backend::LocalGameData::MetaData().FromUiPropertySet(set));
  // The constructor has already built a scene from the earlier tables, so the new setting is
  // checked on a scene loaded after the change.
  engine::SceneManager::LoadScene("Gameplay");
  Step();
  for (Slot* slot : engine::Object::FindObjectsOfType<Slot>()) {
    SCOPED_TRACE(slot->name());
    EXPECT_EQ(slot->currentLifeUI, horizontal ? slot->lifeUI : slot->lifeUICircle);
    EXPECT_EQ(slot->currentAttackUI, horizontal ? slot->attackUI : slot->attackUICircle);
    const auto& hidden = horizontal ? slot->lifeUICircle : slot->lifeUI;
    for (auto& image : hidden) EXPECT_FALSE(image->gameObject().activeSelf());
    for (auto& image : slot->currentLifeUI) EXPECT_TRUE(image->gameObject().activeSelf());
  }
}

// Bool() supplies false and true; the returned words become part of the test names, which may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(GameplayScene, BarStyle, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Straight" : "Circular"; });

TEST_F(GameplayScene, SlotsMeasureInInterfacePixelsOnABoardOfItsOwnUnit) {
  auto* board = Scene().Exposed("Board");
  ASSERT_NE(board, nullptr);
  const auto root = ui::Root::list().front()->transform().lossyScale();
  EXPECT_FLOAT_EQ(board->transform().lossyScale().x, root.x * match::kBoardUnit);
  for (Slot* slot : engine::Object::FindObjectsOfType<Slot>()) {
    // The board's scale includes kBoardUnit but a slot's total scale is the root's alone, so sizes
    // given inside a slot are interface pixels.
    EXPECT_NEAR(slot->transform().lossyScale().x, root.x, 1e-9);
    EXPECT_EQ(ui::Root::Find(slot->gameObject()), ui::Root::list().front());
  }
  const auto tile = Targets().t1[0]->GetComponent<ui::Sprite>()->worldRect();
  // Dividing the world width by the root's scale turns it back into pixels; anything from 115.5 to
  // 116.5 passes.
  const float pixels = tile.width / root.x;
  EXPECT_NEAR(pixels, 116, 0.5);
}

TEST_F(GameplayScene, TheMeterHasTheScenesValuesAndItsWidgets) {
  auto* meter = Scene().Exposed("ActionPoints")->GetComponent<ActionPointsHandler>();
  ASSERT_EQ(meter, ActionPointsHandler::instance());
  EXPECT_EQ(meter->actionPointsFreq, match::kActionPointsFreq);
  EXPECT_EQ(meter->fastModeFreq, match::kFastModeFreq);
  EXPECT_EQ(meter->m_actionPoints, match::kStartingActionPoints);
  EXPECT_TRUE(meter->actionProgressBar && meter->actionProgressBar->foregroundWidget);
  EXPECT_TRUE(meter->apIcon);
  // The text is written out and not derived from kStartingActionPoints, so a change of the
  // starting amount has to be followed here.
  EXPECT_EQ(meter->apLabel->text(), "3");
  EXPECT_FALSE(meter->noEnergyLabel->gameObject().activeSelf());
  EXPECT_NE(meter->UseFlashColor, meter->NotEnoughtFlashColor);
  EXPECT_EQ(meter->startColor, meter->actionProgressBar->foregroundWidget->color());
}

TEST_F(GameplayScene, TheClockShowsItsTitleAndTheNormalPhasesLength) {
  auto* fsm = Scene().Exposed("MatchFSM")->GetComponent<MatchFSM>();
  ASSERT_EQ(fsm, MatchFSM::Find());
  ASSERT_TRUE(fsm->timerLabel && fsm->timeTitleLabel);
  EXPECT_EQ(fsm->timeTitleLabel->text(), "Time");
  // 80 seconds as minutes and seconds. The label shows them while the state machine is still in
  // CheckOponent, before the match has begun.
  EXPECT_EQ(fsm->timerLabel->text(), "01:20");
  EXPECT_EQ(fsm->state(), FSMState::CheckOponent);
}

TEST_F(GameplayScene, TheTextPoolIsMadeWithOneColourPerEffectType) {
  auto* texts = Scene().Exposed("BattleTexts")->GetComponent<BattleTextHandler>();
  ASSERT_EQ(texts, BattleTextHandler::Find());
  EXPECT_EQ(texts->damagePoolAmount, match::kDamagePoolAmount);
  EXPECT_EQ(texts->damagePoolList.size(), static_cast<std::size_t>(match::kDamagePoolAmount));
  // The expected count comes from the enum's names, so a new EffectType without a colour of its
  // own fails here.
  EXPECT_EQ(texts->textColors.size(), EnumNames<EffectType>::names.size());
  EXPECT_TRUE(texts->uiPoolParent && texts->uiLabelTemplate);
  for (auto& text : texts->damagePoolList) EXPECT_FALSE(text->gameObject().activeSelf());
}

TEST_F(GameplayScene, TheSceneViewsComeFirstAndInOneOrderOnEveryClient) {
  // Reads the ids from the active scene of the current world, so the same lambda serves both
  // worlds.
  auto ids = [] {
    auto& scene = engine::SceneManager::GetActiveScene();
    return std::pair{scene.Exposed("MatchFSM")->GetComponent<realtime::NetworkView>()->viewID(),
                     scene.Exposed("BattleEffects")->GetComponent<realtime::NetworkView>()->viewID()};
  };
  const auto here = ids();
  EXPECT_EQ(here, (std::pair{1, 2}));
  // Declared before the world that uses its path, so the folder is destroyed after that world.
  testsupport::TempDir dir;
  engine::World second(testsupport::TestSettings(dir.path(), "second"));
  // From here to the end of the test the static calls act on the second world, which therefore
  // needs its own registration and load.
  engine::World::Scope scope(second);
  match::RegisterBattle(engine::ContentFolder());
  engine::SceneManager::LoadScene("Gameplay");
  second.Step();
  EXPECT_EQ(ids(), here);
  EXPECT_EQ(BattleEffectsHandler::Instance(),
            engine::SceneManager::GetActiveScene().Exposed("BattleEffects")->GetComponent<BattleEffectsHandler>());
}

TEST_F(GameplayScene, TheExitButtonRoutesToTheMainScreenThroughTheLoadingScene) {
  engine::SceneManager::RegisterScene(SceneLoader::sceneLoading, [](engine::Scene&) {});
  SceneLoader::Instance();
  auto* exit = Scene().Exposed("ExitButton");
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->GetComponentInChildren<ui::Label>()->text(), "Exit");
  Step();
  // The click goes in at the button's place on the screen instead of calling its handler, so the
  // button must also be reachable by the pointer.
  ui::Camera::Click(ui::Camera::ScreenCenterOf(*exit));
  Step(2);
  EXPECT_EQ(Scene().name(), SceneLoader::sceneLoading);
  // The main screen is checked as the loader's next target, not as the active scene, which is
  // still the loading one.
  EXPECT_EQ(SceneLoader::Instance()->LevelLoaderScene(), SceneLoader::sceneMainScreen);
}

}  // namespace
}  // namespace matchtest
