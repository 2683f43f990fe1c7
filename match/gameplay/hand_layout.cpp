/*
 * Creates the card widgets under a given root and stores their handles and pointers in the deck
 * manager and the skill controller. BuildHand fills in the slots and the preview itself, then
 * passes the same deck on for the description box and the opponent's cards. RegisterHandTemplates
 * has to run first, because the history icon is looked up by its registered path while the hand is
 * built. The skill card's slot is built separately and takes its cards from the cached
 * definitions.
 */
#include "match/gameplay/hand_layout.h"

#include <string>

#include "battle/fsm/match_fsm.h"
#include "battle/hand/card_view_controller.h"
#include "battle/widgets/action_card_visual.h"
#include "battle/actions/action_handler.h"
#include "battle/definitions/card_model.h"
#include "battle/hand/deck_manager.h"
#include "battle/meter/action_points_handler.h"
#include "battle/skill/faction_skill_controller.h"
#include "battle/widgets/card_templates.h"
#include "data/catalogue/cached_resources.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace match {

namespace {

using engine::GameObject;
using engine::Vector3;

// Above the board and the meter, below the cards (their own panel) and the boxes that show over
// them.
constexpr int kHandDepth = 80;
constexpr int kOpponentCardPanel = 6;
constexpr int kDescriptionPanel = 7;

// The hand: five slots along the lower right, the next card's preview above its right end.
constexpr int kSlotWidth = 74;
constexpr int kSlotHeight = 104;
// The step is 6 more than a slot's width, which leaves a gap between neighbours. The last slot
// stands at 274 + 4 * 80 = 594, almost under the preview at 590.
constexpr float kSlotStep = 80.f;
constexpr Vector3 kHandAt{274, -290, 0};
constexpr Vector3 kPreviewAt{590, -150, 0};
// The skill card, on the left above the meter.
constexpr Vector3 kSkillAt{-580, -200, 0};
constexpr Vector3 kDescriptionAt{-470, 20, 0};
// The opponent's card shows big in the middle, then shrinks and flies to the strip: its target is
// the strip's grandparent 320 units lower, so the grandparent stands that much above the strip.
constexpr int kOpponentCardWidth = 150;
constexpr int kOpponentCardHeight = 210;
// With the drop below, the strip comes to y = 560 - 320 = 240. To move the strip, change this
// anchor; the drop has to stay equal to the 320 units of the flight's target.
constexpr Vector3 kHistoryAnchorAt{-500, 560, 0};
constexpr float kHistoryDrop = 320.f;
constexpr int kHistoryPerLine = 5;
constexpr int kHistoryIconWidth = 44;
constexpr int kHistoryIconHeight = 60;

ui::Sprite& Sprite(GameObject& parent, std::string name, std::string image, int w, int h, int depth, Vector3 at = {}) {
  auto& s = ui::Tools::AddWidget<ui::Sprite>(parent, std::move(name), w, h);
  s.SetSpriteName(std::move(image));
  s.depth = depth;
  s.transform().localPosition = at;
  return s;
}

ui::Label& Label(GameObject& parent, std::string name, int size, int w, int depth, Vector3 at = {}) {
  auto& l = ui::Tools::AddWidget<ui::Label>(parent, std::move(name), w, size + 12);
  l.fontSize = size;
  l.depth = depth;
  l.transform().localPosition = at;
  return l;
}

engine::AssetRef<GameObject> Template(const char* path) {
  // A missing template is logged and gives an empty reference, so the rest of the hand is still
  // built.
  if (!engine::Resources::Exists(path)) {
    engine::Log::Error(std::string("The battle's hand: no template ") + path);
    return {};
  }
  return engine::AssetRef<GameObject>(engine::Resources::Load(path));
}

// The icon, value and row object of an effect are added in the same pass, so an index means the
// same row in all three lists.
void BuildDescription(GameObject& root, DeckManager& deck) {
  auto& box = ui::Tools::AddChild(root, "DescriptionBox");
  box.transform().localPosition = kDescriptionAt;
  box.AddComponent<ui::Panel>().depth = kDescriptionPanel;
  Sprite(box, "Background", "panel_description", 300, 230, 0);
  deck.cardTitle = &Label(box, "CardTitle", 26, 280, 1, {0, 86, 0});
  for (int i = 0; i < 4; ++i) {
    auto& row = ui::Tools::AddChild(box, "EffectRow" + std::to_string(i));
    // Rows go down from 40 in steps of 44: 40, -4, -48 and -92.
    row.transform().localPosition = {0, 40.f - 44.f * static_cast<float>(i), 0};
    deck.effectIcons.emplace_back(&Sprite(row, "EffectIcon", "icon_none", 36, 36, 1, {-110, 0, 0}));
    auto& value = Label(row, "EffectValue", 22, 200, 1, {20, 0, 0});
    value.alignment = ui::Label::Alignment::Left;
    deck.effectValues.emplace_back(&value);
    deck.effectObjs.push_back(row.handle());
  }
  deck.descriptionBox = box.handle();
  // The box starts hidden; the deck already has its handle to show it later.
  box.SetActive(false);
}

void BuildOpponentCards(GameObject& root, DeckManager& deck) {
  auto& shown = ui::Tools::AddWidget<ui::Widget>(root, "OpponentCards", kOpponentCardWidth, kOpponentCardHeight);
  shown.gameObject().AddComponent<ui::Panel>().depth = kOpponentCardPanel;
  deck.cardsContainer = shown.gameObject().handle();

  // The nesting matters: the grid's parent is the panel and its grandparent is this anchor, from
  // which the flight's target is measured. Removing a level would shift that target.
  auto& anchor = ui::Tools::AddChild(root, "OpponentHistory");
  anchor.transform().localPosition = kHistoryAnchorAt;
  auto& panel = ui::Tools::AddChild(anchor, "HistoryPanel");
  panel.transform().localPosition = {0, -kHistoryDrop, 0};
  auto& strip = ui::Tools::AddChild(panel, "HistoryGrid");
  strip.transform().localPosition = {-100, 0, 0};
  auto& grid = strip.AddComponent<ui::Grid>();
  grid.maxPerLine = kHistoryPerLine;
  // Cells are 4 larger than the icon both ways, 48 by 64, so a full line of five takes 240.
  grid.cellWidth = kHistoryIconWidth + 4;
  grid.cellHeight = kHistoryIconHeight + 4;
  // The icons are named by their number: oldest first, so the oldest go when the strip is full.
  grid.sorting = ui::Sorting::Alphabetic;
  deck.historyGrid = &grid;
  deck.cardHistory = Template(kCardHistoryTemplate);
  deck.cardVisual = Template(battle::kCardFaceTemplate);
}

}  // namespace

