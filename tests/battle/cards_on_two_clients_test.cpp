// Every card of the content, played at two levels in a two-client battle: the board is set, the
// player drags the card from the hand onto a slot, and what the card's chain did reached both
// clients alike — the hit points, conditions, items and places of every hero, the effects shown
// and the card in the other client's history; the pile, the hand and the meter changed only on
// the player's device, and the card paid its cost.
//
// The card is played at level 1 by the room's master and at level 10 by the other client, so
// both directions of the relay carry every card.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "battle/conditions/condition.h"
#include "battle/definitions/card_model.h"
#include "battle/effects/visual_effect.h"
#include "battle/equipment/equipment.h"
#include "platform/ui/grid.h"
#include "tests/battle/hand_fixture.h"
#include "tests/battle/rules_content_fixture.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

using backend::Json;

constexpr int kSoldier = 971;  // every hero of the board: 1000 points, no armour, block or critical hit
constexpr double kLatency = 0.1;
constexpr std::array<int, 2> kLevels = {1, 10};
// The player's heroes start wounded, so that heals show.
constexpr int kWound = 500;
// The other client's meter, which no card of the player's changes.
constexpr int kOtherPoints = 5;

enum class Side { kMine, kTheirs };  // the player's heroes, the opponent's

// What a card does to one hero, by the hero's slot before the play; at the two levels.
struct HeroChange {
  Side side;
  int slot;
  std::array<int, 2> hp{0, 0};          // hit points gained (lost when negative)
  std::vector<std::string> conditions;  // running afterwards, by kind
  std::vector<std::string> items;       // worn afterwards, at the card's level
  int to = -1;                          // the slot the hero stands on afterwards, when it moves
};

// Hits on heroes drawn at random: `hits` hits of `amount`, spread over `among` and nowhere else.
struct RandomHits {
  std::vector<std::pair<Side, int>> among;
  int hits = 0;
  std::array<int, 2> amount{0, 0};
};

// What a card does to the player's pile and hand, besides leaving the hand itself.
struct HandChange {
  int size = DeckManager::kHandSize - 1;  // cards in the hand afterwards
  std::array<int, 2> cut{0, 0};           // how much less every card that stayed costs
  int chosen = -1;                        // a card drawn from the pile into the hand ...
  std::array<int, 2> chosenCut{0, 0};     // ... one copy of which costs this much less
  std::vector<int> pileAdded;             // cards that joined the pile
  int pileRemoved = -1;                   // a card of which no copy is left in the pile
};

struct CardRow {
  int card;
  std::optional<std::pair<Side, int>> drop;  // the slot a targeted card is played on
  std::vector<HeroChange> changes;           // every hero not named here stays as it was
  std::optional<RandomHits> random;
  std::vector<HeroChange> before;            // conditions put on heroes before the play
  std::array<int, 2> points{0, 0};           // the player's meter afterwards, the card's cost paid
  float apFrequency = 1;                     // the player's regeneration factor afterwards
  double settle = 0.7;                       // seconds from the play to the look
  HandChange hand;
  std::vector<int> deck;  // the player's deck; nine copies of the card when empty
  int spare = 0;          // points in the meter beyond the card's cost when it is played
};

struct CardPlay {
  CardRow row;
  int levelIndex;
  friend void PrintTo(const CardPlay& p, std::ostream* os) {
    *os << "card " << p.row.card << " level " << kLevels[static_cast<std::size_t>(p.levelIndex)];
  }
};

// Shorthands for the table.
HeroChange Hp(Side side, int slot, int l1, int l10) { return {side, slot, {l1, l10}}; }
HeroChange Cond(Side side, int slot, std::vector<std::string> kinds, int l1 = 0, int l10 = 0) {
  return {side, slot, {l1, l10}, std::move(kinds)};
}
HeroChange Item(Side side, int slot, const std::string& item) { return {side, slot, {0, 0}, {}, {item}}; }
std::vector<HeroChange> Items(Side side, std::vector<int> slots, const std::string& item) {
  std::vector<HeroChange> out;
  for (int s : slots) out.push_back(Item(side, s, item));
  return out;
}
std::vector<std::pair<Side, int>> Slots(Side side, std::vector<int> slots) {
  std::vector<std::pair<Side, int>> out;
  for (int s : slots) out.emplace_back(side, s);
  return out;
}
template <class T, class... More>
std::vector<T> Join(std::vector<T> out, More... more) {
  (out.insert(out.end(), more.begin(), more.end()), ...);
  return out;
}

