#pragma once
// The computer opponent: it runs on the local player's client, creates its own participant over
// the network, earns a point whenever the local meter's whole value changes (up to 12), and plays
// cards from its fixed deck and moves its heroes by a small state machine ticked at random pauses.
// Each state's routine is started by the state's name.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/asset_ref.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

class ActionPointsHandler;
class CardViewController;
class DeckManager;
class GuildPlayer;
class HeroModel;
class IAModel;
class MatchFSM;

enum class IADifficulty { EASY = 0, MEDIUM = 1, HARD = 2 };

enum class IAState {
  CHECKING_NEXT_ACTION = 0,
  CARD_SETUP = 1,
  CHECKING_CARD_AP = 2,
  USING_CARD = 3,
  SWAP = 4,
  CHECKING_HERO_CONDITIONS = 5,
  CHECKING_FRONT_ROW_TARGETS = 6,
  GAME_ENDED = 7,
};

// The state's name, which is also its routine's.
const char* IAStateName(IAState state);
// The difficulty's member name, as the opponents' content files spell it.
const char* IADifficultyName(IADifficulty difficulty);

class IAController : public engine::Component {
 public:
  static constexpr int maxAPValue = 11;
  static constexpr int kMaxLevel = 30;

  IADifficulty difficulty = IADifficulty::EASY;
  engine::Handle<GuildPlayer> guildPlayer;
  engine::Handle<ActionPointsHandler> APHandler;
  engine::Handle<IAModel> iaModel;
  float minDelay = 1.f;
  float maxDelay = 2.f;
  int APValue = 0;
  int randomConfiguration = 0;
  std::vector<engine::Handle<CardViewController>> cards;
  engine::Handle<CardViewController> nextCardToUse;
  int nextCardManaCost = 0;
  std::vector<engine::Handle<HeroModel>> heroToSwap;
  std::vector<engine::Handle<HeroModel>> heroToRetreat;
  bool deckSet = false;
  engine::Handle<DeckManager> deckManager;
  std::vector<std::string> equipmentModifier;  // item names fitted to every hero at the start

  IAState state() const { return m_state; }
  void SetState(IAState state);
  void InternalSetState(IAState state) { SetState(state); }
  float respondeDelay() const;

  struct Levels {
    int hero = 0;
    int card = 0;
  };
  // The levels for the player's hero-team and deck averages: each rounded down, raised by the
  // difficulty's random bonus (none, 1 or 2, 2 or 3), then a hero level below 0 becomes 1, a card
  // level below 0 becomes 0, and either above 30 becomes 30.
  static Levels LevelsFor(IADifficulty difficulty, float heroTeamAverage, float deckAverage);
  // The levels from the local player's averages, onto the model.
  void ComputeLevels();
  void StartIA();
  void EndIA();
  void AddAP();
  void DrawAndInstantiateCards();

  // Starts the routine named like a state (the tick does so for the current state); false for
  // a name that is none.
  bool StartStateRoutine(std::string_view name);

  // ---- the state routines, started by name
  engine::Routine CHECKING_NEXT_ACTION();
  engine::Routine CARD_SETUP();
  engine::Routine CHECKING_CARD_AP();
  engine::Routine USING_CARD();
  engine::Routine SWAP();
  engine::Routine CHECKING_HERO_CONDITIONS();
  engine::Routine CHECKING_FRONT_ROW_TARGETS();
  engine::Routine GAME_ENDED();

  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine Act();
  void PickNextCard();
  // One realignment step of the front-row check at the walk's slot; true when the walk goes on.
  bool RealignFrontRow();

  IAState m_state = IAState::CHECKING_NEXT_ACTION;
  engine::Handle<MatchFSM> m_matchFSM;
  engine::EventId m_apId = 0, m_startId = 0, m_endId = 0;
};