void RegisterHandTemplates() {
  engine::Resources::Register(kCardHistoryTemplate, [](GameObject& icon) {
    auto& sprite = icon.AddComponent<ui::Sprite>();
    sprite.SetDimensions(kHistoryIconWidth, kHistoryIconHeight);
    sprite.depth = kHandDepth + 2;
  });
}

// Slots and effect rows are appended to the deck's lists, so pass a deck here once; a second call
// would add five more slots.
void BuildHand(GameObject& root, DeckManager& deck, ActionPointsHandler& meter) {
  deck.apHandler = &meter;
  deck.autoDrawDelay = 5;

  auto& hand = ui::Tools::AddChild(root, "Hand");
  hand.transform().localPosition = kHandAt;
  // Only the slots under the hand's object: a slot's place among them is its index.
  for (int k = 0; k < DeckManager::kHandSize; ++k) {
    auto& slot = Sprite(hand, "CardSlot" + std::to_string(k), "panel_hand_slot", kSlotWidth, kSlotHeight, kHandDepth,
                        {kSlotStep * static_cast<float>(k), 0, 0});
    slot.gameObject().AddComponent<ui::BoxCollider>();
    slot.gameObject().AddComponent<ui::Button>();
    deck.cardsSlots.push_back(slot.gameObject().handle());
  }

  auto& preview = Sprite(root, "NextCard", "card_back", 56, 78, kHandDepth + 1, kPreviewAt);
  deck.nextCardSprite = &preview;
  // Placed 50 below the preview, at y = -200, with nothing filled yet.
  auto& progress = Sprite(root, "NextCardProgress", "bar_fill", 56, 8, kHandDepth + 1, kPreviewAt + Vector3{0, -50, 0});
  progress.type = ui::Sprite::Type::Filled;
  progress.fillDirection = ui::Sprite::FillDirection::Horizontal;
  progress.SetFillAmount(0);
  deck.nextCardProgressSprite = &progress;

  BuildDescription(root, deck);
  BuildOpponentCards(root, deck);
}

FactionSkillController& BuildFactionSkill(GameObject& root) {
  auto& slot = Sprite(root, "SkillCardSlot", "panel_skill_slot", kSlotWidth, kSlotHeight, kHandDepth, kSkillAt);
  auto& skill = ui::Tools::AddChild(root, "FactionSkill").AddComponent<FactionSkillController>();
  skill.cardSlot = slot.gameObject().handle();
  // One entry per faction value below NEUTRAL, indexed by that value. NEUTRAL itself would index
  // one past the end, which is why the loop skips it.
  skill.factionSkillCard.resize(static_cast<std::size_t>(Faction::NEUTRAL));
  for (const auto& [id, definition] : CachedResources::GetCachedCards()) {
    auto* card = dynamic_cast<CardModel*>(definition.Get());
    const CardActions* actions = card ? card->GetComponent<CardActions>() : nullptr;
    if (!actions || !actions->factionSkill || *actions->factionSkill == Faction::NEUTRAL) continue;
    auto& entry = skill.factionSkillCard[static_cast<std::size_t>(*actions->factionSkill)];
    // The first card found for a faction wins and later ones are ignored; a faction without a
    // skill card keeps an empty entry.
    if (!entry) entry = engine::AssetRef<GameObject>(&card->gameObject());
  }
  return skill;
}

}  // namespace match
