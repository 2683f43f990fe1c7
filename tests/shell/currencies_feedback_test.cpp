// The currency fly-out: its targets on the heading bar and the quests popup, the counter lifted
// and put back, the pooled icons and particles, overlapping fly-outs and the requests it cannot
// serve.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "tests/shell/quests_fixture.h"
#include "tests/support/param_names.h"

namespace shelltest {
namespace {

using Currency = Game::Backend::DataModels::Currency;
using engine::GameObject;
using engine::Vector3;

// The whole fly-out: the burst's hold, ten stream steps, the settle and the switch-off, with a
// frame for each of its thirteen waits (a wait never ends in the frame it began).
constexpr double kFlyOutSeconds = 0.5 + 1.0 + 1.0 + 0.25 + 13.0 / 60.0;

// These helpers look at the scene from outside: which objects are active, and under which parent a
// counter hangs. The parent is the main evidence, since a running fly-out takes the counter block
// under its own object and gives it back at the end.
class FlyOut : public QuestsTest {
 protected:
  // Rounds up to whole frames of a sixtieth of a second and adds one, so at least the asked time
  // has passed: 1.0 s gives 61 frames.
  void StepSeconds(double seconds) { Step(static_cast<int>(std::ceil(seconds * 60.0)) + 1); }
  // Null while there is no Modals or no fly-out object yet, so callers check it before use.
  static CurrenciesFeedback* Feedback() {
    Modals* modals = Modals::Instance();
    GameObject* go = modals ? modals->_currenciesFeedPopup.Get() : nullptr;
    return go ? go->GetComponent<CurrenciesFeedback>() : nullptr;
  }
  // Looks at the whole chain of parents, so an object that is itself active reads as off under a
  // switched-off parent.
  static bool On(const GameObject* go) { return go && go->activeInHierarchy(); }
  static int ActiveIn(const std::vector<engine::Handle<GameObject>>& pool) {
    int n = 0;
    for (const auto& h : pool) n += On(h.Get()) ? 1 : 0;
    return n;
  }
  // The container is the spot the icons fly to; its parent is the block that is lifted, so the
  // parts beside the container move along.
  static GameObject* BlockOf(GameObject* container) {
    return container && container->transform().parent() ? &container->transform().parent()->gameObject() : nullptr;
  }
  static GameObject* ParentOf(GameObject* go) {
    return go && go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr;
  }
};

struct TargetCase {
  const char* name;
  Currency currency;
  // Names the object the icons fly to, looked up in the open scene.
  const char* container;
  // Names the label that shows the amount being added.
  const char* label;
};
void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class FlyOutTargets : public FlyOut, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(FlyOutTargets, TheBurstStreamsIntoItsCounterWhichIsLiftedAndPutBack) {
  const TargetCase& c = GetParam();
  SetGeneral({});
  // The hero experience counter sits on the quests popup and the other three on the heading bar,
  // so the case decides which one has to be open.
  const bool heroExp = c.currency == Currency::HeroExp;
  if (heroExp)
    OpenQuests();
  else
    OpenMetaScreen(SceneLoader::sceneCaravan);
  GameObject* container = engine::GameObject::Find(c.container);
  ASSERT_NE(container, nullptr);
  GameObject* block = BlockOf(container);
  // Remembered before the fly-out starts, since starting it changes the block's parent.
  GameObject* home = ParentOf(block);
  ASSERT_NE(home, nullptr);

  shell::ShowCurrenciesFeedback(150, {0.1f, -0.2f, 0}, c.currency);
  CurrenciesFeedback* feedback = Feedback();
  ASSERT_NE(feedback, nullptr);
  EXPECT_EQ(feedback->running(), 1);
  // Checked without a frame in between: the lift, the label and the pools are ready when the call
  // returns.
  EXPECT_EQ(ParentOf(block), &feedback->gameObject()) << "the counter block is lifted above the burst";
  GameObject* label = engine::GameObject::Find(c.label);
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(On(label));
  EXPECT_EQ(label->GetComponent<ui::Label>()->text(), "+150");
  // The number of icons does not follow the amount: 150, 20 and 5 each send five.
  EXPECT_EQ(ActiveIn(feedback->iconsList), 5);
  EXPECT_EQ(ActiveIn(feedback->particlesList), 10);
  EXPECT_EQ(feedback->iconsList[0]->GetComponent<ui::Sprite>()->spriteName,
            feedback->currenciesSpriteNames[static_cast<std::size_t>(c.currency)]);

  // The first icon left for the counter after the hold and is there 0.75 s later.
  StepSeconds(0.5 + 0.75 + 0.05);
  // World positions are compared, because the icon and the container hang under different parents.
  // The 0.05 s on top of the hold and the flight is slack for frame rounding.
  const Vector3 icon = feedback->iconsList[0]->transform().position();
  const Vector3 target = container->transform().position();
  EXPECT_NEAR(icon.x, target.x, 1e-3);
  EXPECT_NEAR(icon.y, target.y, 1e-3);

  // 1.3 s have already passed, so a whole further run time leads well beyond the end.
  StepSeconds(kFlyOutSeconds);
  EXPECT_EQ(ParentOf(block), home) << "the counter is back in its place";
  EXPECT_FALSE(On(&feedback->gameObject()));
  EXPECT_EQ(feedback->running(), 0);
  EXPECT_EQ(ActiveIn(feedback->iconsList), 0);
  EXPECT_EQ(ActiveIn(feedback->particlesList), 0);
}

INSTANTIATE_TEST_SUITE_P(
    CurrenciesFeedback, FlyOutTargets,
    ::testing::Values(TargetCase{"gold", Currency::Gold, "GoldContainer", "GoldAmountLabel"},
                      TargetCase{"diamonds", Currency::Diamond, "DiamondContainer", "DiamondAmountLabel"},
                      TargetCase{"player experience", Currency::PlayerExp, "LevelContainer", "PlayerExpAmountLabel"},
                      TargetCase{"hero experience", Currency::HeroExp, "HeroExpContainer", "HeroExpAmountLabel"}),
    testsupport::PrintedName{});

TEST_F(FlyOut, PlayerExperienceShowsItsExtraObjectOnlyWhileItRuns) {
  OpenMetaScreen(SceneLoader::sceneCaravan);
  shell::ShowCurrenciesFeedback(3, {}, Currency::PlayerExp);
  CurrenciesFeedback* feedback = Feedback();
  ASSERT_NE(feedback, nullptr);
  EXPECT_TRUE(On(feedback->playerExpContainer.Get()));
  StepSeconds(kFlyOutSeconds);
  shell::ShowCurrenciesFeedback(40, {}, Currency::Gold);
  // Asked while the gold fly-out runs. With the whole fly-out object off, its parts would read as
  // off anyway and the check would prove nothing.
  EXPECT_FALSE(On(feedback->playerExpContainer.Get())) << "a gold fly-out does not show it";
}

TEST_F(FlyOut, ALaterFlyOutReusesThePooledIconsAndParticles) {
  OpenMetaScreen(SceneLoader::sceneCaravan);
  shell::ShowCurrenciesFeedback(150, {}, Currency::Gold);
  CurrenciesFeedback* feedback = Feedback();
  ASSERT_NE(feedback, nullptr);
  // Copies of the handle lists, taken while the first fly-out runs. Equal lists later mean the
  // same objects in the same order, with none added.
  const auto icons = feedback->iconsList;
  const auto particles = feedback->particlesList;
  StepSeconds(kFlyOutSeconds);
  ASSERT_FALSE(On(&feedback->gameObject()));

  shell::ShowCurrenciesFeedback(20, {}, Currency::Diamond);
  EXPECT_EQ(Feedback(), feedback) << "one fly-out object per scene";
  EXPECT_EQ(feedback->iconsList, icons);
  EXPECT_EQ(feedback->particlesList, particles);
  EXPECT_EQ(ActiveIn(feedback->iconsList), 5);
}

TEST_F(FlyOut, OverlappingFlyOutsPutEachCounterBackAndSwitchOffWithTheLast) {
  HeadingUI& heading = OpenMetaScreen(SceneLoader::sceneCaravan);
  GameObject* gold = BlockOf(heading.GoldContainer());
  GameObject* diamond = BlockOf(heading.DiamondContainer());
  // Both blocks hang directly under the bar, so it is the parent they must return to.
  GameObject* bar = &heading.gameObject();
  shell::ShowCurrenciesFeedback(100, {}, Currency::Gold);
  shell::ShowCurrenciesFeedback(5, {}, Currency::Diamond);
  StepSeconds(1.0);
  // The gold block is already lifted at this point, so its current parent is the fly-out object
  // and not its home. The home found by the first gold fly-out has to carry over to this one.
  shell::ShowCurrenciesFeedback(50, {}, Currency::Gold);
  CurrenciesFeedback* feedback = Feedback();
  ASSERT_NE(feedback, nullptr);
  EXPECT_EQ(feedback->running(), 3);
  EXPECT_EQ(ActiveIn(feedback->iconsList), 15) << "each fly-out takes its own icons";

  // The first two are over; the second gold one, begun a second later, still runs with its
  // counter lifted.
  StepSeconds(kFlyOutSeconds - 1.0 + 0.3);
  // About 3.3 s after the start the first two, of about 2.97 s each, are over, while the second
  // gold one is at about 2.3 s. The end of the first gold one must not put the block back under
  // it.
  EXPECT_EQ(feedback->running(), 1);
  EXPECT_TRUE(On(&feedback->gameObject()));
  EXPECT_EQ(ParentOf(diamond), bar);
  EXPECT_EQ(ParentOf(gold), &feedback->gameObject());
  EXPECT_EQ(ActiveIn(feedback->iconsList), 5) << "the first ones switched off only their own icons";

  StepSeconds(1.0);
  EXPECT_EQ(ParentOf(gold), bar) << "back under the bar, where it was before the first fly-out";
  EXPECT_FALSE(On(&feedback->gameObject()));
}

TEST_F(FlyOut, SwitchedOffFromOutsideItPutsTheCountersBackAtOnce) {
  HeadingUI& heading = OpenMetaScreen(SceneLoader::sceneCaravan);
  GameObject* gold = BlockOf(heading.GoldContainer());
  shell::ShowCurrenciesFeedback(100, {}, Currency::Gold);
  CurrenciesFeedback* feedback = Feedback();
  ASSERT_NE(feedback, nullptr);
  // Ten frames are still inside the half-second hold, so the fly-out is cut off before an icon has
  // left.
  Step(10);
  Modals::ClosePopup(&feedback->gameObject());
  // No frame is stepped after the close, so the switch-off itself has to put the block back.
  EXPECT_EQ(ParentOf(gold), &heading.gameObject());
  EXPECT_EQ(feedback->running(), 0);
  // A full run afterwards shows that the cut-off one left no count or wrong home behind.
  shell::ShowCurrenciesFeedback(100, {}, Currency::Gold);
  StepSeconds(kFlyOutSeconds);
  EXPECT_EQ(ParentOf(gold), &heading.gameObject());
  EXPECT_FALSE(On(&feedback->gameObject()));
}

struct UnservedCase {
  // Also the currency name as the warning spells it, since the expected message is built from it.
  const char* name;
  Currency currency;
};
void PrintTo(const UnservedCase& c, std::ostream* os) { *os << c.name; }

class FlyOutWithoutTarget : public FlyOut, public ::testing::WithParamInterface<UnservedCase> {};

// Hero experience does have a counter, but on the quests popup, which is not open here. The
// request is refused before it takes icons from the pool or counts as running.
TEST_P(FlyOutWithoutTarget, IsLoggedAndShowsNothing) {
  OpenMetaScreen(SceneLoader::sceneCaravan);
  engine::LogCapture log;
  shell::ShowCurrenciesFeedback(30, {}, GetParam().currency);
  CurrenciesFeedback* feedback = Feedback();
  ASSERT_NE(feedback, nullptr);
  EXPECT_EQ(feedback->running(), 0);
  EXPECT_TRUE(feedback->iconsList.empty());
  EXPECT_FALSE(On(&feedback->gameObject()));
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning,
                      std::string("CurrenciesFeedback: no counter to fly ") + GetParam().name + " to"));
}

