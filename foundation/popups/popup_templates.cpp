/*
 * Builds the object trees of the popups in code and registers each builder under the path its
 * popup is loaded by. A builder fills the root object it is given: for dialogs, Dialog lays down
 * the frame, box and body text and returns the PopupModal, then the button, price and king helpers
 * add their pieces and store pointers to them in that modal. Dialog therefore has to run before
 * those helpers, and a modal field whose helper is not called is left as PopupModal initialised
 * it. The loading popup and the tooltip have no PopupModal and are put together directly.
 */
#include "foundation/popups/popup_templates.h"

#include <string>

#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/popups/popup_tooltip.h"
#include "foundation/services/audio/sound_clips.h"
#include "platform/engine/world.h"
#include "platform/services/audio.h"
#include "platform/ui/button.h"
#include "platform/ui/collider.h"
#include "platform/ui/label.h"
#include "platform/ui/localization.h"
#include "platform/ui/panel.h"
#include "platform/ui/sprite.h"

namespace {

using engine::GameObject;

// AddSprite puts this atlas on every sprite it makes, so each sprite name used below has to exist
// in it.
constexpr const char* kAtlas = "Popups";

// Depth bands inside a popup's panel: what lies above catches the pointer first.
enum Depth { kBackdrop = 0, kBox = 1, kArt = 2, kText = 3, kButton = 4, kButtonText = 5, kButtonIcon = 6 };

// Positions are local to the parent, so moving a piece takes its children along. z stays 0 because
// stacking is decided by the widgets' depth.
GameObject& Child(GameObject& parent, const std::string& name, float x, float y) {
  GameObject& go = GameObject::Create(name, &parent);
  go.transform().localPosition = {x, y, 0};
  return go;
}

// The sprite gets an object of its own. Callers reach that object through the returned reference
// to add a collider, a button or children.
ui::Sprite& AddSprite(GameObject& parent, const std::string& name, float x, float y, int w, int h, int depth,
                      const std::string& spriteName) {
  auto& s = Child(parent, name, x, y).AddComponent<ui::Sprite>();
  s.atlas = kAtlas;
  s.spriteName = spriteName;
  s.SetDimensions(w, h);
  s.depth = depth;
  return s;
}

// With an empty `key` the label gets no Localize and stays as it is until other code writes its
// text.
ui::Label& AddLabel(GameObject& parent, const std::string& name, float x, float y, int w, int h, int depth,
                    int fontSize, const std::string& key = {}) {
  auto& l = Child(parent, name, x, y).AddComponent<ui::Label>();
  l.SetDimensions(w, h);
  l.depth = depth;
  l.fontSize = fontSize;
  l.alignment = ui::Label::Alignment::Center;
  // Texts that no setup writes follow the table by key.
  if (!key.empty()) l.gameObject().AddComponent<ui::Localize>().key = key;
  return l;
}

// Non-owning pointers into the tree just built, handed back so that the caller can store them in
// its modal.
struct ButtonParts {
  ui::Button* button = nullptr;
  ui::Label* caption = nullptr;
};

// Sprite, collider and Button share one object and the caption is its child, so the whole button
// moves as one. The caption is inset by 20 and 16: a 220 x 80 face gets a 200 x 64 label.
ButtonParts AddButton(GameObject& parent, const std::string& name, float x, float y, int w, int h,
                      const std::string& spriteName, const std::string& captionKey = {}) {
  ui::Sprite& face = AddSprite(parent, name, x, y, w, h, kButton, spriteName);
  face.gameObject().AddComponent<ui::BoxCollider>();
  ButtonParts parts;
  parts.button = &face.gameObject().AddComponent<ui::Button>();
  parts.caption = &AddLabel(face.gameObject(), "Label", 0, 0, w - 20, h - 16, kButtonText, 26, captionKey);
  return parts;
}

// The frame every popup shares: a panel above the screens and a backdrop that swallows the
// touches meant for what lies behind.
void Frame(GameObject& root) {
  auto& panel = root.AddComponent<ui::Panel>();
  panel.depth = popup_templates::kPanelDepth;
  // Wide enough for any screen shape at 720 interface pixels high.
  auto& backdrop = AddSprite(root, "Backdrop", 0, 0, 2560, 1440, kBackdrop, "backdrop");
  // Black at 60% opacity: the screen behind is dimmed but stays visible.
  backdrop.SetColor({0, 0, 0, 0.6f});
  // The collider is what stops the touches; the sprite alone would only darken the screen.
  backdrop.gameObject().AddComponent<ui::BoxCollider>();
}

// A dialog's box, body text and sounds; the buttons and extras are added per kind.
PopupModal& Dialog(GameObject& root, int boxWidth = 640, int boxHeight = 380) {
  // The frame goes in first, then the box in the band above the backdrop and the text above the
  // box. The default body is 640 - 80 = 560 wide and reaches from y -40 to 140.
  Frame(root);
  auto& modal = root.AddComponent<PopupModal>();
  modal.confirmSound = sound_clips::Confirm();
  modal.clickSound = sound_clips::Click();
  AddSprite(root, "Box", 0, 0, boxWidth, boxHeight, kBox, "box");
  auto& body = AddLabel(root, "Body", 0, 50, boxWidth - 80, 180, kText, 28);
  // Long text shrinks to fit the 180 pixel height instead of running down into the buttons, whose
  // top edge is at -120 + 40 = -80.
  body.overflowMethod = ui::Label::Overflow::ShrinkContent;
  modal.bodyText = &body;
  return modal;
}

// Only x varies: 0 for a lone button, 130 when it is paired with a negative one at -130. Two 220
// wide buttons placed so leave a gap of 40 between them.
void PositiveButton(PopupModal& modal, GameObject& root, float x, const std::string& captionKey = {}) {
  auto parts = AddButton(root, "PositiveButton", x, -120, 220, 80, "button_green", captionKey);
  modal.posBtn = parts.button;
  modal.posBtnText = parts.caption;
}

// The parts are also returned, because the coin video popup adds icons to the face and shifts the
// caption.
ButtonParts NegativeButton(PopupModal& modal, GameObject& root, float x, const std::string& captionKey = {}) {
  auto parts = AddButton(root, "NegativeButton", x, -120, 220, 80, "button_red", captionKey);
  modal.negBtn = parts.button;
  modal.negBtnText = parts.caption;
  return parts;
}

// The position suits the default 640 x 380 box, whose top right corner is at (320, 190); a box of
// another size needs other coordinates. The caption has no key and is not stored in the modal, so
// the sprite alone marks the button.
void CloseButton(PopupModal& modal, GameObject& root) {
  auto parts = AddButton(root, "CloseButton", 300, 170, 64, 64, "button_close");
  modal.closeBtn = parts.button;
}

// The price line between the body and the buttons: one icon and amount per currency, of which
// the setups show one.
void PriceLine(PopupModal& modal, GameObject& root) {
  // Icon and amount hang under one object, so switching that object shows or hides both. The gold
  // and diamond lines sit at the same spot and would overlap if both were active.
  auto& gold = Child(root, "Gold", 0, -40);
  AddSprite(gold, "Icon", -50, 0, 44, 44, kArt, "icon_gold");
  modal.goldCostText = &AddLabel(gold, "Cost", 20, 0, 120, 44, kText, 30);
  modal.goldGOs.emplace_back(&gold);
  auto& diamond = Child(root, "Diamond", 0, -40);
  AddSprite(diamond, "Icon", -50, 0, 44, 44, kArt, "icon_diamond");
  modal.diamondCostText = &AddLabel(diamond, "Cost", 20, 0, 120, 44, kText, 30);
  modal.diamondGOs.emplace_back(&diamond);
}

// The king spans x -530 to -310, so he overlaps the default box's left edge at -320 by 10 pixels,
// and kArt draws him in front of it. He starts out happy.
void AddKing(PopupModal& modal, GameObject& root) {
  modal.kingSprite = &AddSprite(root, "King", -420, -20, 220, 280, kArt, PopupModal::KingSpriteName(King::Happy));
}

// ---- the templates ---------------------------------------------------------------------------

void BuildWarning(GameObject& root) {
  // One centred button and no other control; the modal's negative and close buttons are not set
  // here.
  auto& modal = Dialog(root);
  PositiveButton(modal, root, 0);
}

void BuildNoMoney(GameObject& root) {
  auto& modal = Dialog(root);
  PositiveButton(modal, root, 130);
  NegativeButton(modal, root, -130);
  CloseButton(modal, root);
}

// There is no close button, so the negative button is the only one besides the positive.
void BuildPayment(GameObject& root) {
  auto& modal = Dialog(root);
  PriceLine(modal, root);
  PositiveButton(modal, root, 130);
  NegativeButton(modal, root, -130);
}

void BuildCoinVideo(GameObject& root) {
  auto& modal = Dialog(root);
  PositiveButton(modal, root, 130, "Watch");
  // The coin side shows its price on the button: the caption is the amount, beside its icon.
  auto coin = NegativeButton(modal, root, -130);
  // Moves the centred amount to the right, clear of the 40 wide icon that spans x -80 to -40.
  coin.caption->transform().localPosition.x = 20;
  auto& gold = AddSprite(coin.button->gameObject(), "GoldIcon", -60, 0, 40, 40, kButtonIcon, "icon_gold");
  auto& diamond = AddSprite(coin.button->gameObject(), "DiamondIcon", -60, 0, 40, 40, kButtonIcon, "icon_diamond");
  // Only the icons go into the currency lists here. The cost texts are not set, since the amount
  // belongs in the negative button's caption.
  modal.goldGOs.emplace_back(&gold.gameObject());
  modal.diamondGOs.emplace_back(&diamond.gameObject());
  CloseButton(modal, root);
}

void BuildQuestion(GameObject& root) {
  auto& modal = Dialog(root);
  PositiveButton(modal, root, 130);
  NegativeButton(modal, root, -130);
}

void BuildWatchVideo(GameObject& root) {
  auto& modal = Dialog(root);
  // Dialog creates the body without a key, so a popup with a fixed text adds its Localize
  // afterwards.
  modal.bodyText->gameObject().AddComponent<ui::Localize>().key = "WatchVideoPopup";
  auto& reward = Child(root, "Gold", 0, -40);
  AddSprite(reward, "Icon", -50, 0, 44, 44, kArt, "icon_gold");
  modal.goldCostText = &AddLabel(reward, "Cost", 20, 0, 120, 44, kText, 30);
  // The reward is gold only: no diamond object or diamond text is set for this popup.
  modal.goldGOs.emplace_back(&reward);
  PositiveButton(modal, root, 0, "Watch");
  CloseButton(modal, root);
}

void BuildTutorial(GameObject& root) {
  auto& modal = Dialog(root);
  AddKing(modal, root);
  PositiveButton(modal, root, 0);
}

// Body and both captions take their texts from keys, so no setup has to write them.
void BuildRate(GameObject& root) {
  auto& modal = Dialog(root);
  modal.bodyText->gameObject().AddComponent<ui::Localize>().key = "RatePopup";
  AddKing(modal, root);
  PositiveButton(modal, root, 130, "Yes");
  NegativeButton(modal, root, -130, "No");
}

void BuildGamesServiceScreen(GameObject& root) {
  auto& modal = Dialog(root, 800, 500);
  // The taller body, moved to y 60, reaches from -90 to 210 inside the 800 x 500 box.
  // PositiveButton's fixed y of -120 would put the button over the text, hence the direct
  // AddButton call at -170.
  modal.bodyText->SetDimensions(720, 300);
  modal.bodyText->transform().localPosition.y = 60;
  modal.posBtn = AddButton(root, "PositiveButton", 0, -170, 220, 80, "button_green").button;
  // The caption is the only label under the button's face, so this search finds the one AddButton
  // made.
  modal.posBtnText = modal.posBtn->GetComponentInChildren<ui::Label>(true);
}

// Nothing in this tree closes it; the backdrop holds back touches for as long as the popup is
// active.
void BuildLoading(GameObject& root) {
  Frame(root);
  AddSprite(root, "Spinner", 0, 30, 96, 96, kArt, "loading_spinner");
  AddLabel(root, "Label", 0, -50, 400, 50, kText, 30, "Loading");
}

void BuildTooltip(GameObject& root) {
  auto& tip = root.AddComponent<PopupTooltip>();
  auto& panel = root.AddComponent<ui::Panel>();
  // One above the other popups, so a tooltip also shows over an open dialog.
  panel.depth = popup_templates::kPanelDepth + 1;
  // No backdrop: the tooltip lets touches through, and the next ended touch closes it.
  auto& bubble = Child(root, "Bubble", 0, 0);
  // The bubble is separate from the root: ShowTooltip moves the bubble, while closing deactivates
  // the root.
  tip.tooltip = &bubble;
  auto& label = AddLabel(bubble, "Description", 0, 0, 280, 60, kText, 22);
  label.overflowMethod = ui::Label::Overflow::ResizeHeight;
  tip.descriptionLabel = &label;
  auto& box = AddSprite(bubble, "Box", 0, 0, 320, 100, kBox, "tooltip_box");
  // Each edge of the box is tied to the label's edge, 20 pixels further out: a 280 x 60 label
  // gives a 320 x 100 box, and a label that grows in height takes the box with it.
  box.SetAnchor(&label.gameObject(), 0.f, -20, 0.f, -20, 1.f, 20, 1.f, 20);
  tip.boxWidget = &box;
}

// Stores paths only; no popup is built along with the service.
void BuildModals(GameObject& root) {
  auto& m = root.AddComponent<Modals>();
  m._rateTemplate = popup_templates::kRate;
  m._tooltipTemplate = popup_templates::kTooltip;
  m._currenciesFeedbackTemplate = popup_templates::kCurrenciesFeedback;
  m._levelUpFeedbackTemplate = popup_templates::kLevelUpFeedback;
  m._starterPackTemplate = popup_templates::kStarterPack;
  m._profileTemplate = popup_templates::kProfile;
  m._eventTemplate = popup_templates::kEvent;
  m._kingdomLevelTemplate = popup_templates::kKingdomLevel;
}

}  // namespace

// The paths come from the same constants the service uses, so a renamed path stays in step on both
// sides.
void RegisterPopupTemplates() {
  using engine::Resources;
  Resources::Register("Modals", BuildModals);
  Resources::Register(std::string(Modals::kWarningPath), BuildWarning);
  Resources::Register(std::string(Modals::kNoMoneyPath), BuildNoMoney);
  Resources::Register(std::string(Modals::kPaymentPath), BuildPayment);
  Resources::Register(std::string(Modals::kCoinVideoPath), BuildCoinVideo);
  Resources::Register(std::string(Modals::kQuestionPath), BuildQuestion);
  Resources::Register(std::string(Modals::kWatchVideoPath), BuildWatchVideo);
  Resources::Register(std::string(Modals::kTutorialPath), BuildTutorial);
  Resources::Register(std::string(Modals::kLoadingPath), BuildLoading);
  Resources::Register(std::string(Modals::kGamesServicePath), BuildGamesServiceScreen);
  Resources::Register(std::string(popup_templates::kRate), BuildRate);
  Resources::Register(std::string(popup_templates::kTooltip), BuildTooltip);
}