constexpr Side kMine = Side::kMine;
constexpr Side kTheirs = Side::kTheirs;
const std::vector<int> kAll = {0, 1, 2, 3, 4, 5};

// The factor of level 1 is 1.1 and of level 10 is 2; a hero's own attack (cards 1 and 25) strikes
// for its attack value whatever the card's level. Burn and poison deal their first tick at once.
std::vector<CardRow> Rows() {
  return {
      {1, {{kMine, 1}}, {Hp(kTheirs, 1, -50, -50)}, {}, {}, {}, 1, 1.2},
      {2, {{kTheirs, 1}}, {Cond(kTheirs, 1, {"Burn"}, -55 - 22, -100 - 40)}},
      {3, {}, Items(kMine, {0, 1, 2}, "Buckler"), {}, {}, {}, 1, 0.5},
      {4, {{kMine, 2}}, {Hp(kMine, 2, 132, 240)}},
      {5, {}, {Hp(kTheirs, 3, -60, -110), Hp(kTheirs, 4, -60, -110), Hp(kTheirs, 5, -60, -110)}},
      {6, {{kTheirs, 1}}, {Cond(kTheirs, 1, {"Poison"}, -16, -30)}},
      {7, {}, Items(kMine, kAll, "BattleCry")},
      // Two points and three, less the one the draw costs; the draw refills the card's slot.
      {8, {}, {}, {}, {}, {1, 2}, 1, 0.7, {.size = DeckManager::kHandSize}},
      {9, {{kTheirs, 1}}, {Cond(kTheirs, 1, {"Freeze"})}},
      {10, {{kTheirs, 1}}, {Hp(kTheirs, 1, -77, -140), Hp(kTheirs, 2, -77, -140)}},
      // Poison, burn and stun go before their next ticks.
      {11, {{kMine, 1}}, {Hp(kMine, 1, 88, 160)}, {}, {Cond(kMine, 1, {"Poison", "Burn", "Stun"})}},
      {12, {}, {}, RandomHits{Slots(kTheirs, kAll), 3, {121, 220}}, {}, {}, 1, 1.7},
      {13, {{kMine, 1}}, {Item(kMine, 1, "Kingsblade")}},
      {14, {{kTheirs, 1}}, {Hp(kTheirs, 1, -93, -170), Hp(kTheirs, 4, -93, -170)}},
      // The card discarded is drawn from the pile, which holds only this card: every copy goes.
      {15, {}, {}, {}, {}, {3, 4}, 1, 0.7, {.size = 0, .pileRemoved = 15}},
      {16, {}, {}, RandomHits{Slots(kTheirs, {3, 4, 5}), 1, {187, 340}}},
      {17, {}, {}, RandomHits{Slots(kTheirs, {0, 1, 2}), 1, {110, 200}}},
      {18, {{kTheirs, 1}}, {Hp(kTheirs, 1, -99, -180)}},
      {19, {{kTheirs, 1}}, {Cond(kTheirs, 1, {"Stun"}, -66, -120)}},
      {20, {{kTheirs, 4}}, {Hp(kTheirs, 4, -154, -280), Cond(kTheirs, 1, {"Stun"})}},
      {21, {{kTheirs, 1}}, {Hp(kTheirs, 0, -60, -110), Hp(kTheirs, 1, -120, -220), Hp(kTheirs, 2, -60, -110)}},
      {22, {}, {}, RandomHits{Join(Slots(kTheirs, kAll), Slots(kMine, kAll)), 3, {88, 160}}, {}, {}, 1, 1.4},
      // Fire on both grids, then a heal of the player's side a second later.
      {23, {}, Join(std::vector<HeroChange>{Hp(kTheirs, 0, -165, -300), Hp(kTheirs, 1, -165, -300),
                                            Hp(kTheirs, 2, -165, -300), Hp(kTheirs, 3, -165, -300),
                                            Hp(kTheirs, 4, -165, -300), Hp(kTheirs, 5, -165, -300)},
                    std::vector<HeroChange>{Hp(kMine, 0, 55, 100), Hp(kMine, 1, 55, 100), Hp(kMine, 2, 55, 100),
                                            Hp(kMine, 3, 55, 100), Hp(kMine, 4, 55, 100), Hp(kMine, 5, 55, 100)}),
       {}, {}, {}, 1, 1.7},
      {24, {{kTheirs, 1}},
       {Hp(kTheirs, 1, -110, -200), Hp(kTheirs, 4, -110, -200), Hp(kMine, 1, 110, 200), Hp(kMine, 4, 110, 200)}},
      // The back hero steps forward, and the chain follows it: it strikes from the front.
      {25, {{kMine, 4}}, {HeroChange{kMine, 4, {0, 0}, {}, {}, 1}, HeroChange{kMine, 1, {0, 0}, {}, {}, 4},
                          Hp(kTheirs, 1, -50, -50)}, {}, {}, {}, 1, 1.7},
      {26, {{kMine, 1}}, {Item(kMine, 1, "TowerShield")}},
      {27, {{kMine, 1}}, {Item(kMine, 1, "VenomCoating")}},
      {28, {}, {Hp(kMine, 0, 77, 140), Hp(kMine, 1, 77, 140), Hp(kMine, 2, 77, 140)}},
      {29, {{kMine, 1}}, {Item(kMine, 1, "FlameBrand")}},
      {30, {{kMine, 1}}, {Item(kMine, 1, "GhostBlade")}},
      {31, {{kMine, 1}}, {Item(kMine, 1, "Quicksilver")}},
      {32, {{kMine, 1}}, {Item(kMine, 1, "RageIdol")}},
      {33, {{kMine, 1}}, {Item(kMine, 1, "Thornmail")}},
      {34, {{kMine, 1}}, {Item(kMine, 1, "AegisOfDawn")}},
      {35, {{kMine, 1}}, {Item(kMine, 1, "BloodPact")}},
      // Every hero of the board is the same hero, so the one played on has its twins.
      {36, {{kMine, 1}}, {Item(kMine, 1, "TwinOath")}},
      // A draw needs a point the played card does not hold back, even a chosen draw, which is free.
      {37, {}, {}, {}, {}, {1, 1}, 1, 0.7, {.size = DeckManager::kHandSize, .chosen = 13, .chosenCut = {2, 3}},
       {37, 37, 37, 37, 37, 13, 13, 13, 13}, 1},
      {38, {}, {}, {}, {}, {}, 1, 0.7, {.cut = {1, 2}}},
      {39, {}, {}, {}, {}, {0, 0}, 1.3f},
      {40, {}, {}, {}, {}, {}, 1, 0.7, {.pileAdded = {41, 41}}},
      {41, {{kMine, 2}}, {Hp(kMine, 2, 66, 120)}},
      {42, {}, Items(kMine, kAll, "SunBlessing")},
      {43, {}, Items(kMine, kAll, "BattleFury")},
      {44, {}, Items(kMine, kAll, "Barkskin")},
      {45, {}, Items(kMine, kAll, "DarkInsight")},
      {46, {}, Items(kMine, kAll, "SwiftCurrent")},
  };
}

