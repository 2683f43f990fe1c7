// The definitions' refresh from the backend: against the real service answering from the content
// files, and reply by reply for the edge cases.

#include <algorithm>
#include <filesystem>

#include "platform/backend/client.h"
#include "platform/backend/transport.h"
#include "server/backend/service.h"
#include "tests/battle/definitions_fixture.h"

namespace battletest {
namespace {

using backend::Json;

// Builds a successful reply with the parsed text under the given key, where OnRefreshReply looks
// for it. The text must be valid JSON; the malformed replies of these tests are valid JSON with an
// unfit value.
backend::Reply Answer(const char* key, const std::string& json) {
  backend::Reply r;
  r.scriptData = backend::Document(Json{{key, Json::parse(json)}});
  return r;
}

// Carries the error flag and a text but no script data, so a handler has to check the flag before
// it looks for its key.
backend::Reply ErrorReply() {
  backend::Reply r;
  r.hasErrors = true;
  r.text = R"({"error":"refused"})";
  return r;
}

// The attack type is always put in quotes, so a number arrives as the string "1". The extra text
// goes in just before the closing brace and must be empty or begin with a comma. The values differ
// from the template's, such as 3000 against 1000 hit points, so an overwrite shows.
std::string HeroStatsJson(const std::string& attackType, const std::string& extra) {
  return R"({"HP": 3000, "armor": 3, "maxArmor": 4, "bodyHP": 200, "attackType": ")" + attackType +
         R"(", "attackDelay": 1.5, "attackValue": 90, "criticalChance": 12, "criticalMultiplier": 2.0,
     "blockChance": 20.5, "blockReduction": 0.7, "price": 500, "faction": "BLUE", "rarity": "Legendary",
     "untargetableByEquipments": true, "isBlocked": true)" +
         extra + "}";
}

class HeroRefreshTest : public DefinitionsTest {
 protected:
  // The file has to be written before the templates are registered, as registration reads the
  // folder. The result is the template itself and not a copy, so a refresh through it affects
  // copies made later.
  HeroStats* Hero() {
    Write("heroes/hero_3.json", HeroFile(3));
    RegisterDefinitionTemplates(fixtures_.path());
    return FindHeroStats(3);
  }
};

TEST_F(HeroRefreshTest, AReplyOverwritesTheBaseStats) {
  HeroStats* h = Hero();
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(h->OnRefreshReply(Answer("heroStats", HeroStatsJson("RANGED", R"(, "resistences": [])"))));
  EXPECT_EQ(h->HP, 3000);
  EXPECT_EQ(h->armor, 3);
  EXPECT_EQ(h->maxArmor, 4);
  EXPECT_EQ(h->bodyHP, 200);
  EXPECT_EQ(h->attackType, HeroAttackType::RANGED);
  EXPECT_FLOAT_EQ(h->attackDelay, 1.5f);
  EXPECT_EQ(h->attackValue, 90);
  EXPECT_FLOAT_EQ(h->criticalChance, 12.f);
  EXPECT_FLOAT_EQ(h->criticalMultiplier, 2.f);
  EXPECT_FLOAT_EQ(h->blockChance, 20.5f);
  EXPECT_FLOAT_EQ(h->blockReduction, 0.7f);
  EXPECT_EQ(h->price, 500);
  EXPECT_EQ(h->faction, Faction::BLUE);
  EXPECT_EQ(h->rarity, Rarity::Legendary);
  EXPECT_TRUE(h->untargetableByEquipments);
  EXPECT_TRUE(h->isBlocked);
  // An empty list clears the resistances.
  EXPECT_TRUE(h->resistences.empty());
  // A copy made afterwards sees the refreshed values.
  EXPECT_EQ(engine::Object::Instantiate(*h).HP, 3000);
}

// An absent list differs from an empty one: the empty list in the test above clears the
// resistances, while a reply without the key keeps the template's single FIRE entry.
TEST_F(HeroRefreshTest, WithoutResistencesTheTemplatesStay) {
  HeroStats* h = Hero();
  ASSERT_TRUE(h->OnRefreshReply(Answer("heroStats", HeroStatsJson("MELEE", ""))));
  ASSERT_EQ(h->resistences.size(), 1u);
  EXPECT_EQ(h->resistences[0].attackModifier, Modifier::FIRE);
}

// The template starts as MELEE, so RANGED can only come from the "1". The second reply then moves
// it on to SPECIAL by name.
TEST_F(HeroRefreshTest, AMemberNameAndItsNumberGiveTheSameType) {
  HeroStats* h = Hero();
  ASSERT_TRUE(h->OnRefreshReply(Answer("heroStats", HeroStatsJson("1", ""))));
  EXPECT_EQ(h->attackType, HeroAttackType::RANGED);
  ASSERT_TRUE(h->OnRefreshReply(Answer("heroStats", HeroStatsJson("SPECIAL", ""))));
  EXPECT_EQ(h->attackType, HeroAttackType::SPECIAL);
}

