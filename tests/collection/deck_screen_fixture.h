#pragma once
// One client showing the deck editor on its own: the shipped card definitions, texts and balance
// tables, the card widget and popup templates, and the player's collection filled from a "deck"
// section shaped as the backend sends it. The screen is loaded as its scene and driven by taps.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "battle/definitions/card_model.h"
#include "battle/definitions/definition_templates.h"
#include "battle/widgets/card_templates.h"
#include "collection/deck/card_options_handler.h"
#include "collection/deck/deck_card.h"
#include "collection/deck/deck_screen_controller.h"
#include "collection/deck/deck_screen_layout.h"
#include "collection/deck/deck_screen_manager.h"
#include "collection/deck/deck_screen_model.h"
#include "collection/deck/deck_screen_view.h"
#include "data/local_game_data.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_templates.h"
#include "foundation/services/audio/sound_clips.h"
#include "foundation/services/service_popups.h"
#include "foundation/text/shipped_localization.h"
#include "match/gameplay/gameplay_scene.h"
#include "platform/backend/document.h"
#include "platform/engine/engine.h"
#include "platform/engine/services.h"
#include "platform/realtime/network.h"
#include "platform/ui/ui.h"
#include "server/backend/content.h"
#include "startup/scene_loader.h"
#include "tests/support/world_fixture.h"

namespace collectiontest {

using backend::Json;
using Game::Backend::LocalGameData;

class DeckScreenTest : public testsupport::WorldTest {
 protected:
  void SetUp() override {
    engine::Service<Game::Backend::DataModels::DefinitionLookup>::Emplace();
    engine::Service<ServicePopups>::Emplace();
    engine::Screen::SetSize(1280, 720);
    ASSERT_TRUE(LoadShippedLocalization());
    ASSERT_TRUE(ui::Localization::SetLanguage("English"));
    RegisterPopupTemplates();
    sound_clips::RegisterSoundManagerTemplate();
    content_ = std::string(ZUNT_SOURCE_DIR) + "/content";
    match::RegisterBattle(content_);
    InstallDefinitions(content_);
    battle::RegisterCardWidgetTemplates();
    collection::RegisterDeckScreen();
    SceneLoader::Instance();
    // Connected, so the screen's connection watcher stays put.
    realtime::Network::SetOfflineMode(true);
    realtime::Network::ConnectUsingSettings("deck-test");
    ASSERT_TRUE(world().StepUntil([] { return realtime::Network::connected(); }, 100));
    BalanceTables();
  }

  // The backend's balance tables as the service publishes them; `cardLevels` keeps only that many
  // card upgrade rows.
  void BalanceTables(int cardLevels = 30) {
    std::string error;
    auto content = server::Content::Load(content_, &error, nullptr);
    ASSERT_TRUE(content) << error;
    Json meta = content->generalMetadata;
    meta["cardLevels"].erase(meta["cardLevels"].begin() + cardLevels, meta["cardLevels"].end());
    LocalGameData::MetaData().FromGeneralMetadata(backend::Document(meta));
  }

  // A "deck" section: the owned cards as (id, copies), every card at `level`, and the decks.
  static void OwnCards(const std::vector<std::pair<int, int>>& copies, const std::vector<std::vector<int>>& decks,
                       int level = 0, int selected = 0) {
    Json all = Json::array(), levels = Json::array(), list = Json::array();
    for (auto [id, amount] : copies) {
      all.push_back({{"cardID", id}, {"amount", amount}});
      levels.push_back({{"cardID", id}, {"level", level}});
    }
    for (std::size_t d = 0; d < decks.size(); ++d)
      list.push_back({{"name", "Deck " + std::to_string(d + 1)}, {"cardData", decks[d]}});
    const Json deck = {{"selectedDeck", selected}, {"allCards", all}, {"decks", list}, {"levels", levels}};
    ASSERT_TRUE(LocalGameData::DeckData().FromBackendData("deck", backend::Document(Json{{"deck", deck}})));
  }
  static std::vector<int> Empty() { return std::vector<int>(10, -1); }
  // Six decks: the first as given, the others empty.
  static std::vector<std::vector<int>> Decks(std::vector<int> first) {
    std::vector<std::vector<int>> decks(6, Empty());
    decks[0] = std::move(first);
    return decks;
  }

  void OpenScreen() {
    engine::SceneManager::LoadScene(SceneLoader::sceneDeckScreen);
    ASSERT_TRUE(world().StepUntil([] { return Model() && !Model()->AllDeckCards().empty(); }, 20))
        << "the editor made no tile";
    Step(2);
  }

  static DeckScreenManager& Manager() { return *DeckScreenManager::Find(); }
  static DeckScreenModel* Model() {
    auto* manager = DeckScreenManager::Find();
    return manager ? manager->model() : nullptr;
  }
  static DeckScreenView& View() { return *Manager().view(); }
  static DeckScreenController& Controller() { return *Manager().controller(); }
  static CardOptionsHandler& Options() { return *Model()->CardOptions(); }

  static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
  static std::string Name(int cardId) {
    char name[32];
    std::snprintf(name, sizeof name, "DeckCard%02d", cardId);
    return name;
  }
  // The collection's shown tile of a card, or null.
  static DeckCard* ShownInCollection(int cardId) {
    for (auto* child : Model()->CardsGrid()->gameObject().children())
      if (auto* tile = child->GetComponent<DeckCard>(); tile && tile->CardID() == cardId && Shown(child)) return tile;
    return nullptr;
  }
  static DeckCard* SlotTile(int slot) {
    engine::GameObject* go = Controller().slots[static_cast<std::size_t>(slot)].Get();
    for (auto* child : go->children())
      if (auto* tile = child->GetComponent<DeckCard>()) return tile;
    return nullptr;
  }
  void Tap(engine::GameObject& go) {
    ASSERT_TRUE(Shown(&go)) << go.name();
    ASSERT_TRUE(ui::Camera::ClickObject(go)) << go.name() << " is covered";
    Step(2);
  }

  std::string content_;
};

}  // namespace collectiontest