std::vector<CardPlay> Plays() {
  std::vector<CardPlay> out;
  for (const CardRow& row : Rows())
    for (int i = 0; i < 2; ++i) out.push_back({row, i});
  return out;
}

int KindID(const std::string& kind) {
  static const std::map<std::string, int> ids = {{"Poison", 1}, {"Freeze", 2}, {"Burn", 3}, {"Stun", 4}};
  return ids.at(kind);
}

// An item by its template's name: a worn item is a copy of "Equipments/{name}".
std::string ItemName(const Equipment& item) {
  std::string name = item.gameObject().name();
  if (name.ends_with("(Clone)")) name.resize(name.size() - 7);
  return name;
}

// One hero as one client sees it.
struct Seen {
  int hp = 0, armor = 0, slot = -1;
  bool dead = false;
  bool onOwnersGrid = false;  // on team 1 of the client whose hero it is, team 2 of the other
  std::multiset<int> conditions;
  std::multiset<std::string> items;  // "name@level"
  bool operator==(const Seen&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Seen& s) {
    os << "hp " << s.hp << " armour " << s.armor << " slot " << s.slot << (s.dead ? " dead" : "") << " conditions";
    for (int c : s.conditions) os << ' ' << c;
    os << " items";
    for (const auto& i : s.items) os << ' ' << i;
    return os;
  }
};

