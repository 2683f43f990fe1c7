/*
 * Builds the settings panel as a tree of sprites, labels and buttons and stores in the controller
 * the parts it works with. BuildConfigPanel makes the overlay, then the settings popup with its
 * contents, then the three sub-popups beside it under the same root. A widget's depth is its
 * popup's base, 0 or kSubPopup, plus a band from Depth. Click handlers made here hold handles and
 * check them on each click, since the objects may be gone by then. The other buttons get their
 * handlers in StartConfigurations.
 */
#include "shell/settings/config_layout.h"

#include <fstream>
#include <sstream>

#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/ui.h"
#include "shell/heading/layout_parts.h"
#include "shell/main_screen/main_screen_manager.h"
#include "shell/settings/config_view_controller.h"

namespace shell {

namespace {

using engine::GameObject;
using engine::Handle;
using engine::Vector3;

// Depth bands inside the panel: what lies above catches the pointer first. The sub-popups lie
// over the settings popup, which lies over its overlay.
enum Depth {
  kOverlay = 0,
  kBox = 1,
  kText = 3,
  kButton = 4,
  kButtonText = 5,
  // Must stay above the highest band used in the settings popup, which is kButtonText + 1 = 6 for
  // the switch marks. A sub-popup's box then lies at 11 and covers them all.
  kSubPopup = 10,  // added to the bands above for the sub-popups
};

using layout::AddLabel;
using layout::AddSprite;
using layout::Child;

// Takes the popup's base depth, not the final one: with kSubPopup the button lies at 14 and its
// caption at 15. Without a caption key no label is made, for buttons whose callers add labels of
// their own.
ui::Button& AddButton(GameObject& parent, const std::string& name, const std::string& image, int w, int h, Vector3 at,
                      int depth, const std::string& captionKey = {}) {
  auto& button = layout::AddButton(parent, name, image, w, h, at, depth + kButton);
  if (!captionKey.empty()) AddLabel(button.gameObject(), "Label", 24, w - 20, {}, depth + kButtonText, captionKey);
  return button;
}

void OnClick(ui::Button& button, std::function<void()> run) {
  ui::EventDelegate::Add(button.onClick, ui::EventDelegate(std::move(run)));
}

// Refers to objects that live under the popup's parent and owns neither. Handlers that outlast the
// building must take a Handle to them instead.
struct PopupParts {
  GameObject& popup;
  ui::Button& close;
};

// A popup's box with its title and close button; hidden until its button opens it.
PopupParts Popup(GameObject& parent, const std::string& name, const std::string& titleKey, int w, int h, int depth) {
  auto& popup = Child(parent, name);
  auto& box = AddSprite(popup, "Box", "settings_box", w, h, {}, depth + kBox);
  // Taps on the box stay in the popup instead of reaching the overlay behind it.
  box.gameObject().AddComponent<ui::BoxCollider>();
  // The width leaves 80 units on either side, which keeps the title clear of the close button. For
  // the settings popup, 820 by 600, the title lies at y 256 and the close button at (370, 260).
  AddLabel(popup, "Title", 36, w - 160, {0, h * 0.5f - 44.f, 0}, depth + kText, titleKey);
  auto& close = AddButton(popup, "CloseButton", "button_close", 60, 60, {w * 0.5f - 40.f, h * 0.5f - 40.f, 0}, depth);
  // What callers add afterwards goes into an inactive popup, so a search through its children has
  // to include inactive ones.
  popup.SetActive(false);
  return {popup, close};
}

// A sub-popup's close button hides it.
void ClosesItself(const PopupParts& parts) {
  Handle<GameObject> self(&parts.popup);
  OnClick(parts.close, [self] {
    if (auto* p = self.Get()) ConfigViewController::ClosePanel(*p);
  });
}

// A switch: the toggle flips first (it comes before the button on the object), then the
// button's handler reads the new state. Its "On" and "Off" marks follow the toggle.
ui::Button& AddSwitch(GameObject& parent, const std::string& name, const std::string& captionKey, Vector3 at) {
  auto& frame = AddSprite(parent, name, "switch_frame", 150, 110, at, kButton);
  frame.gameObject().AddComponent<ui::BoxCollider>();
  auto& toggle = frame.gameObject().AddComponent<ui::Toggle>();
  auto& button = frame.gameObject().AddComponent<ui::Button>();
  AddLabel(frame.gameObject(), "Label", 22, 140, {0, 30, 0}, kButtonText, captionKey);
  auto& knob = AddSprite(frame.gameObject(), "Knob", "switch_on", 60, 36, {0, -18, 0}, kButtonText);
  toggle.activeSprite = &knob;
  // Both marks share one place and one depth, just above the knob, so they would overlap if shown
  // together. ToggleHelper turns one on as it turns the other off.
  auto& on = AddLabel(frame.gameObject(), "On", 20, 60, {0, -18, 0}, kButtonText + 1, "On");
  auto& off = AddLabel(frame.gameObject(), "Off", 20, 60, {0, -18, 0}, kButtonText + 1, "Off");
  // Laid out off, as the toggle starts: turning it on is a change, which redraws the marks.
  knob.SetAlpha(0);
  on.gameObject().SetActive(false);
  Handle<ui::Toggle> t(&toggle);
  Handle<GameObject> onMark(&on.gameObject()), offMark(&off.gameObject());
  // Listens to the toggle and not to the button, so the marks also follow when the controller sets
  // the toggle from saved settings. ToggleHelper takes the "Off" mark before the "On" mark.
  ui::EventDelegate::Add(toggle.onChange, ui::EventDelegate([t, onMark, offMark] {
                           if (auto* tg = t.Get()) ConfigViewController::ToggleHelper(*tg, offMark.Get(), onMark.Get());
                         }));
  return button;
}

// The depth is the popup's base, as in AddButton, and the limit is the most characters the field
// takes: 16 for a nickname, 64 for a recovery id.
ui::InputField& AddInput(GameObject& parent, const std::string& name, const std::string& hintKey, Vector3 at,
                         int depth, int limit) {
  auto& frame = AddSprite(parent, name, "input_frame", 420, 64, at, depth + kButton);
  frame.gameObject().AddComponent<ui::BoxCollider>();
  auto& input = frame.gameObject().AddComponent<ui::InputField>();
  input.label = &AddLabel(frame.gameObject(), "Text", 28, 400, {}, depth + kButtonText);
  input.defaultText = ui::Localization::Get(hintKey);
  input.characterLimit = limit;
  return input;
}

// Stores just the buttons; StartConfigurations finds each toggle on its button's own object. The
// centres are 180 apart and the frames 150 wide, which leaves gaps of 30.
void BuildSwitches(GameObject& popup, ConfigViewController& c) {
  c.btnSound = &AddSwitch(popup, "BtnSound", "Sound", {-270, 150, 0});
  c.btnMusic = &AddSwitch(popup, "BtnMusic", "Music", {-90, 150, 0});
  c.btnBattery = &AddSwitch(popup, "BtnBattery", "BatterySave", {90, 150, 0});
  c.btnShadow = &AddSwitch(popup, "BtnShadow", "Shadows", {270, 150, 0});
}

void BuildButtons(GameObject& popup, ConfigViewController& c) {
  auto& language = AddButton(popup, "BtnLanguage", "btn_settings", 300, 70, {-170, 40, 0}, 0, "Language");
  // Moves the caption up to make room for the language's name below it. This must come before
  // "LanguageName" is added, while the caption is the button's one label, and it relies on
  // AddButton having been given a caption key.
  language.GetComponentInChildren<ui::Label>(true)->transform().localPosition = {0, 14, 0};
  c.languageNameLabel = &AddLabel(language.gameObject(), "LanguageName", 20, 280, {0, -16, 0}, kButtonText);
  c.btnLanguage = &language;
  c.btnCredits = &AddButton(popup, "BtnCredits", "btn_settings", 300, 70, {170, 40, 0}, 0, "Credits");
  c.btnChangeName = &AddButton(popup, "BtnChangeName", "btn_settings", 300, 70, {-170, -50, 0}, 0, "ChangeName");

  // Made without a caption because two labels share its place: CheckFacebook shows "FbOn" or
  // "FbOff" according to the login.
  auto& fb = AddButton(popup, "BtnFB", "btn_social", 300, 70, {170, -50, 0}, 0);
  c.fbOff = &AddLabel(fb.gameObject(), "FbOff", 22, 280, {}, kButtonText, "LoginFacebook").gameObject();
  c.fbOn = &AddLabel(fb.gameObject(), "FbOn", 22, 280, {}, kButtonText, "Connected").gameObject();
  c.btnFB = &fb;

  // Has no fixed caption: the controller writes the label's text and compares it later to tell
  // whether the id is hidden or shown.
  auto& reveal = AddButton(popup, "BtnShowRecoverId", "btn_recover_id", 640, 70, {0, -140, 0}, 0);
  auto& idLabel = AddLabel(reveal.gameObject(), "RecoverIdLabel", 24, 620, {}, kButtonText);
  // The id is the player's to read and type: no markup may change what it shows.
  idLabel.supportEncoding = false;
  c.recoverIdLabel = &idLabel;
  c.btnShowRecoverId = &reveal;
}

void BuildCredits(GameObject& parent, ConfigViewController& c) {
  Handle<ConfigViewController> self(&c);
  auto parts = Popup(parent, "CreditsPopup", "Credits", 700, 560, kSubPopup);
  auto& popup = parts.popup;
  // Goes through CloseCredits and not ClosesItself, because the controller must also learn that
  // the credits are closed, or Update would go on scrolling them.
  OnClick(parts.close, [self] {
    if (auto* me = self.Get()) me->CloseCredits();
  });
  auto& view = Child(popup, "CreditsScrollView", {0, -30, 0});
  // The credits need a panel of their own since clipping applies to a whole panel. Its depth, one
  // above the settings panel, puts the text over the popup's box.
  auto& panel = view.AddComponent<ui::Panel>();
  panel.depth = kConfigPanelDepth + 1;
  panel.clipping = ui::Panel::Clipping::SoftClip;
  panel.SetRect(0, 0, 620, 440);
  auto& sv = view.AddComponent<ui::ScrollView>();
  sv.movement = ui::ScrollView::Movement::Vertical;
  sv.dragEffect = ui::ScrollView::DragEffect::None;
  // The text has to be free to leave the view at the top as it rolls, so it is not held within the
  // panel's bounds.
  sv.restrictWithinPanel = false;
  auto& text = ui::Tools::AddWidget<ui::Label>(view, "CreditsText", 600, 440);
  text.fontSize = 26;
  text.alignment = ui::Label::Alignment::Center;
  // Lets the label grow past the starting height of 440 to fit the whole text.
  text.overflowMethod = ui::Label::Overflow::ResizeHeight;
  text.SetText(CreditsText());
  // The text hangs from the top of the view and scrolls up through it.
  text.pivot = ui::Pivot::Top;
  // Half the view's height of 440, so the text's top edge starts level with the top of the view.
  text.transform().localPosition = {0, 220, 0};
  text.gameObject().AddComponent<ui::BoxCollider>();
  // Passes drags on the text to the scroll view; the collider above is what lets the text catch
  // them.
  text.gameObject().AddComponent<ui::DragScrollView>().scrollView = &sv;
  c.creditsSV = &sv;
  c.creditsPopup = &popup;
}

// Must run after BuildButtons, which sets btnChangeName. With that handle empty the popup would be
// built, but no button would open it.
void BuildChangeName(GameObject& parent, ConfigViewController& c) {
  auto parts = Popup(parent, "ChangeNamePopup", "ChangeName", 560, 320, kSubPopup);
  ClosesItself(parts);
  auto& popup = parts.popup;
  Handle<GameObject> self(&popup);
  auto& input = AddInput(popup, "NameInput", "YourNickname", {0, 10, 0}, kSubPopup, 16);
  auto& confirm = AddButton(popup, "BtnConfirmName", "button_green", 220, 70, {0, -100, 0}, kSubPopup, "Ok");
  Handle<ConfigViewController> controller(&c);
  Handle<ui::InputField> field(&input);
  // The popup goes along with the field because the controller hides it once the new name is
  // accepted, and leaves it open otherwise.
  OnClick(confirm, [controller, field, self] {
    auto* me = controller.Get();
    auto* in = field.Get();
    auto* p = self.Get();
    if (me && in && p) me->OnConfirmChangeName(*in, *p);
  });
  if (auto* open = c.btnChangeName.Get())
    OnClick(*open, [controller, field] {
      if (auto* me = controller.Get())
        if (auto* in = field.Get()) me->OnClickedChangeName(*in);
    });
  c.changeNamePopup = &popup;
}

// The popup goes under the root, but the button that opens it goes into the settings popup, so
// this needs both parents.
void BuildRecoverAccount(GameObject& parent, GameObject& configPopup, ConfigViewController& c) {
  auto parts = Popup(parent, "RecoverAccountPopup", "RecoverAccount", 560, 340, kSubPopup);
  ClosesItself(parts);
  auto& popup = parts.popup;
  Handle<GameObject> self(&popup);
  AddLabel(popup, "Hint", 22, 480, {0, 60, 0}, kSubPopup + kText, "RecoverAccountHint");
  auto& input = AddInput(popup, "RecoverIdInput", "RecoverIdPlaceholder", {0, -10, 0}, kSubPopup, 64);
  auto& confirm = AddButton(popup, "BtnRecover", "button_green", 220, 70, {0, -110, 0}, kSubPopup, "Ok");
  Handle<ConfigViewController> controller(&c);
  Handle<ui::InputField> field(&input);
  OnClick(confirm, [controller, field] {
    auto* me = controller.Get();
    auto* in = field.Get();
    if (me && in) me->RecoverAccount(in->value());
  });
  auto& open = AddButton(configPopup, "BtnRecoverAccount", "btn_settings", 300, 60, {0, -225, 0}, 0, "RecoverAccount");
  OnClick(open, [self, controller, field] {
    // The popup is shown before its field is selected, since the field lies inside it and is
    // inactive until then.
    if (auto* p = self.Get()) ui::Tools::SetActive(*p, true);
    if (auto* me = controller.Get())
      if (auto* in = field.Get()) me->OnClickedEditRecoverId(*in);
  });
  c.recoverAccountPopup = &popup;
}

}  // namespace

std::string CreditsText() {
  const std::string path = engine::ContentFolder() + "/credits.txt";
  // Binary mode keeps the line endings as they are in the file.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Log::Error("Settings: the credits text " + path + " cannot be read");
    return {};
  }
  std::ostringstream text;
  // Copies the whole file at once. An empty file makes this insertion set the stream's fail bit,
  // but str() still returns an empty text.
  text << in.rdbuf();
  return text.str();
}