// A hero's reply is taken whole or not at all. The broken one also carries 3000 hit points, RANGED
// and BLUE, so finding 1000, MELEE and RED afterwards shows that the good keys before the bad one
// were not applied either.
TEST_F(HeroRefreshTest, AnErrorOrAMalformedReplyChangesNothing) {
  HeroStats* h = Hero();
  EXPECT_FALSE(h->OnRefreshReply(ErrorReply()));
  EXPECT_TRUE(HasError("Hero ID 3 not found in metadata collection"));
  // A reply whose last key is unfit is taken not at all.
  std::string broken = HeroStatsJson("RANGED", "");
  // 17 is the length of the text being replaced, quotes included. The result is still valid JSON,
  // but a string stands where a boolean is expected.
  broken.replace(broken.find(R"("isBlocked": true)"), 17, R"("isBlocked": "yes")");
  EXPECT_FALSE(h->OnRefreshReply(Answer("heroStats", broken)));
  EXPECT_TRUE(HasError("\"isBlocked\" is missing or unfit"));
  EXPECT_EQ(h->HP, 1000);
  EXPECT_EQ(h->attackType, HeroAttackType::MELEE);
  EXPECT_EQ(h->faction, Faction::RED);
}

class CardRefreshTest : public DefinitionsTest {
 protected:
  // The second argument of CardFile is the cost the card starts with, 4, which the tests compare
  // against after a refresh.
  CardModel* Card() {
    Write("cards/card_2.json", CardFile(2, 4));
    RegisterDefinitionTemplates(fixtures_.path());
    return FindCardModel(2);
  }
};

// The level is set to 5 first so that its reset shows: it is taken from the player's own cards and
// not from the reply, and becomes 0 for a card the player does not own.
TEST_F(CardRefreshTest, AReplySetsTheCostThatLaterCopiesTakeAndTheLevel) {
  // The reply names its effect by resource name, so fx_fire must be registered before the refresh
  // for the card to find it.
  engine::Resources::Register("Effects/fx_fire", [](engine::GameObject&) {});
  CardModel* c = Card();
  ASSERT_NE(c, nullptr);
  c->level = 5;
  int loaded = 0;
  c->onDataLoaded.Add([&] { ++loaded; });
  std::string model = CardModelJson(6, "UltraRare");
  model.replace(model.find("fx_slash"), 8, "fx_fire");
  ASSERT_TRUE(c->OnRefreshReply(Answer("cardModel", model)));
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(c->apCost(), 6);
  EXPECT_EQ(c->rarity, Rarity::UltraRare);
  ASSERT_EQ(c->visualEffects.size(), 1u);
  EXPECT_EQ(c->visualEffects[0]->name(), "fx_fire");
  // The player owns no level of the card.
  EXPECT_EQ(c->level, 0);
  auto& copy = engine::Object::Instantiate(*c);
  EXPECT_EQ(copy.apCost(), 6);
  EXPECT_EQ(copy.defaultApCost, 6);
  // Neither the description rows nor the target pattern come from the backend.
  EXPECT_EQ(c->cardTarget, CardTargets::FrontRow);
  EXPECT_EQ(c->cardEffectDatas.size(), 1u);
  // Twelve characters are exactly the opening brace, the cardID key and its value with the comma,
  // so only the start of the logged text is fixed here.
  EXPECT_EQ(c->Log().substr(0, 12), R"({"cardID":2,)");
}

// Unlike a hero's, a card's reply is applied key by key. After a false result the card can hold a
// mix: here the new cost 7 with the old rarity and level, and onDataLoaded is not raised.
TEST_F(CardRefreshTest, AnErrorChangesNothingAndABadKeyStopsTheRest) {
  CardModel* c = Card();
  c->level = 5;
  int loaded = 0;
  c->onDataLoaded.Add([&] { ++loaded; });
  EXPECT_FALSE(c->OnRefreshReply(ErrorReply()));
  EXPECT_TRUE(HasError("Card ID 2 not found in metadata collection"));
  EXPECT_EQ(c->apCost(), 4);

  std::string model = CardModelJson(7, "Rare");
  // Member names are matched with their case, so "melee" is unfit where "MELEE" is accepted. 21 is
  // the length of the replaced text.
  model.replace(model.find(R"("attackType": "MELEE")"), 21, R"("attackType": "melee")");
  EXPECT_FALSE(c->OnRefreshReply(Answer("cardModel", model)));
  EXPECT_EQ(c->apCost(), 7);                // taken before the bad key
  EXPECT_EQ(c->rarity, Rarity::Common);     // after it: as it was
  EXPECT_EQ(c->level, 5);
  EXPECT_EQ(loaded, 0);
}