class CardsOnTwoClients : public HandTest, public ::testing::WithParamInterface<CardPlay> {
 protected:
  void SetUp() override {
    const CardRow& row = GetParam().row;
    AddHeroFile(kSoldier, RulesHeroFile(kSoldier, 1000));
    // A player past the first play with a faction; the match never starts here, so the faction's
    // skill card stays out of the numbers.
    account_.faction = Faction::RED;
    account_.deck = row.deck.empty() ? std::vector<int>(9, row.card) : row.deck;
    account_.cardLevels = {{row.card, Level()}};
    StartRoom(kLatency);
    const std::vector<int> side(6, kSoldier);
    const bool masterPlays = GetParam().levelIndex == 0;
    player_ = masterPlays ? &master() : &guest();
    other_ = masterPlays ? &guest() : &master();
    mine_ = SpawnSide(*player_, side, 0, true);
    theirs_ = SpawnSide(*other_, side, 0, true);
    WaitUntilPlaced();
    // Every copy of a hero takes its slot again as it is placed; those echoes land first.
    StepSeconds(1.0);
    Deal(*player_);
    Deal(*other_);
    (*player_)([&] {
      for (int id : mine_) Hero(*player_, id)->GetComponent<HeroController>()->DamageHp(kWound, false, false, EffectType::NORMAL);
    });
    for (const HeroChange& c : row.before)
      (*player_)([&] {
        for (const auto& kind : c.conditions)
          Hero(*player_, Id(c.side, c.slot))->GetComponent<HeroController>()->InsertCondition(kind, 0);
      });
    StepSeconds(0.4);
  }

  int Id(Side side, int slot) const {
    return (side == Side::kMine ? mine_ : theirs_).at(static_cast<std::size_t>(slot));
  }
  int Level() const { return kLevels[static_cast<std::size_t>(GetParam().levelIndex)]; }

  Seen Look(BattleClient& c, Side side, int slot) {
    return c([&] {
      Seen s;
      const HeroModel* hero = Hero(c, Id(side, slot));
      if (!hero) return s;
      s.hp = hero->hp();
      s.armor = hero->armor();
      s.slot = hero->SlotID();
      s.dead = hero->isDead();
      const bool owners = (&c == player_) == (side == Side::kMine);
      s.onOwnersGrid = hero->slot() == SlotOn(c, owners ? 1 : 2, hero->SlotID());
      for (const auto& h : hero->conditions)
        if (const Condition* k = h.Get(); k && !k->ended()) s.conditions.insert(k->conditionTypeID);
      for (const auto& h : hero->equipments)
        if (const Equipment* e = h.Get()) s.items.insert(ItemName(*e) + "@" + std::to_string(e->level));
      return s;
    });
  }

  // The hand slot of the played card, before the play.
  int HandSlotOfTheCard() {
    for (int k = 0; k < DeckManager::kHandSize; ++k)
      if (CardModel* card = InHand(*player_, k); card && card->CardID() == GetParam().row.card) return k;
    return -1;
  }
  struct HandSeen {
    std::map<int, std::pair<int, int>> hand;  // id and cost, by hand slot
    std::multiset<int> pile;
    int history = 0;
  };
  HandSeen LookAtHand(BattleClient& c) {
    HandSeen seen;
    for (int k = 0; k < DeckManager::kHandSize; ++k)
      if (CardModel* card = InHand(c, k)) seen.hand[k] = {card->CardID(), card->apCost()};
    for (int id : PileIds(c)) seen.pile.insert(id);
    seen.history = c([] { return static_cast<int>(DeckManager::Find()->historyGrid->GetChildList().size()); });
    return seen;
  }

