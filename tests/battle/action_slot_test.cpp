// The slot action in a battle against the computer: a back-row hero steps to the front of its
// column; every other slot, type and direction moves nothing.

#include <gtest/gtest.h>

#include <string>

#include "battle/actions/action_factory.h"
#include "battle/actions/action_handler.h"
#include "battle/actions/action_slot.h"
#include "tests/battle/local_battle_fixture.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

using backend::Json;

// A test spawns heroes, builds a card of one action from JSON with Card, and starts it on a slot
// with Play, which drives the ActionHandler on the card's own object. Slot ids read afterwards
// show who moved, while ends_ counts how often the action reported its end. That count must be 1
// even when nothing moves, since a play without effect still has to finish its chain.
class SlotAction : public LocalBattle {
 protected:
  // The object is activated only after BuildActions has filled it, then stepped for one frame
  // before the end callback is attached, so ends_ counts only ends that come after that. Both
  // texts are pasted into the JSON unescaped and must hold no quotes or backslashes.
  ActionSlot& Card(const std::string& type, const std::string& direction) {
    auto& go = engine::GameObject::Create("Card");
    go.SetActive(false);
    EXPECT_TRUE(battle::BuildActions(
        go, Json::object(),
        Json::parse(R"([{"kind": "ActionSlot", "order": 0, "type": ")" + type + R"(", "direction": ")" + direction +
                    R"(", "targetType": "SELF", "teamTarget": "ALLY"}])"),
        "test card"));
    go.SetActive(true);
    Step(1, kDt);
    ActionSlot& action = *go.GetComponent<ActionSlot>();
    action.onActionEnd = [this] { ++ends_; };
    return action;
  }
  // The side is given twice, as the handler's field and as the argument of StartAction, and the
  // two are kept equal here.
  static void Play(ActionSlot& action, bool isHuman, Slot* slot) {
    ActionHandler& chain = *action.GetComponent<ActionHandler>();
    chain.isHuman = isHuman;
    chain.StartAction(isHuman, slot);
  }
  // A hero on every slot of one side; answers them by slot.
  std::vector<HeroModel*> FullSide(bool isHuman) {
    std::vector<HeroModel*> heroes;
    // Spawned in slot order, so index i keeps naming the hero that began on slot i, even after a
    // swap.
    for (int i = 0; i < HeroModel::kSlotCount; ++i) heroes.push_back(&Spawn(kPlainHero, i, isHuman));
    return heroes;
  }

  int ends_ = 0;
};

// The slot `from` is both where the card is played and where the watched hero begins; `to` equal
// to `from` means that nothing may move.
struct MoveCase {
  std::string what;
  std::string type;
  std::string direction;
  bool isHuman;
  int from;
  int to;  // where the hero of `from` stands afterwards
  friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.what; }
};

class SlotActionMoves : public SlotAction, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(SlotActionMoves, TakeOnlyABackRowHeroToTheFront) {
  const MoveCase& c = GetParam();
  std::vector<HeroModel*> side = FullSide(c.isHuman);
  HeroModel& mover = *side[static_cast<std::size_t>(c.from)];
  Slot& slot = c.isHuman ? Local(c.from) : Opposing(c.from);
  Play(Card(c.type, c.direction), c.isHuman, &slot);
  // No frame runs between Play and this check, so the swap has to happen within StartAction
  // itself.
  EXPECT_EQ(mover.SlotID(), c.to);
  if (c.to != c.from) {
    EXPECT_EQ(side[static_cast<std::size_t>(c.to)]->SlotID(), c.from);
  }
  // The second look catches a move that is undone or repeated later, and an end reported twice.
  Run(0.5);
  EXPECT_EQ(mover.SlotID(), c.to);
  EXPECT_EQ(mover.slot(), c.isHuman ? &Local(c.to) : &Opposing(c.to));
  EXPECT_EQ(ends_, 1);
}

// A hero in the back row moves to its slot number minus 3: 4 to 1, 3 to 0, 5 to 2.
INSTANTIATE_TEST_SUITE_P(
    Moves, SlotActionMoves,
    ::testing::Values(MoveCase{"to the front from slot 4", "SWAP_SINGLE", "TO_FRONT", true, 4, 1},
                      MoveCase{"to the front from slot 3", "SWAP_SINGLE", "TO_FRONT", true, 3, 0},
                      MoveCase{"to the front from slot 5", "SWAP_SINGLE", "TO_FRONT", true, 5, 2},
                      MoveCase{"the computer's hero from slot 4", "SWAP_SINGLE", "TO_FRONT", false, 4, 1},
                      MoveCase{"a front-row hero", "SWAP_SINGLE", "TO_FRONT", true, 1, 1},
                      MoveCase{"to the back", "SWAP_SINGLE", "TO_BACK", true, 1, 1},
                      MoveCase{"to the right", "SWAP_SINGLE", "TO_RIGHT", true, 4, 4},
                      MoveCase{"in a random direction", "SWAP_SINGLE", "RANDOM", true, 4, 4},
                      MoveCase{"a random single swap", "SWAP_SINGLE_RANDOM", "TO_FRONT", true, 4, 4},
                      MoveCase{"all at random", "SWAP_ALL_RANDOM", "TO_FRONT", true, 4, 4}),
    testsupport::PrintedName());

// Slot 1 is in front of the empty slot 4, so its hero is the one a wrong swap would push back.
TEST_F(SlotAction, OnASlotWithoutAHeroMovesNothing) {
  HeroModel& front = Spawn(kPlainHero, 1);
  Play(Card("SWAP_SINGLE", "TO_FRONT"), true, &Local(4));
  EXPECT_EQ(front.SlotID(), 1);
  EXPECT_EQ(ends_, 1);
}

TEST_F(SlotAction, WithoutASlotMovesNothing) {
  std::vector<HeroModel*> side = FullSide(true);
  Play(Card("SWAP_SINGLE", "TO_FRONT"), true, nullptr);
  for (int i = 0; i < HeroModel::kSlotCount; ++i) EXPECT_EQ(side[static_cast<std::size_t>(i)]->SlotID(), i);
  EXPECT_EQ(ends_, 1);
}

// The card's highlight on the slot it was dropped on is hidden, and no highlight follows the
// hero to the front.
TEST_F(SlotAction, HidesTheCardsHighlightsOnItsSlot) {
  FullSide(true);
  for (Slot* slot : {&Local(1), &Local(4)}) {
    for (const char* name : {"CardFeedback", "NegativeCardFeedback"}) {
      auto& go = engine::GameObject::Create(name, &slot->gameObject());
      (std::string(name) == "CardFeedback" ? slot->cardFeedback : slot->negativeCardFeedback) = go.handle();
    }
  }
  // Slot 4 starts with both highlights on and slot 1 with both off, so the checks below tell
  // hiding them on the played slot from showing them where the hero arrives.
  Local(4).cardFeedback->SetActive(true);
  Local(4).negativeCardFeedback->SetActive(true);
  Local(1).cardFeedback->SetActive(false);
  Local(1).negativeCardFeedback->SetActive(false);
  Play(Card("SWAP_SINGLE", "TO_FRONT"), true, &Local(4));
  for (Slot* slot : {&Local(1), &Local(4)}) {
    EXPECT_FALSE(slot->cardFeedback->activeSelf()) << slot->SlotID;
    EXPECT_FALSE(slot->negativeCardFeedback->activeSelf()) << slot->SlotID;
  }
}

}  // namespace
}  // namespace battletest