ConfigViewController& BuildConfigPanel(GameObject& parent) {
  auto& root = Child(parent, "ConfigViewController");
  root.AddComponent<ui::Panel>().depth = kConfigPanelDepth;
  auto& c = root.AddComponent<ConfigViewController>();

  // Lies at the lowest depth and reaches far beyond the popup's 820 by 600, so a tap beside the
  // popup lands here and closes it. Its collider also keeps such taps from what lies behind the
  // panel.
  auto& overlay = AddSprite(root, "CloseOverlay", "backdrop", 2560, 1440, {}, kOverlay);
  overlay.SetColor({0, 0, 0, 0.6f});
  overlay.gameObject().AddComponent<ui::BoxCollider>();
  auto& overlayButton = overlay.gameObject().AddComponent<ui::Button>();
  Handle<ConfigViewController> self(&c);
  // One handler serves both the overlay and the popup's close button, so the two ways out do the
  // same.
  auto close = [self] {
    if (auto* me = self.Get()) me->CloseConfig();
  };
  OnClick(overlayButton, close);
  overlay.gameObject().SetActive(false);
  c.btnCloseOverlay = &overlayButton;

  auto parts = Popup(root, "ConfigPopup", "Settings", 820, 600, 0);
  OnClick(parts.close, close);
  auto& popup = parts.popup;
  BuildSwitches(popup, c);
  BuildButtons(popup, c);
  c.configPopup = &popup;
  // The sub-popups are children of the root, not of the settings popup: hiding one leaves the
  // settings popup as it was.
  BuildCredits(root, c);
  BuildChangeName(root, c);
  BuildRecoverAccount(root, popup, c);
  return c;
}

}  // namespace shell
