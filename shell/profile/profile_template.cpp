/*
 * Builds the profile popup's object tree in code and registers that builder under
 * popup_templates::kProfile. The builder adds the panel, a dark backdrop and the PopupProfile
 * component first, because the close button and the value labels made afterwards are bound to that
 * component. Each label that shows player data is stored in one of its handles, and the component
 * writes the texts later.
 */
#include "shell/profile/profile_template.h"

#include <string>

#include "foundation/popups/popup_templates.h"
#include "platform/engine/world.h"
#include "platform/ui/panel.h"
#include "shell/heading/layout_parts.h"
#include "shell/profile/popup_profile.h"

namespace shell {

namespace {

using engine::GameObject;
using namespace layout;

// Passed as the depth of each widget: the level bar's fill (3) has to lie over its back (2), and
// texts (4) over both.
enum Depth { kBackdrop = 0, kBox = 1, kArt = 2, kFill = 3, kText = 4, kButton = 5 };

// A line of the record: its caption, which follows the language, and the value the popup writes.
engine::Handle<ui::Label> Line(GameObject& parent, const std::string& name, const std::string& captionKey, float x,
                               float y) {
  auto& line = Child(parent, name, {x, y, 0});
  auto& caption = AddLabel(line, "Caption", 24, 220, {-70, 0, 0}, kText, captionKey);
  caption.alignment = ui::Label::Alignment::Left;
  // The object is named after its line, so "Victories" gives a part called "VictoriesLabel". No
  // caption key is passed, as the text is data.
  auto& value = AddLabel(line, name + "Label", 26, 140, {130, 0, 0}, kText);
  value.alignment = ui::Label::Alignment::Right;
  return value;
}

void BuildProfile(GameObject& root) {
  root.AddComponent<ui::Panel>().depth = popup_templates::kPanelDepth;
  auto& backdrop = AddSprite(root, "Backdrop", "backdrop", 2560, 1440, {}, kBackdrop);
  backdrop.SetColor({0, 0, 0, 0.6f});
  // The collider spans the whole backdrop, so taps beside the box do not reach the screen
  // underneath.
  backdrop.gameObject().AddComponent<ui::BoxCollider>();
  auto& popup = root.AddComponent<PopupProfile>();

  AddSprite(root, "Box", "profile_box", 860, 560, {}, kBox);
  AddLabel(root, "Title", 36, 500, {0, 240, 0}, kText, "Profile");
  auto& close = AddButton(root, "CloseButton", "button_close", 64, 64, {400, 250, 0}, kButton);
  ui::EventDelegate::Add(close.onClick, ui::EventDelegate(&popup, "ClosePopup"));

  // A name is shown as the player typed it: brackets in it are no markup.
  auto& name = AddLabel(root, "PlayerNameLabel", 34, 520, {60, 160, 0}, kText);
  name.supportEncoding = false;
  popup.playerNameLabel = name;
  AddSprite(root, "LevelIcon", "icone_exp", 80, 80, {-330, 160, 0}, kArt);
  popup.levelLabel = AddLabel(root, "LevelLabel", 30, 80, {-330, 160, 0}, kText);
  AddSprite(root, "LevelBarBack", "bar_background", 300, 22, {-130, 110, 0}, kArt);
  popup.levelBarSprite = AddBar(root, "LevelBar", "bar_fill", 300, 22, {-130, 110, 0}, kFill);

  // Lines are placed relative to this child: y 80 here is y 40 in the popup.
  auto& record = Child(root, "Record", {0, -40, 0});
  popup.totalStarsLabel = Line(record, "TotalStars", "TotalStars", -200, 80);
  popup.victoriesLabel = Line(record, "Victories", "Victories", -200, 20);
  popup.defeatsLabel = Line(record, "Defeats", "Defeats", -200, -40);
  popup.favoriteCardLabel = Line(record, "FavoriteCard", "FavoriteCard", -200, -100);
  popup.cardsFoundLabel = Line(record, "CardsFound", "CardsFound", 210, 80);
  popup.teamPowerLabel = Line(record, "TeamPower", "TeamPower", 210, 20);
  popup.deckPowerLabel = Line(record, "DeckPower", "DeckPower", 210, -40);
}

}  // namespace

void RegisterProfileTemplate() { engine::Resources::Register(std::string(popup_templates::kProfile), BuildProfile); }

}  // namespace shell
