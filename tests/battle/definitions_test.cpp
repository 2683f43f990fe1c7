// The hero and card templates built from content files, and the definitions' own rules.

#include <set>

#include "battle/definitions/enum_to_sprite.h"
#include "platform/ui/localization.h"
#include "tests/battle/definitions_fixture.h"

namespace battletest {
namespace {

TEST_F(DefinitionsTest, EveryShippedHeroAndCardLoadsWithValidFields) {
  const auto report = RegisterDefinitionTemplates(ContentFolder());
  EXPECT_TRUE(report.skipped.empty()) << report.skipped.front();
  const auto& heroes = CachedResources::GetCachedHeroes();
  const auto& cards = CachedResources::GetCachedCards();
  ASSERT_EQ(heroes.size(), report.heroes.size());
  ASSERT_EQ(cards.size(), report.cards.size());
  // The tutorial and the starter pack name these two; the caravan looks the chest up.
  ASSERT_NE(FindHeroStats(18), nullptr);
  ASSERT_NE(FindCardModel(13), nullptr);
  ASSERT_NE(FindHeroStats(999), nullptr);

  std::set<Faction> factions;
  std::set<Rarity> rarities;
  for (const auto& [id, definition] : heroes) {
    auto* h = dynamic_cast<HeroStats*>(definition.Get());
    ASSERT_NE(h, nullptr) << id;
    EXPECT_EQ(h->heroID, id);
    EXPECT_EQ(h->gameObject().name(), "Hero" + std::to_string(id));
    EXPECT_NE(h->gameObject().GetComponent<HeroTemplateData>(), nullptr) << id;
    EXPECT_GT(h->HP, 0) << id;
    EXPECT_GE(h->attackDelay, 0.f) << id;
    EXPECT_FALSE(EnumName(h->faction).empty()) << id;
    EXPECT_FALSE(EnumName(h->rarity).empty()) << id;
    if (id == 999) continue;
    factions.insert(h->faction);
    rarities.insert(h->rarity);
  }
  EXPECT_EQ(factions.size(), 6u);
  EXPECT_EQ(rarities.size(), 4u);

  // Card ids run from 1 without gaps, in catalogue order.
  int expected = 1;
  std::set<CardType> types;
  for (const auto& [id, definition] : cards) {
    auto* c = dynamic_cast<CardModel*>(definition.Get());
    ASSERT_NE(c, nullptr) << id;
    EXPECT_EQ(id, expected++);
    EXPECT_EQ(c->cardID, id);
    EXPECT_GE(c->apCost(), 0) << id;
    EXPECT_LE(c->apCost(), 10) << id;
    EXPECT_LE(c->cardEffectDatas.size(), 4u) << id;
    auto* actions = c->gameObject().GetComponent<CardActions>();
    ASSERT_NE(actions, nullptr) << id;
    EXPECT_FALSE(actions->actions.empty()) << id;
    types.insert(c->cardType);
  }
  EXPECT_EQ(types.size(), 2u);
}

TEST_F(DefinitionsTest, AFixtureHeroAndCardCarryTheirFileValues) {
  Write("heroes/hero_3.json", HeroFile(3));
  Write("cards/card_2.json", CardFile(2, 4));
  const auto report = RegisterDefinitionTemplates(fixtures_.path());
  EXPECT_EQ(report.heroes, std::vector<int>{3});
  EXPECT_EQ(report.cards, std::vector<int>{2});
  auto* hero = engine::Resources::Load<HeroStats>("Heroes/Hero3");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->HP, 1000);
  EXPECT_EQ(hero->faction, Faction::RED);
  EXPECT_EQ(hero->rarity, Rarity::Rare);
  ASSERT_EQ(hero->resistences.size(), 1u);
  EXPECT_EQ(hero->resistences[0].attackModifier, Modifier::FIRE);
  EXPECT_EQ(hero->resistences[0].Log(), R"({"attackModifier":"FIRE","reduction":0.5})");
  auto* card = engine::Resources::Load<CardModel>("Cards/Card2");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->apCost(), 4);
  EXPECT_EQ(card->cardType, CardType::TARGETABLE);
  EXPECT_EQ(card->targetType, TargetType::FRONTROW);
  EXPECT_TRUE(card->negativeHighlight);
  EXPECT_EQ(card->cardTarget, CardTargets::FrontRow);
  ASSERT_EQ(card->cardEffectDatas.size(), 1u);
  // No effect template "Effects/fx_slash" exists here: the effect is left out, with a warning.
  EXPECT_TRUE(card->visualEffects.empty());
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "no effect template Effects/fx_slash"));
  EXPECT_EQ(card->gameObject().GetComponent<CardActions>()->actions.size(), 1u);
}

struct BadFile {
  const char* name;
  const char* file;
  std::string text;
  const char* why;
};
// Test listings show the case's name, not the struct's bytes.
void PrintTo(const BadFile& f, std::ostream* os) { *os << f.name; }

