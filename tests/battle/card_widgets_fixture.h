#pragma once
// One client showing card widgets as the collection screens do: the shipped card and hero
// definitions, the shipped texts, the card widget templates, and the player's models (deck,
// heroes, balance, balance tables) filled from documents shaped as the backend sends them. Each
// test loads the screen it stands on (a scene with an interface root and its camera) and makes
// tiles and faces from the templates under that root.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle/definitions/card_model.h"
#include "battle/definitions/definition_templates.h"
#include "battle/definitions/hero_stats.h"
#include "battle/widgets/action_card.h"
#include "battle/widgets/action_card_visual.h"
#include "battle/widgets/card_templates.h"
#include "battle/widgets/hero_card.h"
#include "battle/widgets/hero_card_visual.h"
#include "data/local_game_data.h"
#include "foundation/services/service_popups.h"
#include "foundation/text/shipped_localization.h"
#include "platform/backend/document.h"
#include "platform/engine/engine.h"
#include "platform/engine/services.h"
#include "platform/ui/ui.h"
#include "server/backend/content.h"
#include "startup/scene_loader.h"
#include "tests/support/world_fixture.h"

namespace battletest {

using Game::Backend::LocalGameData;
using backend::Json;

// Shipped cards and heroes of each rarity, so the tests read the content's own definitions.
constexpr int kCommonCard = 1, kRareCard = 11, kUltraRareCard = 12, kLegendaryCard = 13;
constexpr int kCommonHero = 1, kRareHero = 8, kUltraRareHero = 14, kLegendaryHero = 25;

class CardWidgetsTest : public testsupport::WorldTest {
 protected:
  // A screen the widgets are shown on; "Elsewhere" is a screen with no rule of its own.
  static constexpr const char* kElsewhere = "MainScreen";

  void SetUp() override {
    // What the composition root puts in place before any screen runs.
    engine::Service<Game::Backend::DataModels::DefinitionLookup>::Emplace();
    engine::Service<ServicePopups>::Emplace();
    InstallDefinitions(std::string(ZUNT_SOURCE_DIR) + "/content");
    battle::RegisterCardWidgetTemplates();
    ASSERT_TRUE(LoadShippedLocalization());
    ASSERT_TRUE(ui::Localization::SetLanguage("English"));
    for (const char* scene : {SceneLoader::sceneBlacksmith, SceneLoader::sceneTavern, SceneLoader::sceneDeckScreen,
                              kElsewhere})
      engine::SceneManager::RegisterScene(scene, [](engine::Scene&) { BuildScreen(); });
    LoadBalanceTables();
    LoadScreen(kElsewhere);
  }

  // A widget that logs an error has met bad input or a broken template; only the tests that give
  // it such on purpose say so.
  void TearDown() override {
    if (errorsExpected_) return;
    for (const auto& e : log_.Entries())
      if (e.level == engine::LogLevel::Error) ADD_FAILURE() << "an error was logged: " << e.text;
  }
  void ExpectErrors() { errorsExpected_ = true; }

