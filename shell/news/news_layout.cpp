#include "shell/news/news_layout.h"

#include <string>

#include "foundation/popups/modals.h"
#include "foundation/popups/popup_templates.h"
#include "platform/engine/world.h"
#include "platform/ui/ui.h"
#include "shell/heading/layout_parts.h"
#include "shell/news/popup_news.h"

namespace shell {

namespace {

using engine::GameObject;

enum Depth { kBackdrop = 0, kBox = 1, kText = 3, kButton = 4 };

using layout::AddLabel;
using layout::AddSprite;

void BuildNewsPopup(GameObject& root) {
  root.AddComponent<ui::Panel>().depth = popup_templates::kPanelDepth;
  auto& popup = root.AddComponent<PopupNews>();
  auto& backdrop = AddSprite(root, "Backdrop", "backdrop", 2560, 1440, {}, kBackdrop);
  backdrop.SetColor({0, 0, 0, 0.6f});
  backdrop.gameObject().AddComponent<ui::BoxCollider>();
  AddSprite(root, "Box", "news_box", 720, 460, {}, kBox);
  AddSprite(root, "Banner", "news_banner", 420, 80, {0, 200, 0}, kText);

  // Its box is the band of the banner it is written on.
  AddLabel(root, "Title", 38, 400, {0, 200, 0}, kButton, "News").SetDimensions(400, 56);

  auto& body = ui::Tools::AddWidget<ui::Label>(root, "Body", 620, 320);
  body.fontSize = 28;
  body.depth = kText;
  body.alignment = ui::Label::Alignment::Center;
  body.overflowMethod = ui::Label::Overflow::ShrinkContent;
  body.transform().localPosition = {0, -20, 0};
  // Ink on the parchment of the box.
  body.SetColor({0.24f, 0.16f, 0.08f, 1.f});
  popup._labelBody = &body;

  auto& button = layout::AddButton(root, "CloseButton", "button_close", 64, 64, {340, 210, 0}, kButton);
  // By name: the popup service shows a copy, whose own popup must close.
  ui::EventDelegate::Add(button.onClick, ui::EventDelegate(&popup, "ClosePopup"));
}

}  // namespace

void RegisterNewsPopupTemplate() { engine::Resources::Register(std::string(Modals::kNewsPath), BuildNewsPopup); }

}  // namespace shell