class MalformedFileTest : public DefinitionsTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(MalformedFileTest, IsLoggedAndSkippedWhileTheOthersLoad) {
  Write("heroes/hero_1.json", HeroFile(1));
  Write("cards/card_1.json", CardFile(1));
  Write(GetParam().file, GetParam().text);
  const auto report = RegisterDefinitionTemplates(fixtures_.path());
  ASSERT_EQ(report.skipped.size(), 1u);
  EXPECT_TRUE(HasError(GetParam().why)) << report.skipped[0];
  EXPECT_TRUE(HasError(GetParam().file));
  EXPECT_EQ(report.heroes, std::vector<int>{1});
  EXPECT_EQ(report.cards, std::vector<int>{1});
  EXPECT_EQ(CachedResources::GetCachedHeroes().size(), 1u);
  EXPECT_EQ(CachedResources::GetCachedCards().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MalformedFileTest,
    ::testing::Values(
        BadFile{"NotJson", "heroes/hero_2.json", "{\"heroID\": 2, ", "it is not a JSON object"},
        BadFile{"IdMismatch", "heroes/hero_2.json", HeroFile(5), "does not match its file name"},
        BadFile{"MissingStat", "heroes/hero_2.json", R"({"heroID": 2, "stats": {"HP": 5}})", "\"armor\" is missing"},
        BadFile{"UnknownFaction", "heroes/hero_2.json", HeroFile(2, R"(, "faction": "ORANGE")"), "\"faction\""},
        BadFile{"CardWithoutModel", "cards/card_2.json", R"({"cardID": 2})", "no \"model\" object"},
        BadFile{"LowerCaseMember", "cards/card_2.json",
                R"({"cardID": 2, "model": )" + CardModelJson(3, "common") + "}", "\"rarity\""},
        BadFile{"BadRow", "cards/card_2.json",
                R"({"cardID": 2, "model": )" + CardModelJson() +
                    R"(, "description": {"cardTarget": "All", "targetAttackType": "HEAL", "cardEffectDatas": [{}]}})",
                "description row 0 is malformed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DefinitionsTest, TheCostStaysWithinZeroAndTenAndACopyKeepsItsOwn) {
  auto& go = engine::GameObject::Create("Card1");
  auto& card = go.AddComponent<CardModel>();
  int raised = 0;
  card.OnApCostChanged.Add([&] { ++raised; });
  card.SetApCost(-3);
  EXPECT_EQ(card.apCost(), 0);
  card.SetApCost(12);
  EXPECT_EQ(card.apCost(), 10);
  EXPECT_EQ(raised, 2);
  EXPECT_TRUE(log_.Has(engine::LogLevel::Info, "Changing AP Cost to: 12 12"));

  card.SetApCost(4);
  auto& copy = engine::Object::Instantiate(card);
  EXPECT_EQ(copy.defaultApCost, 4);
  copy.SetApCost(2);
  EXPECT_EQ(card.apCost(), 4);
  // The template's subscribers are not the copy's.
  EXPECT_EQ(raised, 3);
}

TEST_F(DefinitionsTest, ARowGrowsByItsLevel) {
  CardEffectData row;
  row._effectValue = 10;
  row._levelMultiplier = 0.25f;
  row._levelAddition = 0.5f;
  EXPECT_FLOAT_EQ(row.ValueAtLevel(0), 10.f);
  EXPECT_FLOAT_EQ(row.ValueAtLevel(4), 22.f);
}

TEST_F(DefinitionsTest, TextsAreLookedUpByTheIdsKeys) {
  ASSERT_TRUE(ui::Localization::LoadCSV("KEY,English\ncard12_name,Flame\ncard12_desc,Burns\nchar12_name,Ana\n"
                                        "char12_desc,Story\nchar12_desc2,Skill\n"));
  auto& go = engine::GameObject::Create("X");
  auto& card = go.AddComponent<CardModel>();
  card.cardID = 12;
  auto& hero = go.AddComponent<HeroStats>();
  hero.heroID = 12;
  EXPECT_EQ(card.cardName(), "Flame");
  EXPECT_EQ(card.cardDescription(), "Burns");
  EXPECT_EQ(hero.heroName(), "Ana");
  EXPECT_EQ(hero.description(), "Story");
  EXPECT_EQ(hero.skill(), "Skill");
}

TEST_F(DefinitionsTest, ASkeletonIsShownForItsSideOnly) {
  auto& root = engine::GameObject::Create("Hero1");
  auto& hero = root.AddComponent<HeroStats>();
  EXPECT_EQ(hero.GetCharacterSkeleton(true), nullptr);
  auto& opposing = engine::GameObject::Create("opponent", &root).AddComponent<engine::SkeletonAnimation>();
  auto& own = engine::GameObject::Create("own", &root).AddComponent<engine::SkeletonAnimation>();
  hero._sideSkeletons = {&opposing, &own};
  EXPECT_EQ(hero.GetCharacterSkeleton(true), &own);
  EXPECT_TRUE(own.gameObject().activeSelf());
  EXPECT_FALSE(opposing.gameObject().activeSelf());
}

TEST_F(DefinitionsTest, SpriteNamesOutsideTheirEnumerationAreLoggedAndEmpty) {
  EXPECT_EQ(EnumToSprite::RaritySpriteName(Rarity::UltraRare), "ultra");
  EXPECT_EQ(EnumToSprite::FactionSpriteName(Faction::NEUTRAL), "Neutro");
  EXPECT_EQ(EnumToSprite::HeroAttackTypeSpriteName(HeroAttackType::ONLY_RANGED), "arrow");
  EXPECT_EQ(EnumToSprite::CardAttackTypeSpriteName(CardAttackType::SPECIAL), "staff");
  EXPECT_EQ(EnumToSprite::FactionSpriteName(static_cast<Faction>(6)), "");
  EXPECT_TRUE(HasError("There's something wrong! Faction not found!"));
  EXPECT_EQ(EnumToSprite::RaritySpriteName(static_cast<Rarity>(-1)), "");
  EXPECT_TRUE(HasError("There's something wrong! Rarity not found!"));
  EXPECT_EQ(EnumToSprite::CardAttackTypeSpriteName(CardAttackType::NONE), "");
  EXPECT_EQ(EnumToSprite::HeroAttackTypeSpriteName(HeroAttackType::NONE), "");
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 4);
}

}  // namespace
}  // namespace battletest
