/*
 * Builds the card faces, the collection tiles and their small parts in code and registers each
 * builder under a template name. A builder receives an empty root, adds components and child
 * parts, and stores the parts in the fields that the card classes later update. Tiles hold no face
 * or marker yet, only the container and the template from which ActionCard and Card create them on
 * demand. The sprites named here are starting values that those classes replace once a card is
 * shown.
 */
#include "battle/widgets/card_templates.h"

#include <string>

#include "battle/definitions/card_model.h"
#include "battle/definitions/hero_stats.h"
#include "battle/widgets/action_card.h"
#include "battle/widgets/action_card_visual.h"
#include "battle/widgets/hero_card.h"
#include "battle/widgets/hero_card_visual.h"
#include "platform/engine/animation.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/collider.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widget.h"

namespace battle {

namespace {

using engine::GameObject;

// The sizes the templates are drawn at; every part is anchored to its root by fractions, so a
// screen that resizes a tile or a face (a grid cell, the hand's card) gets the same layout.
constexpr int kFaceWidth = 120, kFaceHeight = 160;
// The card container takes 88% of the width and 76% of the height of a tile, 114.4 by 152. That is
// nearly the 3 to 4 shape of a face, so a face stretched over it is hardly distorted.
constexpr int kTileWidth = 130, kTileHeight = 200;
constexpr int kMarkerSize = 30;

// The part of `root` a widget covers, as fractions from its bottom-left corner.
struct Area {
  // The braced lists below rely on this order. Values under 0 or over 1 reach past the root's
  // edge, as the cost icon at the face's top left corner does.
  float left, bottom, right, top;
};

// `parent` decides where the part hangs and `root` what it is measured against; they can differ,
// as for the sparkles. SetAnchor takes a fraction and an offset for each edge, in the order left,
// bottom, right, top, the same as Area.
template <class T>
T& AddPart(GameObject& parent, GameObject& root, std::string name, int depth, Area area) {
  GameObject& go = GameObject::Create(std::move(name), &parent);
  T& widget = go.AddComponent<T>();
  widget.depth = depth;
  widget.SetAnchor(&root, area.left, 0, area.bottom, 0, area.right, 0, area.top, 0);
  return widget;
}

ui::Sprite& AddSprite(GameObject& parent, GameObject& root, std::string name, std::string image, int depth,
                      Area area) {
  ui::Sprite& sprite = AddPart<ui::Sprite>(parent, root, std::move(name), depth, area);
  sprite.SetSpriteName(std::move(image));
  return sprite;
}

ui::Label& AddLabel(GameObject& parent, GameObject& root, std::string name, int fontSize, int depth, Area area) {
  ui::Label& label = AddPart<ui::Label>(parent, root, std::move(name), depth, area);
  label.fontSize = fontSize;
  label.alignment = ui::Label::Alignment::Center;
  return label;
}

// Gives the root the size that its parts' fractions refer to. Builders whose root is itself a
// sprite skip this and set the dimensions on the sprite.
ui::Widget& AddRoot(GameObject& root, int width, int height) {
  ui::Widget& widget = root.AddComponent<ui::Widget>();
  widget.SetDimensions(width, height);
  return widget;
}

// Three stars in a row across `area`.
std::vector<engine::Handle<ui::Sprite>> AddStars(GameObject& root, int depth, Area area) {
  std::vector<engine::Handle<ui::Sprite>> stars;
  // An area from 0.2 to 0.8 gives steps of 0.2, so the stars start at 0.2, 0.4 and 0.6 and touch
  // without a gap.
  const float step = (area.right - area.left) / 3.f;
  for (int i = 0; i < 3; ++i) {
    const float left = area.left + step * static_cast<float>(i);
    // List order is rank order: in ActionCardVisual::UpdateLevel the first entry, the leftmost
    // star, fills at shown level 10, the next at 20 and the last at 30.
    stars.emplace_back(&AddSprite(root, root, "Star" + std::to_string(i + 1), "star_empty", depth,
                                  {left, area.bottom, left + step, area.top}));
  }
  return stars;
}

// The progress bar of a tile: its back, the filled bar and the label over both.
void AddProgress(Card& card, GameObject& root, int depth, Area area) {
  // All three parts share one area, so only their depth tells them apart: a depth of 2 puts the
  // back at 2, the bar at 3 and the label at 4.
  AddSprite(root, root, "ProgressBack", "bar_slot_back", depth, area);
  ui::Sprite& bar = AddSprite(root, root, "ProgressBar", "bar_fill", depth + 1, area);
  // The fill type and direction let Card::BaseVisuals show progress with SetFillAmount alone. The
  // bar starts empty until that first call.
  bar.type = ui::Sprite::Type::Filled;
  bar.fillDirection = ui::Sprite::FillDirection::Horizontal;
  bar.SetFillAmount(0);
  card.barSprite = bar;
  card.progressLabel = AddLabel(root, root, "ProgressLabel", 14, depth + 2, area);
}

// A price: the currency's icon and the amount beside it, hidden until a price is set.
engine::Handle<ui::Label> AddPrice(GameObject& face, std::string name, std::string icon,
                                   engine::Handle<GameObject>& priceGo) {
  // The icon and the amount are anchored to this strip, not to the face, so their 0.3 split is a
  // share of the strip: the icon takes 0.24 of the face's width. As children they are shown and
  // hidden with it.
  ui::Widget& price = AddPart<ui::Widget>(face, face, std::move(name), 4, {0.1f, 0.f, 0.9f, 0.13f});
  AddSprite(price.gameObject(), price.gameObject(), "Icon", std::move(icon), 5, {0.f, 0.f, 0.3f, 1.f});
  ui::Label& amount = AddLabel(price.gameObject(), price.gameObject(), "Amount", 16, 6, {0.3f, 0.f, 1.f, 1.f});
  price.gameObject().SetActive(false);
  // The caller needs both results: the object to show or hide the price, and the returned label to
  // write the amount.
  priceGo = price.gameObject();
  return amount;
}

void BuildLegendaryParticle(GameObject& root) {
  AddRoot(root, kFaceWidth, kFaceHeight);
  // The emitter sits under its own object, so its drawing order can be changed without touching
  // the face's.
  GameObject& sparkles = GameObject::Create("Sparkles", &root);
  auto& particles = sparkles.AddComponent<engine::ParticleSystem>();
  particles.startColor = {1.f, 0.82f, 0.3f, 1.f};
  particles.loop = true;
  particles.playOnAwake = true;
  particles.duration = 1.5f;
  // Without particle art, four sparkles at the corners stand for the emission.
  const Area corners[] = {{-0.06f, 0.88f, 0.1f, 1.0f}, {0.9f, 0.88f, 1.06f, 1.0f},
                          {-0.06f, 0.0f, 0.1f, 0.12f}, {0.9f, 0.0f, 1.06f, 0.12f}};
  int i = 0;
  // The sprites hang under the emitter, so they are switched with it, but are measured against the
  // root, which has the size. Each covers 0.16 of the width and 0.12 of the height, a square of
  // 19.2 by 19.2 at the size drawn.
  for (const Area& corner : corners) AddSprite(sparkles, root, "Sparkle" + std::to_string(++i), "fx_sparkle", 0, corner);
}

void BuildLevelUpMarker(GameObject& root) {
  // The sprite is the root's own widget, so the marker needs no separate root widget; only the "+"
  // is a child.
  ui::Sprite& marker = root.AddComponent<ui::Sprite>();
  marker.SetSpriteName("icon_levelup");
  marker.SetDimensions(kMarkerSize, kMarkerSize);
  AddLabel(root, root, "Arrow", 18, 1, {0.f, 0.f, 1.f, 1.f}).SetText("+");
}

void BuildActionCardVisual(GameObject& root) {
  // The rarity frame is the face's own sprite: the hand greys a face's root sprite while the card
  // costs more than the meter holds.
  ui::Sprite& frame = root.AddComponent<ui::Sprite>();
  frame.SetSpriteName("frame_common");
  frame.SetDimensions(kFaceWidth, kFaceHeight);
  // The frame is the lowest part. The picture at 2, the texts and stars from 3 and the button's
  // label at 6 all lie over it.
  frame.depth = 1;
  ActionCardVisual& face = root.AddComponent<ActionCardVisual>();
  face.frameSprite = frame;
  face.cardSprite = AddSprite(root, root, "Picture", "card", 2, {0.08f, 0.24f, 0.92f, 0.86f});
  // The cost label below uses the same area one depth higher, so the number stands on the icon.
  // The area reaches over the face's left and top edges.
  AddSprite(root, root, "ManaIcon", "icon_ap", 3, {-0.06f, 0.84f, 0.22f, 1.04f});
  face.manaLabel = AddLabel(root, root, "Mana", 20, 4, {-0.06f, 0.84f, 0.22f, 1.04f});
  face.levelLabel = AddLabel(root, root, "Level", 14, 3, {0.05f, 0.11f, 0.95f, 0.23f});
  face.rankSprites = AddStars(root, 3, {0.2f, 0.01f, 0.8f, 0.11f});
  ui::Sprite& info = AddSprite(root, root, "BtnInfo", "btn_info", 5, {0.78f, 0.84f, 1.04f, 1.04f});
  // Collider and button are added to the sprite's own object, so InfoIcon, which returns the
  // button's object, switches picture, label and click area together.
  info.gameObject().AddComponent<ui::BoxCollider>();
  face.btnInfo = info.gameObject().AddComponent<ui::Button>();
  AddLabel(info.gameObject(), info.gameObject(), "Label", 16, 6, {0.f, 0.f, 1.f, 1.f}).SetText("i");
  // Only the template is stored here. ActionCardVisual makes a copy when the face first shows a
  // legendary card, so other faces carry no particles.
  face.particleLegendary = engine::AssetRef<GameObject>(engine::Resources::Load(kLegendaryParticleTemplate));
}

void BuildActionCard(GameObject& root) {
  AddRoot(root, kTileWidth, kTileHeight);
  // ActionCard::Awake looks for the collider on its own object, so it is added before the
  // ActionCard component.
  root.AddComponent<ui::BoxCollider>();
  ActionCard& tile = root.AddComponent<ActionCard>();
  tile.borderSprite = AddSprite(root, root, "Border", "card_border", 0, {0.f, 0.f, 1.f, 1.f});
  // Grey border and hidden copies icon are the look of a card without spare copies, so the tile is
  // consistent before its first UpdateVisuals.
  tile.borderSprite->SetColor(ActionCard::kNoCopiesBorder);
  tile.baseSprite = AddSprite(root, root, "Base", "exp_common", 1, {0.03f, 0.02f, 0.97f, 0.98f});
  tile.cardContainer = AddPart<ui::Widget>(root, root, "CardContainer", 2, {0.06f, 0.2f, 0.94f, 0.96f}).gameObject();
  AddProgress(tile, root, 2, {0.1f, 0.05f, 0.9f, 0.15f});
  // The depths jump to 30 here and 31 for the marker's container. The face is added at run time
  // above the card container and its own parts use depths up to 6, so the gap keeps icon and
  // marker in front of it.
  tile.cardAmountIcon = AddSprite(root, root, "CardAmountIcon", "icon_cards", 30, {0.74f, 0.02f, 0.98f, 0.16f});
  tile.cardAmountIcon->gameObject().SetActive(false);
  tile.levelUpContainer = AddPart<ui::Widget>(root, root, "LevelUpContainer", 31, {0.76f, 0.86f, 1.f, 1.f}).gameObject();
  tile.levelUpTemplate = engine::AssetRef<GameObject>(engine::Resources::Load(kLevelUpMarkerTemplate));
  tile.cardVisual = engine::AssetRef<GameObject>(engine::Resources::Load(kCardFaceTemplate));
}

void BuildHeroCardVisual(GameObject& root) {
  // Unlike the action card's face, the root is a plain widget and the frame is a child sprite
  // covering all of it.
  AddRoot(root, kFaceWidth, kFaceHeight);
  HeroCardVisual& face = root.AddComponent<HeroCardVisual>();
  face.frameSprite = AddSprite(root, root, "Frame", "frame_common", 1, {0.f, 0.f, 1.f, 1.f});
  face.heroSprite = AddSprite(root, root, "Portrait", "hero", 2, {0.08f, 0.24f, 0.92f, 0.88f});
  face.factionSprite = AddSprite(root, root, "Faction", "Neutro", 3, {-0.04f, 0.82f, 0.22f, 1.02f});
  face.atkIconSprite = AddSprite(root, root, "AtkIcon", "melee_common", 3, {0.78f, 0.82f, 1.04f, 1.02f});
  face.levelLabel = AddLabel(root, root, "Level", 14, 3, {0.05f, 0.12f, 0.95f, 0.24f});
  face.rankSprites = AddStars(root, 3, {0.2f, 0.01f, 0.8f, 0.11f});
  // AddPrice puts both prices in the same strip, which also lies over the stars at the bottom.
  // Both start hidden, and showing the two together would draw one over the other.
  face.goldPriceLabel = AddPrice(root, "GoldPrice", "Moeda", face.goldPriceGo);
  face.diamondPriceLabel = AddPrice(root, "DiamondPrice", "Diamante", face.diamondPriceGo);
}

void BuildHeroCard(GameObject& root) {
  AddRoot(root, kTileWidth, kTileHeight);
  HeroCard& card = root.AddComponent<HeroCard>();
  card.baseSprite = AddSprite(root, root, "Base", "exp_common", 0, {0.03f, 0.02f, 0.97f, 0.98f});
  // A hero tile has no border, so its base and container sit one depth lower than on an action
  // tile. Progress and marker keep the same places and depths on both.
  card.cardContainer = AddPart<ui::Widget>(root, root, "CardContainer", 1, {0.06f, 0.2f, 0.94f, 0.96f}).gameObject();
  AddProgress(card, root, 2, {0.1f, 0.05f, 0.9f, 0.15f});
  card.levelUpContainer = AddPart<ui::Widget>(root, root, "LevelUpContainer", 31, {0.76f, 0.86f, 1.f, 1.f}).gameObject();
  card.levelUpTemplate = engine::AssetRef<GameObject>(engine::Resources::Load(kLevelUpMarkerTemplate));
  card.heroCardVisual = engine::AssetRef<GameObject>(engine::Resources::Load(kHeroCardFaceTemplate));
}

}  // namespace

void RegisterCardWidgetTemplates() {
  // The parts first: the faces and tiles load them while they are built.
  engine::Resources::Register(kLegendaryParticleTemplate, BuildLegendaryParticle);
  engine::Resources::Register(kLevelUpMarkerTemplate, BuildLevelUpMarker);
  engine::Resources::Register(kCardFaceTemplate, BuildActionCardVisual);
  engine::Resources::Register(kHeroCardFaceTemplate, BuildHeroCardVisual);
  // The tiles come last because each tile builder loads two of the templates above: the level-up
  // marker and its own kind of face.
  engine::Resources::Register(kCardTileTemplate, BuildActionCard);
  engine::Resources::Register(kHeroCardTileTemplate, BuildHeroCard);
}

}  // namespace battle
