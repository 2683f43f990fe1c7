// The catalogue of definitions over the "Heroes" and "Cards" templates, and the models' lookups
// through it.

#include "data/definitions.h"
#include "data/models/caravan_data.h"
#include "tests/battle/definitions_fixture.h"

namespace battletest {
namespace {

namespace dm = Game::Backend::DataModels;

// Registers "Cards/Card{name}" with a definition of `id` (or none when id is 0).
void RegisterCard(const std::string& name, int id) {
  // The id is captured by value, so the builder can still use it after this helper has returned.
  // The number in the name and the id are passed separately, which lets a test give two names one
  // id or give a name no definition at all.
  engine::Resources::Register("Cards/" + name, [id](engine::GameObject& root) {
    if (id) root.AddComponent<CardModel>().cardID = id;
  });
}

void RegisterHero(const std::string& name, int id) {
  engine::Resources::Register("Heroes/" + name, [id](engine::GameObject& root) {
    if (id) root.AddComponent<HeroStats>().heroID = id;
  });
}

using CatalogueTest = DefinitionsTest;

TEST_F(CatalogueTest, TemplatesAreTakenByNameLengthThenName) {
  // Card10 is registered before Card2, and plain text order would also put it there. Comparing
  // lengths first moves the longer name behind the three short ones, which gives 1, 2, 3, 10.
  RegisterCard("Card1", 1);
  RegisterCard("Card10", 10);
  RegisterCard("Card2", 2);
  RegisterCard("Card3", 3);
  std::vector<int> order;
  for (const auto& [id, card] : CachedResources::GetCachedCards()) order.push_back(id);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 10}));
}

TEST_F(CatalogueTest, TheFirstOfTwoTemplatesWithOneIdStays) {
  RegisterCard("Card1", 1);
  RegisterCard("Card2", 1);
  // Text order alone would put Hero12 before Hero4, so this pair shows that the shorter name wins.
  // The two cards have names of equal length, and there the text decides.
  RegisterHero("Hero4", 4);
  RegisterHero("Hero12", 4);
  ASSERT_EQ(CachedResources::GetCachedCards().size(), 1u);
  EXPECT_EQ(CachedResources::GetCachedCards().Find(1)->gameObject().name(), "Card1");
  ASSERT_EQ(CachedResources::GetCachedHeroes().size(), 1u);
  EXPECT_EQ(CachedResources::GetCachedHeroes().Find(4)->gameObject().name(), "Hero4");
  EXPECT_TRUE(HasError("Heroes/Hero12 repeats the hero id 4"));
}

TEST_F(CatalogueTest, ATemplateWithoutItsDefinitionIsLoggedAndLeftOut) {
  // The template without a definition comes second among the heroes and first among the cards, so
  // leaving one out must stop neither the entries before it nor those after it.
  RegisterHero("Hero1", 1);
  RegisterHero("Hero2", 0);
  RegisterCard("Card1", 0);
  RegisterCard("Card2", 2);
  EXPECT_EQ(CachedResources::GetCachedHeroes().size(), 1u);
  EXPECT_EQ(CachedResources::GetCachedCards().size(), 1u);
  EXPECT_TRUE(HasError("Heroes/Hero2 has no hero definition; it is left out of the catalogue"));
  EXPECT_TRUE(HasError("Cards/Card1 has no card definition; it is left out of the catalogue"));
  // The digit in the name Hero2 gives no id: without a definition the lookup answers null, while
  // card 2 is found although Card1 was left out.
  EXPECT_EQ(FindHeroStats(2), nullptr);
  EXPECT_NE(FindCardModel(2), nullptr);
}

TEST_F(CatalogueTest, AnEmptyFolderIsLookedAtAgainOnTheNextCall) {
  // This call must not settle the empty result, or the hero registered next would stay invisible.
  EXPECT_TRUE(CachedResources::GetCachedHeroes().empty());
  RegisterHero("Hero1", 1);
  EXPECT_EQ(CachedResources::GetCachedHeroes().size(), 1u);
  // Once filled, the map is kept: a template registered later is not added.
  RegisterHero("Hero2", 2);
  EXPECT_EQ(CachedResources::GetCachedHeroes().size(), 1u);
}

// Builds the backend's answer with three active slots in the order of the arguments. The outer key
// must match the name the tests pass to FromBackendData. The third slot is the chest.
backend::Document Caravan(int a, int b, int c) {
  auto slot = [](int id) { return backend::Json{{"heroID", id}, {"isActive", true}}; };
  backend::Json caravan = {{"refreshedTime", "2024-03-09T10:00:00Z"},
                           {"videoWatchedAt", "2024-03-08T10:00:00Z"},
                           {"canUseVideo", true},
                           {"slots", backend::Json::array({slot(a), slot(b), slot(c)})}};
  return backend::Document(backend::Json{{"caravan", caravan}});
}

TEST_F(CatalogueTest, TheInstalledCatalogueServesTheModelsAndTheChestNeverBreaksTheLoad) {
  InstallDefinitions(ContentFolder());
  dm::CaravanData caravan;
  ASSERT_TRUE(caravan.FromBackendData("caravan", Caravan(7, 18, 999)));
  EXPECT_EQ(caravan.caravanSlots()[1].HeroStats().Get(), FindHeroStats(18));
  // Only the middle id differs from the load above, so the refusal comes from the unknown hero
  // 4242 and not from the chest's 999.
  EXPECT_FALSE(caravan.FromBackendData("caravan", Caravan(7, 4242, 999)));
  EXPECT_TRUE(HasError("which has no definition"));

  auto& lookup = dm::DefinitionLookup::Get();
  EXPECT_EQ(lookup.cardRarity(13), static_cast<int>(FindCardModel(13)->rarity));
  EXPECT_FALSE(lookup.cardRarity(4242).has_value());
  EXPECT_TRUE(lookup.setCardLevel(13, 7));
  // The level is written into the shared template, so a later lookup of card 13 sees 7 as well.
  EXPECT_EQ(FindCardModel(13)->level, 7);
  EXPECT_FALSE(lookup.setCardLevel(4242, 7));
}

TEST_F(CatalogueTest, AChestIsLoadedEvenWhenTheCatalogueHasNoChestTemplate) {
  // Hero 7 is the only definition here, so 999 cannot be resolved. The load must still succeed and
  // the slot must keep its id.
  Write("heroes/hero_7.json", HeroFile(7));
  RegisterDefinitionTemplates(fixtures_.path());
  CachedResources::InstallLookup();
  dm::CaravanData caravan;
  EXPECT_TRUE(caravan.FromBackendData("caravan", Caravan(7, 7, 999)));
  EXPECT_EQ(caravan.caravanSlots()[2].HeroID(), 999);
}

}  // namespace
}  // namespace battletest
