#include "shell/news/news_layout.h"

#include <string>

#include "foundation/popups/modals.h"
#include "foundation/popups/popup_templates.h"
#include "platform/engine/world.h"
#include "platform/ui/ui.h"
#include "shell/news/popup_news.h"

namespace shell {

namespace {

using engine::GameObject;

enum Depth { kBackdrop = 0, kBox = 1, kText = 3, kButton = 4 };

ui::Sprite& AddSprite(GameObject& parent, const std::string& name, const std::string& image, int w, int h,
                      engine::Vector3 at, int depth) {
  auto& s = ui::Tools::AddWidget<ui::Sprite>(parent, name, w, h);
  s.SetSpriteName(image);
  s.depth = depth;
  s.transform().localPosition = at;
  return s;
}

void BuildNewsPopup(GameObject& root) {
  root.AddComponent<ui::Panel>().depth = popup_templates::kPanelDepth;
  auto& popup = root.AddComponent<PopupNews>();
  auto& backdrop = AddSprite(root, "Backdrop", "backdrop", 2560, 1440, {}, kBackdrop);
  backdrop.SetColor({0, 0, 0, 0.6f});
  backdrop.gameObject().AddComponent<ui::BoxCollider>();
  AddSprite(root, "Box", "news_box", 720, 460, {}, kBox);
  AddSprite(root, "Banner", "news_banner", 420, 80, {0, 200, 0}, kText);

  auto& title = ui::Tools::AddWidget<ui::Label>(root, "Title", 400, 56);
  title.fontSize = 38;
  title.depth = kButton;
  title.alignment = ui::Label::Alignment::Center;
  title.transform().localPosition = {0, 200, 0};
  title.gameObject().AddComponent<ui::Localize>().key = "News";

  auto& body = ui::Tools::AddWidget<ui::Label>(root, "Body", 620, 320);
  body.fontSize = 28;
  body.depth = kText;
  body.alignment = ui::Label::Alignment::Center;
  body.overflowMethod = ui::Label::Overflow::ShrinkContent;
  body.transform().localPosition = {0, -20, 0};
  // Ink on the parchment of the box.
  body.SetColor({0.24f, 0.16f, 0.08f, 1.f});
  popup._labelBody = &body;

  auto& close = AddSprite(root, "CloseButton", "button_close", 64, 64, {340, 210, 0}, kButton);
  close.gameObject().AddComponent<ui::BoxCollider>();
  auto& button = close.gameObject().AddComponent<ui::Button>();
  // By name: the popup service shows a copy, whose own popup must close.
  ui::EventDelegate::Add(button.onClick, ui::EventDelegate(&popup, "ClosePopup"));
}

}  // namespace

void RegisterNewsPopupTemplate() { engine::Resources::Register(std::string(Modals::kNewsPath), BuildNewsPopup); }

}  // namespace shell