// The real service over the embedded transport, answering from the shipped content.
class ServiceRefreshTest : public DefinitionsTest {
 protected:
  // The order matters: the transport is set, the client is stepped until it is available, and only
  // then is the login sent and awaited. The checks are EXPECT because GoogleTest's ASSERT macros
  // return from the function, which a constructor does not allow.
  ServiceRefreshTest() {
    server::ServiceOptions o;
    o.databasePath = (std::filesystem::path(dir_.path()) / "service.sqlite").string();
    o.contentFolder = ContentFolder();
    service_ = server::BackendService::Open(std::move(o));
    auto& client = backend::Client::Current();
    client.SetTransport(std::make_shared<backend::EmbeddedTransport>(service_));
    EXPECT_TRUE(world().StepUntil([&] { return client.available(); }, 100));
    bool loggedIn = false;
    backend::DeviceAuthenticationRequest().Send([&](const backend::Reply& r) { loggedIn = !r.hasErrors; });
    EXPECT_TRUE(world().StepUntil([&] { return loggedIn; }, 100));
  }
  // Shared with the transport, and kept here so that a test can compare the refreshed definitions
  // with the content the service answers from.
  std::shared_ptr<server::BackendService> service_;
};

TEST_F(ServiceRefreshTest, TheHandlersAnswerEveryDefinitionFromTheContent) {
  ASSERT_NE(service_, nullptr);
  // Fixture templates with values unlike the content's, so the refresh shows.
  Write("heroes/hero_18.json", HeroFile(18, "", 1));
  // This id is absent from the content, so its refresh is the one that must be refused.
  Write("heroes/hero_4242.json", HeroFile(4242));
  Write("cards/card_13.json", CardFile(13, 0));
  RegisterDefinitionTemplates(fixtures_.path());
  for (const auto& [id, hero] : CachedResources::GetCachedHeroes()) hero->Refresh();
  for (const auto& [id, card] : CachedResources::GetCachedCards()) card->Refresh();
  // Refresh only sends the requests; the replies are handled while the world steps, so nothing can
  // be checked before this.
  Step(5);

  // The expected values are read from the service's content instead of being written out, so
  // editing the shipped numbers does not break the test.
  const Json& stats = service_->content().heroStats.at(18);
  HeroStats* h = FindHeroStats(18);
  EXPECT_EQ(h->HP, stats["HP"].get<int>());
  EXPECT_EQ(EnumName(h->rarity), stats["rarity"].get<std::string>());
  EXPECT_EQ(h->resistences.size(), stats["resistences"].size());
  CardModel* c = FindCardModel(13);
  EXPECT_EQ(c->apCost(), service_->content().cardModels.at(13)["defaultApCost"].get<int>());
  EXPECT_EQ(c->spriteName, "card13");
  // An id the content lacks is refused and logged; its definition keeps its values.
  EXPECT_TRUE(HasError("Hero ID 4242 not found in metadata collection"));
  EXPECT_EQ(FindHeroStats(4242)->HP, 1000);
}

// Loads a copy of the shipped content with three bad files added: one cut off in mid-object, one
// whose name says 99 while its cardID is 98, and one without a model. Load must still succeed and
// list each of them in problems.
TEST_F(DefinitionsTest, TheServiceReportsAndSkipsAMalformedDefinitionFile) {
  std::filesystem::copy(ContentFolder(), fixtures_.path() + "/content", std::filesystem::copy_options::recursive);
  Write("content/heroes/hero_77.json", "{\"heroID\": 77, ");
  Write("content/cards/card_99.json", CardFile(98));
  Write("content/cards/card_100.json", R"({"cardID": 100})");
  std::string error;
  std::vector<std::string> problems;
  auto content = server::Content::Load(fixtures_.path() + "/content", &error, &problems);
  ASSERT_TRUE(content) << error;
  auto reported = [&](const std::string& part) {
    return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) { return p.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(reported("hero_77.json is skipped: it is not a JSON object"));
  EXPECT_TRUE(reported("card_99.json is skipped"));
  EXPECT_TRUE(reported("card_100.json is skipped: it has no \"model\" object"));
  EXPECT_FALSE(content->heroStats.contains(77));
  // The misnamed card is not kept under the id it contains.
  EXPECT_FALSE(content->cardModels.contains(98));
  EXPECT_FALSE(content->cardModels.contains(100));
  // Sound definitions are still loaded beside the skipped ones.
  EXPECT_TRUE(content->heroStats.contains(18));
  EXPECT_TRUE(content->cardModels.contains(13));
}

}  // namespace
}  // namespace battletest
