// The widget components' part of "KitDemo", on "PanelWidgets": a bar held to a width limit, two
// buttons that switch between object sets, a selected-look button, a link button, a scroll view
// with step buttons, and a row kept centred whose items can be added, removed, recoloured and
// disabled as a whole.

#include <algorithm>
#include <functional>
#include <string>

#include "foundation/kit/activate_deactivate_go_button.h"
#include "foundation/kit/kit_demo_parts.h"
#include "foundation/kit/open_qor_link.h"
#include "foundation/kit/scroll_button_handler.h"
#include "foundation/kit/ui_center_children.h"
#include "foundation/kit/ui_selected_button.h"
#include "foundation/kit/widget_extensions.h"
#include "foundation/kit/widget_limit_resize.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/collider.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/sprite.h"
#include "platform/ui/tools.h"

namespace com::qor::standards {

namespace {

constexpr ui::Color kButtonColor{0.3f, 0.45f, 0.7f, 1.f};
constexpr ui::Color kItemColor{0.42f, 0.55f, 0.75f, 1.f};
// The row's recolouring goes round these.
constexpr ui::Color kShades[] = {{0.86f, 0.42f, 0.36f, 1.f}, {0.36f, 0.73f, 0.39f, 1.f}, kItemColor};

ui::Label& AddLabel(engine::GameObject& parent, std::string name, std::string text, float x, float y, int size = 20,
                    int width = 200) {
  auto& label = ui::Tools::AddWidget<ui::Label>(parent, std::move(name), width, size + 10);
  label.fontSize = size;
  label.SetText(std::move(text));
  label.transform().localPosition = {x, y, 0};
  return label;
}

ui::Sprite& AddSprite(engine::GameObject& parent, std::string name, std::string spriteName, ui::Color color, float x,
                      float y, int width, int height) {
  auto& sprite = ui::Tools::AddWidget<ui::Sprite>(parent, std::move(name), width, height);
  sprite.spriteName = std::move(spriteName);
  sprite.SetColor(color);
  sprite.transform().localPosition = {x, y, 0};
  // Above the panel's background, also when the sprite starts a group of its own.
  sprite.depth = std::max(sprite.depth, 3);
  return sprite;
}

// A clickable face with a caption; the toolkit button on it only when asked.
engine::GameObject& AddClickable(engine::GameObject& parent, std::string name, std::string caption, float x, float y,
                                 int width = 130, int height = 44, std::string spriteName = "white") {
  auto& face = AddSprite(parent, std::move(name), std::move(spriteName), kButtonColor, x, y, width, height);
  face.gameObject().AddComponent<ui::BoxCollider>();
  AddLabel(face.gameObject(), face.name() + "Label", std::move(caption), 0, 0, 18, width - 8);
  return face.gameObject();
}

ui::Button& AddButton(engine::GameObject& parent, std::string name, std::string caption, float x, float y,
                      std::function<void()> onClick, int width = 130) {
  auto& button = AddClickable(parent, std::move(name), std::move(caption), x, y, width).AddComponent<ui::Button>();
  if (onClick) ui::EventDelegate::Add(button.onClick, ui::EventDelegate(std::move(onClick)));
  return button;
}

// An anchored bar as wide as its 860-pixel frame, held to 560 by the limit when the panel first
// opens.
void AddLimitedBar(engine::GameObject& panel) {
  auto& frame = ui::Tools::AddWidget<ui::Widget>(panel, "LimitFrame", 860, 30);
  frame.transform().localPosition = {0, 145, 0};
  auto& bar = AddSprite(panel, "LimitedBar", "white", {0.25f, 0.3f, 0.38f, 1.f}, 0, 145, 860, 30);
  bar.SetAnchor(&frame.gameObject(), 0, 0, 0, 0, 1, 0, 1, 0);
  auto& limit = bar.gameObject().AddComponent<WidgetLimitResize>();
  limit.constrain = WidgetLimitResize::Constrain::Width;
  limit.limit = 560;
  AddLabel(bar.gameObject(), "LimitedBarLabel", "A bar held to 560 of its frame's 860 pixels", 0, 0, 18, 540);
}

void AddObjectSets(engine::GameObject& panel) {
  auto& setA = ui::Tools::AddChild(panel, "SetA");
  setA.transform().localPosition = {-305, 30, 0};
  auto& setB = ui::Tools::AddChild(panel, "SetB");
  setB.transform().localPosition = {-305, 30, 0};
  for (int i = 0; i < 3; ++i) {
    const float x = -50.f + 50.f * static_cast<float>(i);
    AddSprite(setA, "Circle" + std::to_string(i), "shape_ellipse", {0.36f, 0.73f, 0.39f, 1.f}, x, 0, 36, 36);
    AddSprite(setB, "Diamond" + std::to_string(i), "shape_diamond", {0.95f, 0.66f, 0.23f, 1.f}, x, 0, 36, 36);
  }
  setB.SetActive(false);

  auto& showA = AddClickable(panel, "ShowSetA", "Set A", -370, 80, 120).AddComponent<ActivateDeactivateGOButton>();
  showA.activate = {&setA};
  showA.deactivate = {&setB};
  auto& showB = AddClickable(panel, "ShowSetB", "Set B", -240, 80, 120).AddComponent<ActivateDeactivateGOButton>();
  showB.activate = {&setB};
  showB.deactivate = {&setA};
}

void AddSelectedButton(engine::GameObject& panel) {
  auto& face = AddClickable(panel, "SelectMe", "Select me", -70, 80, 150, 44, "kit_choice");
  face.GetComponent<ui::Sprite>()->SetColor(ui::Color::White());
  auto& selected = face.AddComponent<UISelectedButton>();
  selected.selectedSpriteNameSuffix = "_selected";
  auto& button = face.AddComponent<ui::Button>();
  ui::EventDelegate::Add(button.onClick, ui::EventDelegate(std::function<void()>([handle = engine::Handle<UISelectedButton>(&selected)] {
                           if (UISelectedButton* s = handle.Get()) s->SetIsSelected(!s->IsSelected());
                         })));
}

void AddLinkButton(engine::GameObject& panel) {
  auto& face = AddClickable(panel, "MoreGames", "More games", 100, 80, 150);
  auto& link = face.AddComponent<OpenQoRLink>();
  link.linkType = OpenQoRLink::LinkType::MoreGames;
  auto& opened = AddLabel(panel, "LinkOpened", "", 100, 45, 14, 300);
  link.LinkClicked.Add([label = engine::Handle<ui::Label>(&opened), owner = engine::Handle<OpenQoRLink>(&link)] {
    if (ui::Label* l = label.Get())
      if (OpenQoRLink* o = owner.Get()) l->SetText("Opening " + o->URL);
  });
}

// A 480-pixel window on six items, 240 apart, centred on the third: each step moves 264 pixels
// and settles on the next item.
void AddScrollView(engine::GameObject& panel) {
  auto& viewObject = ui::Tools::AddChild(panel, "ScrollWindow");
  viewObject.transform().localPosition = {-130, -20, 0};
  auto& clip = viewObject.AddComponent<ui::Panel>();
  clip.clipping = ui::Panel::Clipping::SoftClip;
  clip.SetRect(0, 0, 480, 90);
  clip.depth = 1;
  auto& view = viewObject.AddComponent<ui::ScrollView>();
  view.movement = ui::ScrollView::Movement::Horizontal;
  view.restrictWithinPanel = false;
  auto& grid = ui::Tools::AddChild(viewObject, "Items");
  auto& center = grid.AddComponent<ui::CenterOnChild>();
  for (int i = 0; i < 6; ++i) {
    auto& item = AddSprite(grid, "Item" + std::to_string(i + 1), "white", kItemColor, 240.f * static_cast<float>(i - 2), 0,
                           200, 70);
    item.gameObject().AddComponent<ui::BoxCollider>();
    item.gameObject().AddComponent<ui::DragScrollView>();
    AddLabel(item.gameObject(), item.name() + "Label", "Item " + std::to_string(i + 1), 0, 0, 22, 180);
  }

  ui::Button& left = AddButton(panel, "ScrollLeft", "<", -420, -20, nullptr, 50);
  ui::Button& right = AddButton(panel, "ScrollRight", ">", 160, -20, nullptr, 50);
  auto& handler = ui::Tools::AddChild(panel, "ScrollButtons").AddComponent<ScrollButtonHandler>();
  handler.center = &center;
  handler.sView = &view;
  handler.btnLeft = &left;
  handler.btnRight = &right;
}

ui::Sprite& AddRowItem(engine::GameObject& row, int number) {
  const int width = 60 + (number * 37) % 70;
  float x = 0;
  if (!row.children().empty()) {
    const engine::GameObject& last = *row.children().back();
    x = last.transform().localPosition.x + static_cast<float>(last.GetComponent<ui::Widget>()->width()) * 0.5f + 10 +
        static_cast<float>(width) * 0.5f;
  }
  // Every third item is a black spacer, which recolouring leaves as it is. The numbers are black
  // too, so they keep showing on whatever colour the items take.
  const bool spacer = number % 3 == 0;
  auto& item = AddSprite(row, "RowItem" + std::to_string(number), "white", spacer ? ui::Color::Black() : kItemColor,
                         x, 0, width, 50);
  if (!spacer)
    AddLabel(item.gameObject(), item.name() + "Label", std::to_string(number), 0, 0, 20, width)
        .SetColor(ui::Color::Black());
  item.gameObject().AddComponent<ui::BoxCollider>();
  return item;
}

// A row kept centred on its place whatever its items; its own (invisible) button carries the
// enabled state that the whole row follows.
void AddCentredRow(engine::GameObject& panel) {
  auto& row = ui::Tools::AddChild(panel, "CentredRow");
  row.transform().localPosition = {-100, -130, 0};
  // A point-sized widget: the row's own place, inside the items' bounds once they are centred.
  auto& rowWidget = row.AddComponent<ui::Widget>();
  rowWidget.SetDimensions(1, 1);
  row.AddComponent<UI_CenterChildren>().direction = UI_CenterChildren::Direction::Horizontal;
  auto& rowButton = row.AddComponent<ui::Button>();
  // The colour the items' buttons take back when the row is enabled again.
  rowButton.SetDefaultColor(kItemColor);
  for (int i = 1; i <= 4; ++i) AddRowItem(row, i);

  auto rowHandle = row.handle();
  AddButton(panel, "AddItem", "Add", 240, -100, [rowHandle] {
    engine::GameObject* r = rowHandle.Get();
    if (!r || r->children().size() >= 8) return;
    static_cast<void>(AddRowItem(*r, static_cast<int>(r->children().size()) + 1));
  });
  AddButton(panel, "RemoveItem", "Remove", 380, -100, [rowHandle] {
    engine::GameObject* r = rowHandle.Get();
    if (!r || r->children().empty()) return;
    engine::Object::DestroyImmediate(r->children().back());
  });
  AddButton(panel, "RecolourRow", "Recolour", 240, -155, [widget = engine::Handle<ui::Widget>(&rowWidget)] {
    ui::Widget* w = widget.Get();
    if (!w) return;
    // The next shade after the one the first coloured item shows.
    int next = 0;
    for (engine::GameObject* child : w->gameObject().children()) {
      const ui::Color c = child->GetComponent<ui::Widget>()->color();
      if (c == ui::Color::Black()) continue;
      for (int i = 0; i < 3; ++i)
        if (c == kShades[i]) next = (i + 1) % 3;
      break;
    }
    WidgetExtensions::UpdateColorRecursive(*w, kShades[next]);
  });
  AddButton(panel, "ToggleRowButtons", "Disable row", 380, -155, [button = engine::Handle<ui::Button>(&rowButton)] {
    ui::Button* b = button.Get();
    if (!b) return;
    const bool enable = !b->isEnabled();
    if (enable)
      WidgetExtensions::EnableButtonRecursive(*b, true);
    else
      WidgetExtensions::DisableButtonRecursive(*b, true);
    if (ui::Button* current = ui::Button::current())
      if (engine::Transform* caption = current->transform().Find("ToggleRowButtonsLabel"))
        caption->gameObject().GetComponent<ui::Label>()->SetText(enable ? "Disable row" : "Enable row");
  });
}

}  // namespace

void PlaceWidgetKit(engine::Scene&, engine::GameObject& panel) {
  AddLimitedBar(panel);
  AddObjectSets(panel);
  AddSelectedButton(panel);
  AddLinkButton(panel);
  AddScrollView(panel);
  AddCentredRow(panel);
}

}  // namespace com::qor::standards
