/*
 * Plays the computer opponent's side of a match. Act loops for the whole time: it waits a random
 * delay, then starts the routine named after the current state, and the playing routines choose
 * the state for a later tick. The usual round tries a card, lines the front row up with the
 * enemy's heroes, looks for burning or weak heroes, swaps one if needed and returns to the cards.
 * Action points arrive through an event and are spent on cards, while the match's start and end
 * events call StartIA and EndIA.
 */
#include "match/ai/ia_controller.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "battle/conditions/condition.h"
#include "battle/definitions/card_model.h"
#include "battle/fsm/match_fsm.h"
#include "battle/grid/slot.h"
#include "battle/grid/swap_manager.h"
#include "battle/grid/target_manager.h"
#include "battle/hand/card_view_controller.h"
#include "battle/hand/deck_manager.h"
#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_model.h"
#include "battle/meter/action_points_handler.h"
#include "data/local_game_data.h"
#include "match/ai/ia_model.h"
#include "match/participant/guild_player.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/realtime/network.h"

namespace {

using StateRoutine = engine::Routine (IAController::*)();

// Ties a state to its name and its routine. Act goes from state to name and StartStateRoutine from
// name to routine, so a new state needs a row here; without one its name is empty and each tick
// logs an error instead of acting.
struct StateEntry {
  IAState state;
  const char* name;
  StateRoutine routine;
};

const StateEntry kStates[] = {
    {IAState::CHECKING_NEXT_ACTION, "CHECKING_NEXT_ACTION", &IAController::CHECKING_NEXT_ACTION},
    {IAState::CARD_SETUP, "CARD_SETUP", &IAController::CARD_SETUP},
    {IAState::CHECKING_CARD_AP, "CHECKING_CARD_AP", &IAController::CHECKING_CARD_AP},
    {IAState::USING_CARD, "USING_CARD", &IAController::USING_CARD},
    {IAState::SWAP, "SWAP", &IAController::SWAP},
    {IAState::CHECKING_HERO_CONDITIONS, "CHECKING_HERO_CONDITIONS", &IAController::CHECKING_HERO_CONDITIONS},
    {IAState::CHECKING_FRONT_ROW_TARGETS, "CHECKING_FRONT_ROW_TARGETS", &IAController::CHECKING_FRONT_ROW_TARGETS},
    {IAState::GAME_ENDED, "GAME_ENDED", &IAController::GAME_ENDED},
};

// Where the opponent parks its own object (and the cards under it), far from every camera.
constexpr engine::Vector3 kParkedPosition{10000, 10000, 0};
constexpr int kFrontRowSize = 3;
constexpr int kBurnTypeId = static_cast<int>(CardEffects::Burn);
// A front-row hero is pulled back when its hit points are at most a number drawn in this range.
constexpr int kRetreatHpMin = 500;
constexpr int kRetreatHpMaxExclusive = 1000;
// The one-in-five chance, at a shortfall of this many points or more, of giving up on a card.
constexpr int kRedrawShortfall = 6;

bool Lives(const HeroModel* hero) { return hero && !hero->isDead(); }

// The list must not be empty, since an element is read whatever the size; callers check first. The
// result refers into the list, so it must be used or copied before the list is cleared.
template <class T>
T& PickOne(std::vector<T>& list) {
  return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

// A team's heroes by where they stand now. A swap gives the heroes their new slot numbers at
// once, while a slot takes its new hero only when the hero's move ends; reading the positions
// from the heroes lets one check make several moves in a row without the later ones undoing the
// earlier ones on the slots' stale picture.
class Board {
 public:
  // Takes both the hero a slot holds and the one on its way there, because during a move either
  // may be the only trace of a hero. The same hero can turn up through two slots, and Add keeps it
  // once.
  explicit Board(std::vector<Slot*> grid) : m_grid(std::move(grid)) {
    for (Slot* slot : m_grid) {
      if (!slot) continue;
      Add(slot->heroModel());
      if (HeroController* arriving = slot->heroToSwap.Get()) Add(arriving->heroModel.Get());
    }
  }
  HeroModel* At(int position) const {
    for (HeroModel* hero : m_heroes)
      if (hero->SlotID() == position) return hero;
    return nullptr;
  }
  Slot* SlotAt(int position) const {
    if (position < 0 || static_cast<std::size_t>(position) >= m_grid.size()) return nullptr;
    return m_grid[static_cast<std::size_t>(position)];
  }
  // The position on the other grid that the slot at `position` faces, or -1.
  int Facing(int position) const {
    const Slot* slot = SlotAt(position);
    const Slot* faced = slot ? slot->FacedSlot() : nullptr;
    return faced ? faced->SlotID : -1;
  }

 private:
  void Add(HeroModel* hero) {
    if (hero && std::find(m_heroes.begin(), m_heroes.end(), hero) == m_heroes.end()) m_heroes.push_back(hero);
  }
  std::vector<Slot*> m_grid;
  std::vector<HeroModel*> m_heroes;
};

// Without a swap manager this does nothing, and callers carry on as if the swap had been asked
// for.
void Swap(HeroModel& a, HeroModel& b) {
  if (SwapManager* swaps = SwapManager::instance()) swaps->SwapHero(a, b);
}

}  // namespace

const char* IAStateName(IAState state) {
  for (const StateEntry& e : kStates)
    if (e.state == state) return e.name;
  return "";
}

const char* IADifficultyName(IADifficulty difficulty) {
  switch (difficulty) {
    case IADifficulty::EASY: return "EASY";
    case IADifficulty::MEDIUM: return "MEDIUM";
    case IADifficulty::HARD: return "HARD";
  }
  return "";
}

// ---- state and points -----------------------------------------------------------------------

void IAController::SetState(IAState state) {
  // CARD_SETUP is carried out on the spot and not stored: the cards are dealt and the state
  // becomes CHECKING_CARD_AP.
  if (state == IAState::CARD_SETUP) {
    DrawAndInstantiateCards();
    state = IAState::CHECKING_CARD_AP;
  }
  m_state = state;
}

float IAController::respondeDelay() const { return engine::Random::Range(minDelay, maxDelay); }

void IAController::AddAP() {
  if (APValue <= maxAPValue) ++APValue;
}

// The integer range leaves out its upper end, so MEDIUM adds 1 or 2 and HARD adds 2 or 3, drawn
// separately for heroes and cards. A hero average of 4.7 on HARD is floored to 4 and becomes 6 or
// 7 before the cap at kMaxLevel.
IAController::Levels IAController::LevelsFor(IADifficulty difficulty, float heroTeamAverage, float deckAverage) {
  const auto bonus = [difficulty] {
    switch (difficulty) {
      case IADifficulty::EASY: return 0;
      case IADifficulty::MEDIUM: return engine::Random::Range(1, 3);
      case IADifficulty::HARD: return engine::Random::Range(2, 4);
    }
    return 0;
  };
  Levels levels;
  levels.hero = engine::Mathf::FloorToInt(heroTeamAverage) + bonus();
  levels.card = engine::Mathf::FloorToInt(deckAverage) + bonus();
  if (levels.hero < 0) levels.hero = 1;
  levels.hero = std::min(levels.hero, kMaxLevel);
  levels.card = std::clamp(levels.card, 0, kMaxLevel);
  return levels;
}

void IAController::ComputeLevels() {
  IAModel* model = iaModel.Get();
  if (!model) return;
  using Game::Backend::LocalGameData;
  const Levels levels = LevelsFor(difficulty, LocalGameData::HeroData().GetCurrentHeroTeamAverageLevel(),
                                  LocalGameData::DeckData().GetCurrentDeckAverageLevel());
  model->IAHeroLevel = levels.hero;
  model->IACardLevel = levels.card;
}

// ---- the match ------------------------------------------------------------------------------

void IAController::Start() {
  if (engine::GameObject* go = realtime::Network::Instantiate(GuildPlayer::kTemplate, {}, {}, 0))
    guildPlayer = go->GetComponent<GuildPlayer>();
  // A missing participant or model is logged and the start goes on, so the event hooks and the
  // tick are set up either way.
  if (!guildPlayer)
    engine::Log::Error("IAController " + name() + ": the opponent has no participant; nobody is seated for it");

  iaModel = GetComponent<IAModel>();
  IAModel* model = iaModel.Get();
  if (!model) engine::Log::Error("IAController " + name() + ": no IAModel beside it; it fields no team and no cards");
  // The levels must be on the model before SetupAsIA receives it and before the first deal copies
  // the card level to the cards.
  ComputeLevels();
  if (model)
    engine::Log::Info("IA LEVEL: " + std::to_string(model->IAHeroLevel) + " " + std::to_string(model->IACardLevel));

  if (GuildPlayer* participant = guildPlayer.Get(); participant && model) {
    participant->SetupAsIA(model);
    participant->OnlinePlayerAllocation(2);
  }

  // The callbacks capture a handle and test it when they fire, so an event that arrives after this
  // component has gone calls nothing. The returned ids are kept for OnDestroy to unsubscribe with.
  engine::Handle<IAController> self(this);
  APHandler = ActionPointsHandler::instance();
  if (ActionPointsHandler* meter = APHandler.Get())
    m_apId = meter->OnApAdded.Add([self] { if (auto* ia = self.Get()) ia->AddAP(); }, this);
  m_matchFSM = MatchFSM::Find();
  if (MatchFSM* fsm = m_matchFSM.Get()) {
    m_startId = fsm->onStartMatch.Add([self] { if (auto* ia = self.Get()) ia->StartIA(); }, this);
    m_endId = fsm->onEndMatch.Add([self] { if (auto* ia = self.Get()) ia->EndIA(); }, this);
  }

  if (model) randomConfiguration = model->randomConfiguration;
  StartCoroutine("Act", Act());
  heroToSwap.clear();
  heroToRetreat.clear();
  transform().SetPosition(kParkedPosition);
  deckManager = DeckManager::Find();
}

void IAController::OnDestroy() {
  if (ActionPointsHandler* meter = APHandler.Get()) meter->OnApAdded.Remove(m_apId);
  if (MatchFSM* fsm = m_matchFSM.Get()) {
    fsm->onStartMatch.Remove(m_startId);
    fsm->onEndMatch.Remove(m_endId);
  }
}

// Equipment goes to the heroes that the slots hold at this moment, once for each listed modifier,
// before the first card is picked.
void IAController::StartIA() {
  for (const std::string& item : equipmentModifier)
    for (Slot* slot : TargetManager::GetIATeam())
      if (HeroController* hero = slot ? slot->heroController.Get() : nullptr) hero->InsertEquipment(item, 1);
  DrawAndInstantiateCards();
  SetState(IAState::CHECKING_CARD_AP);
}

void IAController::EndIA() { SetState(IAState::GAME_ENDED); }

void IAController::DrawAndInstantiateCards() {
  // The deck is copied once; later calls only pick another card. If there is no model, no team or
  // no usable card, deckSet stays false and the next call tries again.
  if (!deckSet) {
    const IAModel* model = iaModel.Get();
    const IAModel::IATeam* team = model ? model->ChosenTeam() : nullptr;
    for (std::size_t i = 0; team && i < team->deck.size(); ++i) {
      engine::GameObject* original = team->deck[i].Get();
      if (!original) continue;
      engine::Transform* parent = &transform();
      // A card with an anchor is placed beside it, under the anchor's parent. One without an
      // anchor goes directly under this object.
      if (i < model->cardSlots.size())
        if (engine::GameObject* anchor = model->cardSlots[i].Get()) parent = anchor->transform().parent();
      engine::GameObject& copy = engine::Object::Instantiate(*original, parent);
      auto* controller = copy.GetComponent<CardViewController>();
      auto* card = copy.GetComponent<CardModel>();
      if (!controller || !card) {
        engine::Log::Error("IAController " + name() + ": the card " + original->name() +
                           " has no card model and controller to play; it is left out");
        engine::Object::Destroy(&copy);
        continue;
      }
      cards.emplace_back(controller);
      card->isHuman = false;
      card->level = model->IACardLevel;
      copy.transform().localPosition = {};
    }
    for (const auto& handle : cards)
      if (CardViewController* controller = handle.Get()) controller->model = controller->GetComponent<CardModel>();
    deckSet = !cards.empty();
  }
  PickNextCard();
}

void IAController::PickNextCard() {
  // With no cards nextCardToUse is left alone, and CHECKING_CARD_AP moves on to the heroes when it
  // finds no card there.
  if (cards.empty()) return;
  // The card just played may come again: the opponent's hand is its whole deck.
  nextCardToUse = PickOne(cards);
  const CardViewController* next = nextCardToUse.Get();
  const CardModel* card = next ? next->model.Get() : nullptr;
  nextCardManaCost = card ? card->apCost() : 0;
}

// ---- the tick -------------------------------------------------------------------------------

bool IAController::StartStateRoutine(std::string_view name) {
  for (const StateEntry& e : kStates) {
    if (name != e.name) continue;
    StartCoroutine(e.name, (this->*e.routine)());
    return true;
  }
  engine::Log::Error("IAController " + this->name() + ": no state routine is named " + std::string(name));
  return false;
}

// The state routine is started but not awaited, so the next delay runs alongside it. The state
// routines set the state before they wait and not after, so a GAME_ENDED that arrives between
// ticks stays in force. That state does not stop the loop; its ticks just wait a frame.
engine::Routine IAController::Act() {
  while (true) {
    co_await engine::WaitForSeconds(respondeDelay());
    StartStateRoutine(IAStateName(m_state));
  }
}

engine::Routine IAController::CHECKING_NEXT_ACTION() { co_await engine::NextFrame{}; }
engine::Routine IAController::CARD_SETUP() { co_await engine::NextFrame{}; }
engine::Routine IAController::GAME_ENDED() { co_await engine::NextFrame{}; }

engine::Routine IAController::CHECKING_CARD_AP() {
  const CardViewController* next = nextCardToUse.Get();
  const CardModel* card = next ? next->model.Get() : nullptr;
  if (!card) {
    SetState(IAState::CHECKING_FRONT_ROW_TARGETS);
    co_await engine::NextFrame{};
    co_return;
  }
  if (nextCardManaCost < APValue) {
    SetState(IAState::USING_CARD);
    co_return;
  }
  // A card far out of reach is sometimes given up for another; none is paid for that.
  const int shortfall = card->apCost() - APValue;
  // With a cost of 8 and 2 points the shortfall is 6, so a draw of 8 or 9 out of 0 to 9 picks
  // another card. The state then stays as it is, and the next tick weighs the new card.
  if (shortfall >= kRedrawShortfall && engine::Random::Range(0, 10) >= 8)
    PickNextCard();
  else
    SetState(IAState::CHECKING_FRONT_ROW_TARGETS);
  co_await engine::NextFrame{};
}

engine::Routine IAController::USING_CARD() {
  if (CardViewController* next = nextCardToUse.Get(); next && next->model) {
    next->SetPossibleTargets();
    // This is a copy, so changes DoAction makes to the model's own list do not reach the pick.
    std::vector<engine::Handle<engine::Component>> targets = next->model->possibleTargets;
    if (!targets.empty()) {
      auto* target = dynamic_cast<Slot*>(PickOne(targets).Get());
      // The id and a handle are taken before DoAction so that the lines after it do not rely on
      // the card outliving its own use. Points are charged only if the card and its model are
      // still there. A target that is not a Slot is passed to DoAction as null.
      const int cardID = next->model->CardID();
      engine::Handle<CardViewController> played(next);
      next->DoAction(target);
      if (DeckManager* hand = deckManager.Get()) hand->RpcShowCardToOponent(cardID);
      if (CardViewController* card = played.Get(); card && card->model) APValue -= card->model->apCost();
    }
  }
  // A new card is picked even when this one had no target; in that case no points were spent.
  PickNextCard();
  SetState(IAState::CHECKING_CARD_AP);
  co_await engine::NextFrame{};
}

// Stops at the first front-row hero that faces a living enemy. Otherwise RealignFrontRow gets a
// try for that position. The boards are built once, yet the loop sees the swaps, because At asks
// the heroes for their current positions.
engine::Routine IAController::CHECKING_FRONT_ROW_TARGETS() {
  const Board mine(TargetManager::GetIATeam());
  const Board theirs(TargetManager::GetAllies());
  for (int i = 0; i < HeroModel::kSlotCount; ++i) {
    if (i < kFrontRowSize && Lives(mine.At(i)) && Lives(theirs.At(mine.Facing(i)))) {
      SetState(IAState::CHECKING_HERO_CONDITIONS);
      co_return;
    }
    if (!RealignFrontRow()) co_return;
  }
  // Every slot moved a hero: the next tick looks again.
  co_await engine::NextFrame{};
}

// Returns true after asking for a swap that puts a hero in front of an unopposed enemy, and the
// caller may then look again. False means the state is already CHECKING_HERO_CONDITIONS and the
// caller must stop.
bool IAController::RealignFrontRow() {
  const Board mine(TargetManager::GetIATeam());
  const Board theirs(TargetManager::GetAllies());
  const auto give_up = [this] {
    SetState(IAState::CHECKING_HERO_CONDITIONS);
    return false;
  };
  // The enemy's front-row heroes that nobody faces, and this side's that face nobody.
  std::vector<int> unopposed, idle;
  for (int a = 0; a < kFrontRowSize; ++a)
    if (Lives(theirs.At(a)) && !Lives(mine.At(theirs.Facing(a)))) unopposed.push_back(a);
  if (unopposed.empty()) return give_up();
  const int a = PickOne(unopposed);
  for (int s = 0; s < kFrontRowSize; ++s)
    if (Lives(mine.At(s)) && !Lives(theirs.At(mine.Facing(s)))) idle.push_back(s);
  if (idle.empty()) return give_up();
  const int s = PickOne(idle);
  HeroModel* mover = mine.At(s);

  if (std::abs(s - a) == 1) {
    // Next door: step across in front of the enemy.
    HeroModel* other = mine.At(theirs.Facing(a));
    // A swap takes two heroes, so an empty position ends the attempt, while a dead hero standing
    // there is still passed on as the partner.
    if (!other) return give_up();
    Swap(*mover, *other);
    return true;
  }
  // Two columns apart: a first step towards it.
  int neighbour;
  // From either end both branches lead to the middle: at s = 0 the -1 is replaced by 1, and at s =
  // 2 the 3 is replaced by 1.
  if (engine::Random::Range(0, 2) == 1)
    neighbour = s - 1 >= 0 ? s - 1 : s + 1;
  else
    neighbour = s + 1 < kFrontRowSize ? s + 1 : s - 1;
  // This step does not yet bring the mover opposite the enemy, so the round ends here and the rest
  // waits for a later front-row check.
  if (HeroModel* other = mine.At(neighbour)) Swap(*mover, *other);
  return give_up();
}

engine::Routine IAController::CHECKING_HERO_CONDITIONS() {
  const Board mine(TargetManager::GetIATeam());
  for (int i = 0; i < HeroModel::kSlotCount; ++i) {
    HeroModel* hero = mine.At(i);
    if (!Lives(hero)) continue;
    for (const auto& handle : hero->conditions)
      if (const Condition* condition = handle.Get(); condition && !condition->ended() &&
                                                     condition->conditionTypeID == kBurnTypeId)
        heroToSwap.emplace_back(hero);
    // The limit is drawn anew for each front-row hero. At 500 hit points or fewer it is always
    // listed, at 1000 or more never, and at 750 in half of the draws, those from 750 to 999.
    if (hero->SlotID() < kFrontRowSize && hero->hp() <= engine::Random::Range(kRetreatHpMin, kRetreatHpMaxExclusive))
      heroToRetreat.emplace_back(hero);
  }
  SetState(heroToSwap.empty() && heroToRetreat.empty() ? IAState::CHECKING_CARD_AP : IAState::SWAP);
  co_await engine::NextFrame{};
}

engine::Routine IAController::SWAP() {
  const Board mine(TargetManager::GetIATeam());
  // Moves the picked hero to the first slot of its own slot's list that `fits` and whose hero
  // lives and is free to move.
  const auto move = [&mine](std::vector<engine::Handle<HeroModel>>& list, auto fits) {
    // The hero is fetched before the list is cleared because PickOne returns a reference into that
    // list.
    HeroModel* hero = PickOne(list).Get();
    list.clear();
    const Slot* slot = hero ? mine.SlotAt(hero->SlotID()) : nullptr;
    if (!slot) return;
    for (int id : slot->possibleSwipeID) {
      HeroModel* other = mine.At(id);
      if (!fits(*hero, id) || !Lives(other) || !other->CanSwap() || !Lives(hero)) continue;
      Swap(*hero, *other);
      return;
    }
  };
  // Burning heroes go first and one hero at most moves per visit. The retreat list is left
  // untouched meanwhile and is used on a later visit.
  if (!heroToSwap.empty()) {
    move(heroToSwap, [](const HeroModel&, int) { return true; });
  } else if (!heroToRetreat.empty()) {
    // A retreat only goes straight back: from slot 1 the only fitting slot is 1 + 3 = 4. If that
    // slot is not among the allowed swipes, or its hero is dead or cannot swap, the hero stays
    // where it is.
    move(heroToRetreat, [](const HeroModel& hero, int id) { return id == hero.SlotID() + kFrontRowSize; });
  } else {
    SetState(IAState::CHECKING_CARD_AP);
    co_await engine::NextFrame{};
    co_return;
  }
  SetState(IAState::CHECKING_CARD_AP);
}