  // Whether the card or its chain names an effect to show.
  bool NamesAnEffect() {
    const CardModel* model = engine::Resources::Load<CardModel>("Cards/Card" + std::to_string(GetParam().row.card));
    if (!model->visualEffects.empty()) return true;
    for (const Json& a : model->gameObject().GetComponent<CardActions>()->actions)
      if (a.contains("visualEffects") && !a["visualEffects"].empty()) return true;
    return false;
  }
  // The player's pile and hand changed as the row says; the other client's stayed as they were,
  // and its history strip shows the card.
  void CheckTheHands(const HandSeen& before, const HandSeen& otherBefore, int playedSlot) {
    const HandChange& h = GetParam().row.hand;
    const auto li = static_cast<std::size_t>(GetParam().levelIndex);
    const HandSeen after = LookAtHand(*player_);
    EXPECT_EQ(static_cast<int>(after.hand.size()), h.size);
    for (const auto& [slot, card] : before.hand) {
      if (slot == playedSlot) continue;
      const auto now = after.hand.find(slot);
      if (h.pileRemoved == card.first) {
        EXPECT_EQ(now, after.hand.end()) << "hand slot " << slot << " is discarded";
        continue;
      }
      ASSERT_NE(now, after.hand.end()) << "hand slot " << slot;
      EXPECT_EQ(now->second.first, card.first) << "hand slot " << slot;
      if (card.first != h.chosen) {
        EXPECT_EQ(now->second.second, card.second - h.cut[li]) << "hand slot " << slot;
      }
    }
    if (h.chosen >= 0) {
      const int cost = (*player_)([&] { return engine::Resources::Load<CardModel>("Cards/Card" + std::to_string(h.chosen))->apCost(); });
      auto copies = [&](const HandSeen& seen, std::optional<int> atCost) {
        return std::ranges::count_if(seen.hand, [&](const auto& entry) {
          return entry.second.first == h.chosen && (!atCost || entry.second.second == *atCost);
        });
      };
      EXPECT_EQ(copies(after, std::nullopt), copies(before, std::nullopt) + 1) << "one more card " << h.chosen;
      EXPECT_EQ(copies(after, cost - h.chosenCut[li]), 1) << "one card " << h.chosen << " costs less";
    }
    std::multiset<int> pile = before.pile;
    pile.insert(h.pileAdded.begin(), h.pileAdded.end());
    if (h.pileRemoved >= 0) pile.erase(h.pileRemoved);
    EXPECT_EQ(after.pile, pile);

    const HandSeen other = LookAtHand(*other_);
    EXPECT_EQ(other.hand, otherBefore.hand) << "the other client's hand";
    EXPECT_EQ(other.pile, otherBefore.pile) << "the other client's pile";
    StepSeconds(1.0);
    EXPECT_EQ(LookAtHand(*other_).history, otherBefore.history + 1) << "the card in the other client's history";
    EXPECT_EQ(LookAtHand(*player_).history, before.history);
  }

  static int EffectsShown(BattleClient& c) {
    return c([] { return static_cast<int>(engine::Object::FindObjectsOfType<VisualEffect>().size()); });
  }

  BattleClient* player_ = nullptr;
  BattleClient* other_ = nullptr;
  std::vector<int> mine_, theirs_;
};