INSTANTIATE_TEST_SUITE_P(CurrenciesFeedback, FlyOutWithoutTarget,
                         ::testing::Values(UnservedCase{"HeroExp", Currency::HeroExp},
                                           UnservedCase{"Money", Currency::Money}),
                         testsupport::PrintedName{});

TEST_F(FlyOut, InASceneWithoutAHeadingBarNothingHappens) {
  // The scene has just what the UI needs to draw and no heading bar.
  engine::SceneManager::RegisterScene("Bare", [](engine::Scene&) {
    auto& root = engine::GameObject::Create("UI Root");
    root.AddComponent<ui::Root>();
    root.AddComponent<ui::Camera>();
    root.AddComponent<ui::Panel>();
  });
  engine::SceneManager::LoadScene("Bare");
  Step(2);
  // Starts after the scene has loaded, so messages from loading do not count. On a screen with a
  // bar the same refusal is a warning; here it must be silent.
  engine::LogCapture log;
  shell::ShowCurrenciesFeedback(30, {}, Currency::Gold);
  CurrenciesFeedback* feedback = Feedback();
  ASSERT_NE(feedback, nullptr);
  EXPECT_EQ(feedback->running(), 0);
  EXPECT_TRUE(feedback->iconsList.empty());
  EXPECT_FALSE(On(&feedback->gameObject()));
  EXPECT_TRUE(log.Entries().empty()) << "a screen without counters is no fault";
}

}  // namespace
}  // namespace shelltest
