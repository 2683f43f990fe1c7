/*
 * Builds the hero panel's object tree in code and registers the builder under the template name.
 * BuildPanel creates the root's HeroDescriptionHandler first, then adds each widget and stores the
 * ones that change in the handler's fields. Some widgets share one position because they are
 * alternatives, so whoever fills the panel has to choose which of them is visible.
 * RegisterHeroInfoPanelTemplate must run before a screen asks for the template.
 */
#include "collection/hero_info/hero_info_panel.h"

#include <string>

#include "collection/hero_info/hero_description_handler.h"
#include "foundation/ui_utils/button_show_tooltip.h"
#include "platform/engine/world.h"
#include "platform/ui/collider.h"
#include "platform/ui/panel.h"
#include "platform/ui/tools.h"
#include "shell/heading/layout_parts.h"

namespace hero_info {

namespace {

using engine::GameObject;
using engine::Vector3;
namespace layout = shell::layout;

// Adds a label and then sets its alignment, left unless told otherwise; the figures use it so that
// their texts start at a common edge.
ui::Label& Text(GameObject& parent, const std::string& name, int size, int w, Vector3 at, int depth,
                ui::Label::Alignment alignment = ui::Label::Alignment::Left) {
  ui::Label& label = layout::AddLabel(parent, name, size, w, at, depth);
  label.alignment = alignment;
  return label;
}

// Positions of the box's children are relative to the box, which itself sits 20 units below the
// root's centre. Depths rise from the overlay at 0 through the box at 1 to the close button at 5,
// so later layers lie over earlier ones.
void BuildPanel(GameObject& root) {
  root.AddComponent<ui::Panel>().depth = kPanelDepth;
  auto& handler = root.AddComponent<HeroDescriptionHandler>();
  handler.panelHeroInfo = root;

  // The overlay takes every tap outside the box, so nothing under the panel hears it.
  auto& overlay = layout::AddSprite(root, "HeroInfoOverlay", "white", 2560, 1440, {}, 0);
  overlay.SetColor({0.f, 0.f, 0.f, 0.6f});
  overlay.gameObject().AddComponent<ui::BoxCollider>();
  // This button gets no action here; it joins closeButtons at the end, which is how a tap outside
  // the box comes to close the panel.
  overlay.gameObject().AddComponent<ui::Button>();

  auto& box = layout::AddSprite(root, "HeroInfoBox", "popup_back", 980, 560, {0, -20, 0}, 1);
  // Without its own collider the box would let taps fall through to the overlay behind it, and
  // touching the panel's contents would close it.
  box.gameObject().AddComponent<ui::BoxCollider>();
  GameObject& b = box.gameObject();

  // The handler gets no reference to this container, so a screen has to find it by its object
  // name; renaming it would break that lookup.
  auto& container = ui::Tools::AddWidget<ui::Widget>(b, "HeroContainer", 200, 300);
  container.transform().localPosition = {-340, 40, 0};
  container.depth = 2;

  handler.heroName = layout::AddLabel(b, "HeroName", 34, 600, {80, 230, 0}, 3);
  handler.hp = Text(b, "Hp", 24, 260, {-80, 160, 0}, 3);
  handler.block = Text(b, "Block", 24, 260, {-80, 120, 0}, 3);
  handler.speed = Text(b, "Speed", 24, 260, {-80, 80, 0}, 3);
  handler.critical = Text(b, "Critical", 24, 260, {-80, 40, 0}, 3);
  handler.hitTitle = Text(b, "HitTitle", 22, 200, {230, 160, 0}, 3);
  handler.hit = Text(b, "Hit", 26, 200, {230, 115, 0}, 3);
  // The hit and heal icons lie on the same spot, so showing both would draw one over the other.
  handler.hitIcon = layout::AddSprite(b, "HitIcon", "icon_hit", 36, 36, {110, 160, 0}, 3).gameObject();
  handler.healIcon = layout::AddSprite(b, "HealIcon", "icon_heal", 36, 36, {110, 160, 0}, 3).gameObject();
  // A button rather than a plain sprite, so that it can be tapped for the tooltip. The handler
  // keeps the sprite as well, and can replace the picture set here.
  auto& atk = layout::AddButton(b, "AtkIcon", "melee_common", 48, 48, {110, 60, 0}, 3);
  handler.atkIcon = atk.GetComponent<ui::Sprite>();
  handler.atkTooltip = atk.gameObject().AddComponent<ButtonShowTooltip>();
  handler.atkStyle = Text(b, "AtkStyle", 22, 200, {230, 60, 0}, 3);
  handler.resistenceValue = Text(b, "Resistences", 20, 260, {330, -40, 0}, 3);
  handler.skill = Text(b, "Skill", 20, 520, {-20, -40, 0}, 3);
  handler.heroDesc = Text(b, "HeroDesc", 18, 520, {-20, -110, 0}, 3);

  handler.price = layout::AddLabel(b, "Price", 28, 160, {-320, -190, 0}, 3);
  // Gold and diamond price icons also overlap; one of them is meant to be visible for a given
  // price.
  handler.priceGoldIcon = layout::AddSprite(b, "PriceGoldIcon", "Moeda", 32, 32, {-410, -190, 0}, 3).gameObject();
  handler.priceDiamondIcon = layout::AddSprite(b, "PriceDiamondIcon", "Diamante", 32, 32, {-410, -190, 0}, 3).gameObject();
  auto& hire = layout::AddButton(b, "HireButton", "btn_hire", 200, 60, {0, -220, 0}, 3);
  layout::AddLabel(hire.gameObject(), "HireLabel", 24, 190, {}, 4, "Hire");
  handler.hireButton = hire.gameObject();
  // The buy button has the same place and depth as the upgrade button below, so the two must not
  // be shown together.
  auto& buy = layout::AddButton(b, "BuyButton", "button_green", 200, 60, {200, -220, 0}, 3);
  handler.buyButton = buy;
  handler.buyButtonLabel = layout::AddLabel(buy.gameObject(), "BuyButtonLabel", 24, 150, {20, 0, 0}, 4);
  layout::AddSprite(buy.gameObject(), "BuyDiamondIcon", "Diamante", 30, 30, {-70, 0, 0}, 4);

  handler.levelLabel = layout::AddLabel(b, "HeroLevel", 26, 200, {-340, -150, 0}, 3);
  auto& upgrade = layout::AddButton(b, "UpgradeButton", "button_green", 220, 60, {200, -220, 0}, 3);
  handler.upgradeButton = upgrade;
  handler.upgradeLabel = layout::AddLabel(upgrade.gameObject(), "UpgradeLabel", 24, 150, {20, 0, 0}, 4);
  // Slot 0 holds the gold icon and slot 1 the diamond icon; code that indexes this array depends
  // on that order.
  handler.currencyIcons[0] = layout::AddSprite(upgrade.gameObject(), "UpgradeGoldIcon", "Moeda", 30, 30, {-75, 0, 0}, 4).gameObject();
  handler.currencyIcons[1] =
      layout::AddSprite(upgrade.gameObject(), "UpgradeDiamondIcon", "Diamante", 30, 30, {-75, 0, 0}, 4).gameObject();

  auto& close = layout::AddButton(b, "HeroInfoCloseButton", "button_close", 56, 56, {470, 260, 0}, 5);
  handler.closeButtons = {close, overlay.gameObject().GetComponent<ui::Button>()};
}

}  // namespace

void RegisterHeroInfoPanelTemplate() { engine::Resources::Register(std::string(kPanelTemplate), BuildPanel); }

}  // namespace hero_info
