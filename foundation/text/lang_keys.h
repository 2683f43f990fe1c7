/*
 * One list of names, ZUNT_LANG_KEYS, produces everything else here: it is expanded once for the
 * enumeration and once for the count, and the source file expands it again for the name array. The
 * three therefore agree in order and length without being kept in step by hand. A new text needs
 * one new X(...) line, and its place in the list decides its value. ToString and LangKeysFromName
 * are the two directions between value and name.
 */
#pragma once
// Keys of the texts the game puts on screen by itself. A member's name, exactly as spelled, is the
// key of its text in the localisation table; the values are stable and passed around by value.

#include <optional>
#include <string_view>

// clang-format off
#define ZUNT_LANG_KEYS(X) \
  X(Yes) \
  X(No) \
  X(Ok) \
  X(Or) \
  X(ConfirmPayment) \
  X(CompleteDeck) \
  X(NoDiamond) \
  X(NoGold) \
  X(CompleteTeam) \
  X(QuestionSaveTeam) \
  X(Melee) \
  X(Ranged) \
  X(Special) \
  X(ForgeCards) \
  X(UpgradeCards) \
  X(Forging) \
  X(FinishNow) \
  X(Cards) \
  X(Free) \
  X(Booster1Desc) \
  X(ContainsAtLeast) \
  X(Common) \
  X(Rare) \
  X(UltraRare) \
  X(Legendary) \
  X(Style) \
  X(HP) \
  X(Armor) \
  X(Resistence) \
  X(Hit) \
  X(Heal) \
  X(PURE) \
  X(PIERCING) \
  X(SPECTRAL) \
  X(SPELL) \
  X(FIRE) \
  X(POISON) \
  X(Weakness) \
  X(Immune) \
  X(Block) \
  X(Speed) \
  X(Critical) \
  X(Skill) \
  X(Description) \
  X(Hire) \
  X(SelectCardReplace) \
  X(Exit) \
  X(Caravan) \
  X(Blacksmith) \
  X(Tavern) \
  X(Arena) \
  X(Barracks) \
  X(ComingSoon) \
  X(Rewards) \
  X(EditTeam) \
  X(EditDeck) \
  X(Fight) \
  X(Max) \
  X(ConfirmExit) \
  X(Chance) \
  X(Reduction) \
  X(CardsPack) \
  X(CollectNow) \
  X(Forge) \
  X(Time) \
  X(Next) \
  X(Idle) \
  X(LoginFacebook) \
  X(LoginGuest) \
  X(ChooseName) \
  X(TapChangeName) \
  X(TapUnlockCards) \
  X(Settings) \
  X(Sound) \
  X(Music) \
  X(On) \
  X(Off) \
  X(BatterySave) \
  X(Notifications) \
  X(Language) \
  X(Ranking) \
  X(Gold) \
  X(Diamonds) \
  X(WatchVideoPopup) \
  X(Watch) \
  X(VideoNotReady) \
  X(VideoCongratulations) \
  X(VideoInterrupted) \
  X(VideoCaravan) \
  X(TapStart) \
  X(Unlock) \
  X(AtRank) \
  X(ForgeUnlockCongratulations) \
  X(Shadows) \
  X(Credits) \
  X(NoConnection) \
  X(Retry) \
  X(NotAuthenticated) \
  X(Connecting) \
  X(YourNickname) \
  X(PleaseChooseNick) \
  X(None) \
  X(NoPromotions) \
  X(NotificationMsg) \
  X(Connected) \
  X(Disconnected) \
  X(ChangeName) \
  X(SlowConnection) \
  X(New) \
  X(Shop) \
  X(Promo) \
  X(CountryLanguage) \
  X(TutorialPart_A1) \
  X(TutorialPart_A2) \
  X(TutorialPart_A3) \
  X(TutorialPart_B1) \
  X(TutorialPart_B2) \
  X(TutorialPart_B3) \
  X(TutorialPart_C1) \
  X(TutorialPart_C2) \
  X(TutorialPart_D1) \
  X(TutorialPart_D2) \
  X(TutorialPart_D3) \
  X(TutorialPart_E1) \
  X(TutorialPart_F1) \
  X(TutorialPart_F2) \
  X(TutorialPart_F3) \
  X(TutorialPart_G1) \
  X(TutorialPart_G2) \
  X(TutorialPart_G3) \
  X(TutorialPart_G4) \
  X(factionSkill_0) \
  X(factionSkill_1) \
  X(factionSkill_2) \
  X(factionSkill_3) \
  X(factionSkill_4) \
  X(factionSkill_5) \
  X(FactionYellow) \
  X(FactionRed) \
  X(FactionGreen) \
  X(FactionPurple) \
  X(FactionBlue) \
  X(FactionNeutral) \
  X(Faction) \
  X(Normal) \
  X(GameOutdated) \
  X(Update) \
  X(Loading) \
  X(Upgrade) \
  X(Level) \
  X(Quests) \
  X(DailyQuests) \
  X(News) \
  X(Forge1) \
  X(Forge2) \
  X(Forge3) \
  X(Forge4) \
  X(ToForge) \
  X(CardRareGuaranteed) \
  X(CardUltraRareGuaranteed) \
  X(NoNews) \
  X(TooltipHeroMeleeStyle) \
  X(TooltipHeroRangedStyle) \
  X(SomethingWrong) \
  X(ShopCardsRefresh) \
  X(GetDailyReward) \
  X(RecoverIdNotFound) \
  X(ConfirmRecoverAccount) \
  X(Highscore) \
  X(matchmaking_1) \
  X(matchmaking_2) \
  X(matchmaking_3) \
  X(matchmaking_4) \
  X(matchmaking_5) \
  X(matchmaking_6) \
  X(matchmaking_7) \
  X(matchmaking_8) \
  X(NextReward) \
  X(You) \
  X(TutorialPart_H1) \
  X(TutorialPart_H2) \
  X(TutorialPart_H3) \
  X(TutorialPart_H4) \
  X(Events)
// clang-format on

enum class LangKeys : int {
// Members get no explicit number, so a value is the position in the list counted from zero: Yes is
// 0, No is 1, NoGold is 7. Appending at the end leaves the existing values alone. Inserting,
// removing or reordering a line shifts the ones after it, which matters wherever a number was
// stored or sent instead of the name.
#define ZUNT_LANG_KEY_MEMBER(name) name,
  ZUNT_LANG_KEYS(ZUNT_LANG_KEY_MEMBER)
#undef ZUNT_LANG_KEY_MEMBER
};

// Each name adds +1 to the leading 0, so a list of three would read 0 +1 +1 +1 and give 3. The
// count is one more than the last member's value, which makes it the exclusive upper bound for
// loops and range checks over the keys. Being constexpr, it can size the name array at compile
// time.
inline constexpr int kLangKeysCount = 0
#define ZUNT_LANG_KEY_COUNT(name) +1
    ZUNT_LANG_KEYS(ZUNT_LANG_KEY_COUNT)
#undef ZUNT_LANG_KEY_COUNT
    ;

// The member's name ("NoDiamond" for the value 6); empty for a value outside the enumeration.
std::string_view ToString(LangKeys key);
// The member whose name is exactly `name` (case included); none for any other text.
std::optional<LangKeys> LangKeysFromName(std::string_view name);