TEST_P(CardsOnTwoClients, DoWhatTheirChainsSayOnBothClients) {
  const CardRow& row = GetParam().row;
  const int level = Level();
  const auto li = static_cast<std::size_t>(GetParam().levelIndex);

  std::map<std::pair<Side, int>, Seen> before;
  for (Side side : {kMine, kTheirs})
    for (int slot : kAll) before[{side, slot}] = Look(*player_, side, slot);

  const int k = HandSlotOfTheCard();
  ASSERT_GE(k, 0) << "the card was not dealt";
  ASSERT_EQ(InHand(*player_, k)->level, Level());
  const int cost = InHand(*player_, k)->apCost();
  SetPoints(*player_, static_cast<float>(cost + row.spare));
  SetPoints(*other_, kOtherPoints);
  const HandSeen handBefore = LookAtHand(*player_);
  const HandSeen otherBefore = LookAtHand(*other_);
  const std::size_t played = Deck(*player_).UsedCardsIds().size();

  // An instant card acts wherever it is dropped.
  const auto drop = row.drop.value_or(std::pair{kTheirs, 0});
  const HeroModel* onDrop = Hero(*player_, Id(drop.first, drop.second));
  DragToSlot(*player_, k, drop.first == kMine ? 1 : 2, (*player_)([&] { return onDrop->SlotID(); }));
  ASSERT_EQ(Deck(*player_).UsedCardsIds().size(), played + 1) << "the card was not played";
  EXPECT_EQ(Deck(*player_).UsedCardsIds().back(), row.card);

  int effectsOnOther = 0;
  for (int frame = 0; frame < static_cast<int>(row.settle / kDt); ++frame) {
    StepAll();
    effectsOnOther = std::max(effectsOnOther, EffectsShown(*other_));
  }

  // Both clients agree on every hero, each on its owner's grid as that client sees it.
  std::map<std::pair<Side, int>, Seen> after;
  for (Side side : {kMine, kTheirs}) {
    for (int slot : kAll) {
      const Seen mine = Look(*player_, side, slot);
      const Seen theirs = Look(*other_, side, slot);
      EXPECT_EQ(mine, theirs) << (side == kMine ? "the player's" : "the opponent's") << " hero of slot " << slot;
      EXPECT_TRUE(mine.onOwnersGrid) << slot;
      after[{side, slot}] = mine;
    }
  }

  // What the row names changed; nothing else did.
  std::map<std::pair<Side, int>, HeroChange> named;
  for (const HeroChange& c : row.changes) named[{c.side, c.slot}] = c;
  int randomLoss = 0;
  for (const auto& [key, now] : after) {
    const Seen& was = before[key];
    const std::string who = std::string(key.first == kMine ? "the player's" : "the opponent's") + " hero of slot " +
                            std::to_string(key.second);
    const auto it = named.find(key);
    const HeroChange change = it != named.end() ? it->second : HeroChange{key.first, key.second};
    const bool random = row.random && std::ranges::find(row.random->among, key) != row.random->among.end();
    if (random) {
      const int lost = was.hp - now.hp;
      EXPECT_EQ(lost % row.random->amount[li], 0) << who << " lost " << lost;
      randomLoss += lost;
    } else {
      EXPECT_EQ(now.hp - was.hp, change.hp[li]) << who;
    }
    std::multiset<int> conditions;
    for (const auto& kind : change.conditions) conditions.insert(KindID(kind));
    EXPECT_EQ(now.conditions, conditions) << who;
    std::multiset<std::string> items;
    for (const auto& item : change.items) items.insert(item + "@" + std::to_string(level));
    EXPECT_EQ(now.items, items) << who;
    EXPECT_EQ(now.slot, change.to >= 0 ? change.to : was.slot) << who;
    EXPECT_FALSE(now.dead) << who;
  }
  if (row.random) {
    EXPECT_EQ(randomLoss, row.random->hits * row.random->amount[li]);
  }

  // The meter is the player's own: it changes on the player's device only.
  const float points = (*player_)([] { return ActionPointsHandler::instance()->actionPoints(); });
  const float otherPoints = (*other_)([] { return ActionPointsHandler::instance()->actionPoints(); });
  EXPECT_FLOAT_EQ(points, static_cast<float>(row.points[li])) << "from the card's cost " << cost;
  EXPECT_FLOAT_EQ(otherPoints, static_cast<float>(kOtherPoints));
  EXPECT_FLOAT_EQ((*player_)([] { return ActionPointsHandler::instance()->apGainFrequencyModifier; }), row.apFrequency);
  EXPECT_FLOAT_EQ((*other_)([] { return ActionPointsHandler::instance()->apGainFrequencyModifier; }), 1.f);

  if ((*player_)([&] { return NamesAnEffect(); })) {
    EXPECT_GT(effectsOnOther, 0) << "the chain's effects reach the other client";
  }
  CheckTheHands(handBefore, otherBefore, k);

  for (BattleClient* c : {player_, other_})
    for (const auto& e : c->log->Entries())
      EXPECT_NE(e.level, engine::LogLevel::Error) << c->name << ": " << e.text;
}

INSTANTIATE_TEST_SUITE_P(EveryCard, CardsOnTwoClients, ::testing::ValuesIn(Plays()), testsupport::PrintedName());

// The table holds every card of the content, each once.
TEST(CardsOnTwoClientsTable, NamesEveryCardOfTheContentOnce) {
  std::set<int> inTable;
  for (const CardRow& row : Rows()) EXPECT_TRUE(inTable.insert(row.card).second) << row.card;
  std::set<int> inContent;
  for (const auto& entry : std::filesystem::directory_iterator(BattleContentFolder() + "/cards")) {
    const std::string name = entry.path().stem().string();
    if (name.starts_with("card_")) inContent.insert(std::stoi(name.substr(5)));
  }
  EXPECT_EQ(inTable, inContent);
}

}  // namespace
}  // namespace battletest
