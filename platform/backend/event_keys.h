#pragma once
// The names backend events travel under: event keys, attribute names and the parts of replies,
// shared by the game's senders and the service's handlers so the two cannot drift apart. Every
// text is part of the wire format and stays byte for byte as it is, misspellings included
// ("adress"); names no code sends yet are here too, so the code that comes to send them uses
// these.

#include <array>
#include <string_view>

namespace backend::events {

// Event keys, in upper snake case. A key the service does not know is a malformed request; a
// known key without a handler yet is answered "notAvailable".
inline constexpr std::string_view kRequestPlayerData = "REQUEST_PLAYER_DATA";
inline constexpr std::string_view kNewPlayerCreate = "NEW_PLAYER_CREATE";
inline constexpr std::string_view kGiveCurrency = "GIVE_CURRENCY";    // durable
inline constexpr std::string_view kDebitCurrency = "DEBIT_CURRENCY";  // durable
inline constexpr std::string_view kImproveCards = "IMPROVE_CARDS";
inline constexpr std::string_view kChangeTeam = "CHANGE_TEAM";
inline constexpr std::string_view kSendEventResult = "SEND_EVENT_RESULT";
inline constexpr std::string_view kStorePurchase = "STORE_PURCHASE";
inline constexpr std::string_view kRequestHeroStats = "REQUEST_HERO_STATS";
inline constexpr std::string_view kRequestCardStats = "REQUEST_CARD_STATS";
inline constexpr std::string_view kSendBattleResult = "SEND_BATTLE_RESULT";
inline constexpr std::string_view kCollectBattleReward = "COLLECT_BATTLE_REWARD";
inline constexpr std::string_view kCollectEventReward = "COLLECT_EVENT_REWARD";
inline constexpr std::string_view kRushEvent = "RUSH_EVENT";
inline constexpr std::string_view kSearchPlayer = "SEARCH_PLAYER";
inline constexpr std::string_view kPurchaseCards = "PURCHASE_CARDS";
inline constexpr std::string_view kPurchaseStarterPack = "PURCHASE_STARTERPACK";
inline constexpr std::string_view kCollectQuest = "COLLECT_QUEST";
inline constexpr std::string_view kCompleteTutorialMission = "COMPLETE_TUTORIAL_MISSION";
inline constexpr std::string_view kResetAccount = "RESET_ACCOUNT";
inline constexpr std::string_view kSetDeckName = "SET_DECK_NAME";
inline constexpr std::string_view kUpdateSelectedDeck = "UPDATE_SELECTED_DECK";
inline constexpr std::string_view kUpdateDeckIndexes = "UPDATE_DECK_INDEXES";
inline constexpr std::string_view kUnlockForge = "UNLOCK_FORGE";
inline constexpr std::string_view kPurchaseForgeBooster = "PURCHASE_FORGE_BOOSTER";
inline constexpr std::string_view kCollectForgeBooster = "COLLECT_FORGE_BOOSTER";
inline constexpr std::string_view kRushForge = "RUSH_FORGE";
inline constexpr std::string_view kPurchaseCaravanSlot = "PURCHASE_CARAVAN_SLOT";
inline constexpr std::string_view kRushCaravan = "RUSH_CARAVAN";
inline constexpr std::string_view kAddHero = "ADD_HERO";
inline constexpr std::string_view kImproveHero = "IMPROVE_HERO";
inline constexpr std::string_view kFinishTutorial = "FINISH_TUTORIAL";
// The settings panel's recovery id: issued anew on every request, never kept by the game.
inline constexpr std::string_view kRequestRecoveryId = "REQUEST_RECOVERY_ID";

// Every event key; the service knows exactly these.
inline constexpr std::array<std::string_view, 33> kAllKeys = {
    kRequestPlayerData, kNewPlayerCreate, kGiveCurrency, kDebitCurrency, kImproveCards, kChangeTeam,
    kSendEventResult, kStorePurchase, kRequestHeroStats, kRequestCardStats, kSendBattleResult,
    kCollectBattleReward, kCollectEventReward, kRushEvent, kSearchPlayer, kPurchaseCards, kPurchaseStarterPack,
    kCollectQuest, kCompleteTutorialMission, kResetAccount, kSetDeckName, kUpdateSelectedDeck, kUpdateDeckIndexes,
    kUnlockForge, kPurchaseForgeBooster, kCollectForgeBooster, kRushForge, kPurchaseCaravanSlot, kRushCaravan,
    kAddHero, kImproveHero, kFinishTutorial, kRequestRecoveryId};

// Attribute names of the events' requests. The same name may serve several events ("cardId" for
// both the card improvement and the starter pack); "cardID" and "heroID" with capital IDs are the
// definition refreshes' own, distinct from "cardId" and "heroId".
namespace attribute {
inline constexpr std::string_view kAdress = "adress";  // sic: the section to refresh, or "all"
inline constexpr std::string_view kDeviceId = "deviceId";
// The currency amounts of the credit and the debit, one per request.
inline constexpr std::string_view kGold = "gold";
inline constexpr std::string_view kDiamond = "diamond";
inline constexpr std::string_view kHeroExp = "heroExp";
inline constexpr std::string_view kCardId = "cardId";
inline constexpr std::string_view kSelected = "selected";
inline constexpr std::string_view kFaction = "faction";
inline constexpr std::string_view kScore = "score";
inline constexpr std::string_view kIsDuplicating = "isDuplicating";
inline constexpr std::string_view kPrice = "price";
inline constexpr std::string_view kCardsAverageLevel = "cardsAverageLevel";
inline constexpr std::string_view kHeroesAverageLevel = "heroesAverageLevel";
inline constexpr std::string_view kPlayerRank = "playerRank";
inline constexpr std::string_view kItemShortCode = "itemShortCode";
inline constexpr std::string_view kCurrentScreen = "currentScreen";
inline constexpr std::string_view kAgeRange = "ageRange";
inline constexpr std::string_view kHeroID = "heroID";
inline constexpr std::string_view kCardID = "cardID";
inline constexpr std::string_view kPlayer1 = "player_1";
inline constexpr std::string_view kResult = "result";
inline constexpr std::string_view kPlayer2 = "player_2";
inline constexpr std::string_view kUsedCards = "usedCards";
inline constexpr std::string_view kUserId = "userId";
inline constexpr std::string_view kSlotIndex = "slotIndex";
inline constexpr std::string_view kQuantity = "quantity";
inline constexpr std::string_view kHeroId = "heroId";
inline constexpr std::string_view kQuestCode = "questCode";
inline constexpr std::string_view kIsDaily = "isDaily";
inline constexpr std::string_view kDeckIndex = "deckIndex";
inline constexpr std::string_view kName = "name";
inline constexpr std::string_view kNewCards = "newCards";
inline constexpr std::string_view kForgeIndex = "forgeIndex";
inline constexpr std::string_view kBoosterType = "boosterType";
inline constexpr std::string_view kVideo = "video";
}  // namespace attribute

// Fixed attribute values that are not free texts.
namespace value {
inline constexpr std::string_view kAllSections = "all";  // "adress" for the full load
inline constexpr std::string_view kVictory = "victory";  // "result" of a battle
inline constexpr std::string_view kDefeat = "defeat";
inline constexpr std::string_view kDraw = "draw";  // recorded without changing stars, wins or losses
inline constexpr std::string_view kComputerPlayer = "IA Player";  // "player_2" of a battle against the computer
inline constexpr std::string_view kNoAgeRange = "0";  // "ageRange" when none is known
}  // namespace value

// The sections of the player's document: a section is refreshed by its name, and replies carry
// each under its name.
namespace section {
inline constexpr std::string_view kBalance = "balance";
inline constexpr std::string_view kGeneral = "general";
inline constexpr std::string_view kRanking = "ranking";
inline constexpr std::string_view kDeck = "deck";
inline constexpr std::string_view kHeroes = "heroes";
inline constexpr std::string_view kBlacksmith = "blacksmith";
inline constexpr std::string_view kCaravan = "caravan";
inline constexpr std::string_view kStore = "store";
inline constexpr std::string_view kSpecialEvent = "specialEvent";
inline constexpr std::array<std::string_view, 9> kAll = {kBalance, kGeneral, kRanking, kDeck, kHeroes,
                                                         kBlacksmith, kCaravan, kStore, kSpecialEvent};
}  // namespace section

// Other entries of the replies' script data.
namespace reply {
// The full load and the new player nest their sections in it; a one-section refresh answers
// the section itself as it.
inline constexpr std::string_view kData = "data";
inline constexpr std::string_view kHeroStats = "heroStats";  // a hero's definition
inline constexpr std::string_view kCardModel = "cardModel";  // a card's definition
inline constexpr std::string_view kDeviceId = "deviceId";    // the recovery's answer: the id to log in with
// The recovery id the settings panel shows: a secret, never logged, stored or written to a reply's text.
inline constexpr std::string_view kRecoveryId = "recoveryId";
// The balance's fourth amount; replies carry the other three under the currency attributes' names.
inline constexpr std::string_view kPlayerExp = "playerExp";
inline constexpr std::string_view kCards = "cards";  // the cards a forge booster gave
inline constexpr std::string_view kResult = "result";  // what a caravan slot held: "chest" or "hero"
}  // namespace reply

// The short codes of the properties and property sets the game reads (built-in requests, not
// events, but named by the same shared texts).
namespace property {
inline constexpr std::string_view kGeneralMetadata = "GENERAL_METADATA";  // the balance tables
inline constexpr std::string_view kLocalization = "LOCALIZATION";
}  // namespace property
namespace property_set {
inline constexpr std::string_view kHpMpUi = "HP_MP_UI";
inline constexpr std::string_view kEventType = "EVENT_TYPE";
}  // namespace property_set

}  // namespace backend::events
