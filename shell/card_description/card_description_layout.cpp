/*
 * Builds two interface templates in code, the card description popup and the small level-up
 * marker, and registers their builders with the engine's resources under the paths they are loaded
 * by. The popup builder creates each widget and stores a handle to it in the ShowCardDescription
 * component on the root, so that component can fill in a card without searching for its parts.
 * Texts, prices and effect values are not set here. The Depth values order the drawing, with the
 * box behind texts, and button parts in front of their buttons.
 */
#include "shell/card_description/card_description_layout.h"

#include "battle/widgets/action_card.h"
#include "battle/widgets/card_templates.h"
#include "battle/widgets/widget_layering.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_templates.h"
#include "foundation/ui_utils/button_show_tooltip.h"
#include "platform/engine/world.h"
#include "platform/ui/ui.h"
#include "shell/card_description/card_effect_description.h"
#include "shell/card_description/card_level_up_view.h"
#include "shell/card_description/show_card_description.h"
#include "shell/heading/layout_parts.h"

namespace shell {

namespace {

using engine::GameObject;
using namespace layout;

// The card widget is lifted above the box when it is placed; everything laid out after it draws
// above the card's own parts.
enum Depth { kBackdrop = 0, kBox = 1, kText = 60, kButton = 61, kButtonPart = 62 };

// Edge of a target tile. With the gap of 8 the columns stand 52 apart, which the row offsets of 26
// and -26 match, so a change here needs those two changed as well.
constexpr int kTargetSize = 44;

// The colours of the two currencies' prices: [0] diamonds, [1] gold.
constexpr engine::Color kDiamondColor{0.44f, 0.84f, 0.91f, 1.f};
constexpr engine::Color kGoldColor{0.95f, 0.79f, 0.30f, 1.f};

// Builds one effect row under the parent and returns its component with all four handles set. The
// positions inside are relative to the row, so a row moves as a whole with `at`.
CardEffectDescription& EffectRow(GameObject& parent, int index, engine::Vector3 at) {
  auto& row = Child(parent, "EffectRow" + std::to_string(index), at);
  auto& effect = row.AddComponent<CardEffectDescription>();
  // Square only to begin with: SetEffectDescription sets the width again from the proportions of
  // the image it shows.
  effect.effectIconSprite = AddSprite(row, "EffectIcon", "icon_effect", CardEffectDescription::kIconHeight,
                                      CardEffectDescription::kIconHeight, {-90, 0, 0}, kText);
  // The title explains itself on a tap.
  auto& title = AddLabel(row, "EffectTitle", 24, 200, {60, 22, 0}, kText);
  title.alignment = ui::Label::Alignment::Left;
  title.gameObject().AddComponent<ui::BoxCollider>();
  title.gameObject().AddComponent<ui::Button>();
  // The tooltip has no text yet; SetEffectDescription gives it its tag together with the title.
  effect.effectTooltip = title.gameObject().AddComponent<ButtonShowTooltip>();
  effect.effectTitle = title;
  auto& value = AddLabel(row, "EffectValue", 30, 200, {60, -22, 0}, kText);
  value.alignment = ui::Label::Alignment::Left;
  effect.effectValue = value;
  return effect;
}

// A price button: its caption, the amount and the two currencies' icons at the same place.
ui::Button& PriceButton(GameObject& parent, const std::string& name, const std::string& captionKey,
                        engine::Handle<ui::Label>& cost, engine::Handle<GameObject>& first,
                        const std::string& firstIcon, engine::Handle<GameObject>& second,
                        const std::string& secondIcon) {
  // The position is fixed, so the upgrade and the buy button lie exactly on top of each other and
  // only one of them should be active at a time.
  auto& button = AddButton(parent, name, "btn_upgrade", 280, 90, {290, -240, 0}, kButton);
  GameObject& go = button.gameObject();
  AddLabel(go, "Caption", 26, 260, {0, 18, 0}, kButtonPart, captionKey);
  // Both icons are created active on the same spot; whoever sets the price has to hide the one
  // that does not apply.
  first = AddSprite(go, firstIcon, firstIcon, 32, 32, {-40, -20, 0}, kButtonPart).gameObject();
  second = AddSprite(go, secondIcon, secondIcon, 32, 32, {-40, -20, 0}, kButtonPart).gameObject();
  auto& amount = AddLabel(go, name + "CostLabel", 26, 120, {30, -20, 0}, kButtonPart);
  cost = amount;
  return button;
}

// The popup component is added before the widgets because each later step stores its handles in
// it.
void BuildCardDescription(GameObject& root) {
  root.AddComponent<ui::Panel>().depth = popup_templates::kPanelDepth;
  auto& popup = root.AddComponent<ShowCardDescription>();
  auto& backdrop = AddSprite(root, "Backdrop", "backdrop", 2560, 1440, {}, kBackdrop);
  backdrop.SetColor({0, 0, 0, 0.6f});
  backdrop.gameObject().AddComponent<ui::BoxCollider>();
  AddSprite(root, "Box", "panel_card_description", 1060, 640, {}, kBox);

  // Without a card tile template the popup is still built, but actionCard stays unset, so its
  // users must check the handle.
  if (GameObject* original = engine::Resources::Load(battle::kCardTileTemplate)) {
    GameObject& card = battle::AddChildAbove(root, *original);
    card.transform().localPosition = {-330, 40, 0};
    if (auto* widget = card.GetComponent<ui::Widget>()) widget->SetDimensions(234, 360);
    popup.actionCard = card.GetComponent<ActionCard>();
  }

  auto& name = AddLabel(root, "CardName", 38, 640, {160, 250, 0}, kText);
  popup.cardName = name;
  auto& description = ui::Tools::AddWidget<ui::Label>(root, "CardDescription", 640, 90);
  description.fontSize = 22;
  description.depth = kText;
  description.alignment = ui::Label::Alignment::Center;
  // A long description is shrunk to fit its 640 by 90 area instead of running into the effect rows
  // below.
  description.overflowMethod = ui::Label::Overflow::ShrinkContent;
  description.transform().localPosition = {160, 175, 0};
  popup.cardDescription = description;

  // One position for each effect row, two columns by two lines. The loop indexes this array by
  // row, so kEffectRows must not exceed its four entries.
  const engine::Vector3 rows[] = {{20, 60, 0}, {330, 60, 0}, {20, -80, 0}, {330, -80, 0}};
  for (int i = 0; i < ShowCardDescription::kEffectRows; ++i)
    popup.cardEffectDescriptions[static_cast<std::size_t>(i)] = EffectRow(root, i, rows[i]);

  // The six positions of a side as the grid stands: the front row above the back row.
  auto& targets = Child(root, "Targets", {-330, -220, 0});
  for (int i = 0; i < ShowCardDescription::kTargetSlots; ++i) {
    // Slot 0 lands at (-52, 26) and slot 5 at (52, -26). The formula knows two rows only: a
    // seventh slot would cover slot 3.
    const float x = static_cast<float>((i % 3 - 1) * (kTargetSize + 8));
    const float y = i < 3 ? 26.f : -26.f;
    AddSprite(targets, "TargetBack" + std::to_string(i), "slot_tile", kTargetSize, kTargetSize, {x, y, 0}, kText);
    // Smaller than its tile by 8, so a rim of 4 stays visible on each side, and one depth step up
    // so that it draws over the tile.
    auto& slot = AddSprite(targets, "TargetSlot" + std::to_string(i), "target_attack", kTargetSize - 8,
                           kTargetSize - 8, {x, y, 0}, kButton);
    slot.gameObject().AddComponent<ui::BoxCollider>();
    slot.gameObject().AddComponent<ui::Button>();
    slot.gameObject().AddComponent<ButtonShowTooltip>();
    popup.targetSlots[static_cast<std::size_t>(i)] = slot;
  }

  // The icon order differs between the buttons: index 0 is "Diamante" for upgrading but "Moeda"
  // for buying. Only the upgrade order matches currencyColors, so one index cannot serve both
  // arrays.
  popup.upgradeButton = PriceButton(root, "UpgradeCardButton", "Upgrade", popup.upgradeCostLabel,
                                    popup.upgradeCurrencyIcons[0], "Diamante", popup.upgradeCurrencyIcons[1], "Moeda");
  popup.buyButton = PriceButton(root, "BuyCardButton", "CardBuy", popup.buyCostLabel, popup.buyCurrencyIcons[0], "Moeda",
                                popup.buyCurrencyIcons[1], "Diamante");
  popup.upgradeButton->gameObject().SetActive(false);
  popup.buyButton->gameObject().SetActive(false);

  auto& close = AddButton(root, "CloseButton", "button_close", 64, 64, {500, 290, 0}, kButton);
  // By name: the popup service shows a copy, whose own popup must close.
  ui::EventDelegate::Add(close.onClick, ui::EventDelegate(&popup, "ClosePopup"));

  // Both tables are indexed by the same effect value, so a new effect needs an entry at the same
  // position in each.
  popup.cardEffectKeyNames.assign(kCardEffectKeyNames.begin(), kCardEffectKeyNames.end());
  popup.cardEffectSpriteNames.assign(kCardEffectSpriteNames.begin(), kCardEffectSpriteNames.end());
  popup.cardAttackTypeSpriteNames = {"target_heal", "target_attack"};
  popup.currencyColors = {kDiamondColor, kGoldColor};
}

// Builds the marker as a 30 by 30 border with a 20 by 20 arrow texture as its child, and hands
// both to the view.
void BuildLevelUpMarker(GameObject& root) {
  // The border is the marker's own widget, which its view anchors to the container it is put in.
  auto& border = root.AddComponent<ui::Sprite>();
  border.SetSpriteName("icon_levelup");
  border.SetDimensions(30, 30);
  auto& view = root.AddComponent<CardLevelUpView>();
  view.borderSprite = border;
  auto& arrows = ui::Tools::AddWidget<ui::Texture>(root, "Arrows", 20, 20);
  arrows.mainTexture = "levelup_arrows";
  arrows.depth = 1;
  view.arrowTexture = arrows;
}

}  // namespace

void RegisterCardDescriptionTemplates() {
  engine::Resources::Register(std::string(Modals::kCardDescriptionPath), BuildCardDescription);
  engine::Resources::Register(battle::kLevelUpMarkerTemplate, BuildLevelUpMarker);
}

}  // namespace shell
