#pragma once
// A card's definition: the component on each "Cards/Card{id}" template. It says what the card
// is (id, picture, target rules, cost, rarity, description rows, visual effects); the card's
// chain of actions is kept beside it as data (CardActions) for the battle to build from. A card
// dealt in battle is a copy of its template and the live model of that card.

#include <optional>
#include <string>
#include <vector>

#include "battle/definitions/enums.h"
#include "data/catalogue/definitions.h"
#include "platform/backend/document.h"
#include "platform/backend/request.h"
#include "platform/engine/asset_ref.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

class CardViewController;

// An event that a copy does not inherit: the subscribers of a template are not the copy's.
template <class... A>
class OwnEvent : public engine::Event<A...> {
 public:
  OwnEvent() = default;
  OwnEvent(const OwnEvent&) : engine::Event<A...>() {}
  OwnEvent& operator=(const OwnEvent&) { return *this; }
};

// One description row of a card: an effect kind with a base value and how it grows by level.
class CardEffectData {
 public:
  CardEffects _cardEffect = CardEffects::None;
  int _effectValue = 0;
  float _levelMultiplier = 0.f;
  float _levelAddition = 0.f;
  std::string _conditionText;
  int _rankAddition = 0;

  CardEffects CardEffect() const { return _cardEffect; }
  int EffectValue() const { return _effectValue; }
  float LevelMultiplier() const { return _levelMultiplier; }
  float LevelAddition() const { return _levelAddition; }
  const std::string& ConditionText() const { return _conditionText; }
  int RankAddition() const { return _rankAddition; }
  // floor((levelMultiplier x L + 1) x effectValue) + levelAddition x L, in single precision.
  float ValueAtLevel(int level) const;
};

class CardModel : public CardDefinition {
 public:
  CardModel() = default;
  CardModel(const CardModel& other) = default;

  OwnEvent<CardModel*, CardViewController*> OnClicked;
  OwnEvent<int, int> OnCardUsed;  // card id, hand slot
  OwnEvent<> OnApCostChanged;
  OwnEvent<> onDataLoaded;

  int level = 0;
  int cardID = 0;
  std::string spriteName;
  engine::Handle<engine::GameObject> cardVisual;
  int m_apCost = 0;
  CardType cardType = CardType::INSTANT;
  TeamType teamTarget = TeamType::ENEMY;
  TargetType targetType = TargetType::FRONT;
  CardAttackType attackType = CardAttackType::MELEE;
  Rarity rarity = Rarity::Common;
  bool negativeHighlight = false;
  bool PersistentEffect = false;
  bool isBlocked = false;
  std::vector<engine::AssetRef<engine::GameObject>> visualEffects;
  int defaultApCost = 0;
  // The grid slots (Slot components) the card may be dropped on, found when a drag starts.
  std::vector<engine::Handle<engine::Component>> possibleTargets;
  bool isHuman = true;
  int m_slotIndex = 0;
  std::vector<CardEffectData> cardEffectDatas;
  CardTargets cardTarget = CardTargets::None;
  AttackType targetAttackType = AttackType::DAMAGE;

  // Localised texts: "card{id}_name" and "card{id}_desc".
  std::string cardName() const;
  std::string cardDescription() const;

  int CardID() const { return cardID; }
  const std::string& SpriteName() const { return spriteName; }
  engine::GameObject* CardVisual() const { return cardVisual.Get(); }
  int SlotIndex() const { return m_slotIndex; }
  void SetSlotIndex(int index) { m_slotIndex = index; }

  int apCost() const { return m_apCost; }
  // Stores the cost within 0 to 10, logs the change and raises OnApCostChanged.
  void SetApCost(int value);

  // A copy entering the scene compares its cost against the one it was created with.
  void Awake() override;

  int CardId() const override { return cardID; }
  int RarityValue() const override { return static_cast<int>(rarity); }
  void SetLevel(int value) override { level = value; }
  // Sends "REQUEST_CARD_STATS" with "cardID"; the reply is applied by OnRefreshReply.
  void Refresh() override;
  // An error reply logs "Card ID {id} not found in metadata collection" and changes nothing.
  // Otherwise "cardModel" is applied key by key in the reply's order; the first missing or
  // unfit key stops it (what was taken stays, level stays, onDataLoaded is not raised).
  bool OnRefreshReply(const backend::Reply& reply);
  // Applies a "cardModel" document by the same rule, without touching level or raising events.
  // `resolveEffects` off only checks the effect names (their templates may not exist yet).
  bool ApplyModel(const backend::Document& model, std::string* why, bool resolveEffects = true);

  // The definition as one line of JSON (an editor aid).
  std::string Log() const;
};

// The card's chain of actions as the content describes it: the action handler's settings and
// one entry per action, in chain order. The battle's action engine builds its actions from it.
class CardActions : public engine::Component {
 public:
  backend::Json actionHandler = backend::Json::object();
  std::vector<backend::Json> actions;
  // Set only on the faction skill cards: the faction whose skill the card is.
  std::optional<Faction> factionSkill;
};

// The catalogue's card definition of an id, or null.
CardModel* FindCardModel(int cardId);
