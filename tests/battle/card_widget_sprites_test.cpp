#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/catalogue/cached_resources.h"
#include "platform/window/shapes.h"
#include "tests/battle/card_widgets_fixture.h"

namespace battletest {
namespace {

// There is no art: a sprite name the shape table does not know draws as a labelled placeholder.
class CardWidgetSprites : public CardWidgetsTest {
 protected:
  void SetUp() override {
    CardWidgetsTest::SetUp();
    ASSERT_TRUE(shapes_.LoadFile(window::DefaultShapesFile()));
  }
  // Every sprite shown under the widget whose name the table lacks.
  std::set<std::string> Unknown(const engine::GameObject& widget) const {
    std::set<std::string> out;
    for (ui::Sprite* s : widget.GetComponentsInChildren<ui::Sprite>())
      if (!shapes_.Lookup(s->spriteName).known) out.insert(s->spriteName);
    return out;
  }
  window::ShapeTable shapes_;
};

TEST_F(CardWidgetSprites, EveryShippedCardDrawsAsShapes) {
  LoadScreen(SceneLoader::sceneDeckScreen);
  for (const auto& [id, definition] : CachedResources::GetCachedCards()) {
    // Enough copies for the copies icon and the level-up marker.
    OwnCards({{id, 12}}, {{id, 0}});
    ActionCard& tile = Tile();
    tile.SetVisuals(*dynamic_cast<CardModel*>(definition.Get()));
    EXPECT_TRUE(Unknown(tile.gameObject()).empty()) << "card " << id << ": " << *Unknown(tile.gameObject()).begin();
  }
}

TEST_F(CardWidgetSprites, EveryShippedHeroDrawsAsShapesOwnedOrNot) {
  LoadScreen(SceneLoader::sceneTavern);
  SetHeroExp(100000);
  for (const auto& [id, definition] : CachedResources::GetCachedHeroes()) {
    auto* stats = dynamic_cast<HeroStats*>(definition.Get());
    ASSERT_NE(stats, nullptr);
    // A hero without an attack type has no icon to name (the sprite table logs it); none such is
    // offered to the player.
    if (stats->isBlocked) continue;
    OwnHeroes({{id, 3}});
    for (bool owned : {true, false}) {
      HeroCard& card = HeroTile();
      card.SetVisuals(*stats, owned);
      EXPECT_TRUE(Unknown(card.gameObject()).empty()) << "hero " << id << ": " << *Unknown(card.gameObject()).begin();
    }
  }
}

}  // namespace
}  // namespace battletest