  static void BuildScreen() {
    auto& root = engine::GameObject::Create("UI Root");
    root.AddComponent<ui::Root>();
    root.AddComponent<ui::Camera>();
    root.AddComponent<ui::Panel>();
  }
  void LoadScreen(const char* scene) {
    engine::SceneManager::LoadScene(scene);
    Step(2);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), scene);
  }
  static engine::GameObject& Root() { return ui::Root::list().front()->gameObject(); }

  // The backend's balance tables as the service publishes them from the content.
  void LoadBalanceTables() {
    std::string error;
    auto content = server::Content::Load(std::string(ZUNT_SOURCE_DIR) + "/content", &error, nullptr);
    ASSERT_TRUE(content) << error;
    ASSERT_TRUE(LocalGameData::MetaData().FromGeneralMetadata(backend::Document(content->generalMetadata)));
  }

  // A "deck" section: the owned cards as (id, copies) and the stored levels as (id, level).
  static void OwnCards(const std::vector<std::pair<int, int>>& copies, const std::vector<std::pair<int, int>>& levels) {
    Json all = Json::array(), stored = Json::array(), ids = Json::array();
    for (auto [id, amount] : copies) {
      all.push_back({{"cardID", id}, {"amount", amount}});
      ids.push_back(id);
    }
    for (auto [id, level] : levels) stored.push_back({{"cardID", id}, {"level", level}});
    Json deck = {{"selectedDeck", 0},
                 {"allCards", all},
                 {"decks", Json::array({Json{{"name", "Deck 1"}, {"cardData", ids}}})},
                 {"levels", stored}};
    ASSERT_TRUE(LocalGameData::DeckData().FromBackendData("deck", backend::Document(Json{{"deck", deck}})));
  }
  // A "heroes" section: the owned heroes as (id, stored level).
  static void OwnHeroes(const std::vector<std::pair<int, int>>& heroes) {
    Json all = Json::array(), levels = Json::array();
    for (auto [id, level] : heroes) {
      all.push_back({{"heroID", id}});
      levels.push_back({{"heroID", id}, {"level", level}});
    }
    Json section = {{"chosenFaction", "RED"},
                    {"selectedIndexes", Json::array({-1, -1, -1, -1, -1, -1})},
                    {"allHeroes", all},
                    {"levels", levels}};
    ASSERT_TRUE(LocalGameData::HeroData().FromBackendData("heroes", backend::Document(Json{{"heroes", section}})));
  }
  static void SetHeroExp(int heroExp) {
    Json balance = {{"gold", 500}, {"diamond", 20}, {"heroExp", heroExp}, {"playerExp", 0}};
    ASSERT_TRUE(LocalGameData::CurrencyData().FromBackendData("balance", backend::Document(Json{{"balance", balance}})));
  }

  static CardModel& Definition(int cardId) {
    CardModel* card = FindCardModel(cardId);
    EXPECT_NE(card, nullptr) << "no shipped card " << cardId;
    return *card;
  }
  static HeroStats& Hero(int heroId) {
    HeroStats* hero = FindHeroStats(heroId);
    EXPECT_NE(hero, nullptr) << "no shipped hero " << heroId;
    return *hero;
  }

  // A widget made from its template under the screen's root, as the screens make them.
  template <class T>
  static T& Make(const char* path) {
    engine::GameObject* original = engine::Resources::Load(path);
    EXPECT_NE(original, nullptr) << path;
    T* widget = ui::Tools::AddChild(Root(), *original).GetComponent<T>();
    EXPECT_NE(widget, nullptr) << path;
    return *widget;
  }
  static ActionCard& Tile() { return Make<ActionCard>(battle::kCardTileTemplate); }
  static HeroCard& HeroTile() { return Make<HeroCard>(battle::kHeroCardTileTemplate); }

  // What a screen reads off a widget.
  static std::string Text(const engine::Handle<ui::Label>& label) { return label ? label->text() : "<no label>"; }
  static std::string Image(const engine::Handle<ui::Sprite>& sprite) {
    return sprite ? sprite->spriteName : "<no sprite>";
  }
  static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
  template <class T>
  static bool Shown(const engine::Handle<T>& h) {
    if constexpr (std::is_same_v<T, engine::GameObject>)
      return Shown(h.Get());
    else
      return h && Shown(&h->gameObject());
  }
  static int FullStars(const std::vector<engine::Handle<ui::Sprite>>& stars) {
    int n = 0;
    for (const auto& s : stars) n += Image(s) == "star_full" ? 1 : 0;
    return n;
  }
  static int ShownStars(const std::vector<engine::Handle<ui::Sprite>>& stars) {
    int n = 0;
    for (const auto& s : stars) n += Shown(s) ? 1 : 0;
    return n;
  }

  // A tap as a player makes it: the pointer moves there, presses and lets go on later frames.
  void Tap(const engine::GameObject& target) {
    const engine::Vector2 at = ui::Camera::ScreenCenterOf(target);
    engine::InputFeed::MouseMove(at);
    Step();
    engine::InputFeed::MouseDown(0, at);
    Step();
    engine::InputFeed::MouseUp(0, at);
    Step();
  }

  engine::LogCapture log_;
  bool errorsExpected_ = false;
};

}  // namespace battletest
