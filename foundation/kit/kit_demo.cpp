/*
 * Builds a scene from small helpers: AddPanel makes a container, AddClickable a coloured face with
 * a collider and label, and their callers attach the behaviour that gives the face its meaning.
 * BuildKitDemo creates panels before the buttons that open them and before the manager that
 * registers them. The Place functions fill areas it hands over. Once the scene runs, a tab change
 * reaches its page through the receiver methods and its colours through a callback, while the
 * overlay draws itself in OnGUI.
 */
#include "foundation/kit/kit_demo.h"

#include <string>

#include "foundation/kit/change_panel_button.h"
#include "foundation/kit/gui_sizer.h"
#include "foundation/kit/kit_demo_parts.h"
#include "foundation/kit/panel_manager.h"
#include "foundation/kit/return_button.h"
#include "foundation/kit/return_panel_button.h"
#include "foundation/kit/tab_button.h"
#include "foundation/kit/tab_controller.h"
#include "foundation/kit/tab_receiver.h"
#include "foundation/kit/tristate_button.h"
#include "platform/engine/gui.h"
#include "platform/engine/world.h"
#include "platform/ui/collider.h"
#include "platform/ui/label.h"
#include "platform/ui/screen_root.h"
#include "platform/ui/simple/button.h"
#include "platform/ui/simple/graphic.h"
#include "platform/ui/tools.h"

namespace com::qor::standards {

namespace {

constexpr engine::Color kPanelColor{0.18f, 0.2f, 0.26f, 1.f};
constexpr engine::Color kButtonColor{0.3f, 0.45f, 0.7f, 1.f};

// A tab's page: shown while its tab is selected.
class KitDemoPage : public engine::Component, public ITabReceiver {
 public:
  void OnTabSelected() override { gameObject().SetActive(true); }
  void OnTabUnselected() override { gameObject().SetActive(false); }
};

// The scene's caption, drawn by the immediate-mode pass in reference units.
class KitDemoOverlay : public engine::GUIBehaviour {
 public:
  void OnGUI() override {
    GUISizer::BeginGUI();
    engine::GUI::SetFontSize(44);
    engine::GUI::Box({0, 0, GUISizer::REFERENCE_WIDTH, 90}, "KitDemo: Escape goes back one panel");
    GUISizer::EndGUI();
  }
};

// Leaves 12 units of height beyond the font size, so the default 28 gives a box 40 high. Depth 3
// keeps text over button faces at 2 and panel backgrounds at 1.
ui::Label& AddLabel(engine::GameObject& parent, std::string name, std::string text, float x, float y, int size = 28) {
  auto& label = ui::Tools::AddWidget<ui::Label>(parent, std::move(name), 360, size + 12);
  label.fontSize = size;
  label.SetText(std::move(text));
  label.transform().localPosition = {x, y, 0};
  label.depth = 3;
  return label;
}

engine::GameObject& AddClickable(engine::GameObject& parent, std::string name, std::string caption, float x, float y,
                                 int width = 220, int height = 64) {
  auto& face = ui::Tools::AddWidget<ui::simple::Image>(parent, std::move(name), width, height);
  face.SetSprite("white");
  face.SetColor(kButtonColor);
  face.depth = 2;
  face.transform().localPosition = {x, y, 0};
  face.gameObject().AddComponent<ui::BoxCollider>();
  // The name argument has been moved from by now, so the label's name is built from the widget's
  // own: "OpenB" gives "OpenBLabel".
  AddLabel(face.gameObject(), face.name() + "Label", std::move(caption), 0, 0, 24);
  return face.gameObject();
}

engine::GameObject& AddPanel(engine::GameObject& root, std::string name, std::string title, bool shown) {
  auto& panel = ui::Tools::AddChild(root, std::move(name));
  panel.AddComponent<ui::Panel>();
  // The background spans y from -290 to 230 (centre -30, height 520), the room that titles and
  // buttons have to fit in.
  auto& back = ui::Tools::AddWidget<ui::simple::Graphic>(panel, panel.name() + "Background", 900, 520);
  back.SetColor(kPanelColor);
  back.depth = 1;
  back.transform().localPosition = {0, -30, 0};
  AddLabel(panel, panel.name() + "Title", std::move(title), 0, 190, 36);
  panel.SetActive(shown);
  return panel;
}

void AddChangeButton(engine::GameObject& from, engine::GameObject& to, std::string name, std::string caption, float x,
                     float y) {
  auto& button = AddClickable(from, std::move(name), std::move(caption), x, y);
  // No panel to close: the button closes the panel it sits on.
  button.AddComponent<ChangePanelButton>().panelToOpen = &to;
}

void AddReturnPanelButton(engine::GameObject& panel, std::string name, float x, float y) {
  AddClickable(panel, std::move(name), "Back", x, y).AddComponent<ReturnPanelButton>();
}

void AddTabs(engine::GameObject& panel) {
  auto& group = ui::Tools::AddChild(panel, "Tabs");
  group.transform().localPosition = {0, 90, 0};
  auto& controller = group.AddComponent<TabController>();
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    // The page is a child of the panel, not of the tab group, so its label at y 10 sits below the
    // tabs, whose group is at y 90.
    auto& page = ui::Tools::AddChild(panel, "Page" + n);
    page.AddComponent<KitDemoPage>();
    AddLabel(page, "Page" + n + "Label", "Page " + n, 0, 10);

    // Centres fall at x -230, 0 and 230; tabs 200 wide leave 30 units between neighbours.
    auto& tabObject = AddClickable(group, "Tab" + n, "Tab " + n, -230.f + 230.f * static_cast<float>(i), 0, 200, 56);
    tabObject.AddComponent<ui::simple::Button>();
    auto& tab = tabObject.AddComponent<TabButton>();
    tab.controller = &controller;
    tab.TabReceiver = &page;
    auto& tristate = tabObject.AddComponent<TristateButton>();
    tristate.graphics.emplace_back(tabObject.GetComponent<ui::simple::Image>());
    tristate.selectedColor = {0.95f, 0.7f, 0.2f, 1.f};
    // The same colour as AddClickable's face, so an unselected tab looks like the scene's plain
    // buttons and the selected one stands out.
    tristate.unselectedColor = kButtonColor;
    tristate.disabledColor = {0.35f, 0.35f, 0.35f, 1.f};
    tristate.useInitialState = true;
    tristate.initialState = TristateButton::State::Unselected;
    // The callback holds a handle rather than a reference and tests it on each change, so a
    // tristate that is gone is skipped instead of being used through a dangling reference.
    tab.onValueChanged.Add([handle = engine::Handle<TristateButton>(&tristate)](bool selected) {
      if (TristateButton* t = handle.Get()) selected ? t->Select() : t->Deselect();
    });
    // All three tabs begin Unselected, so the controller is told which one to select first.
    if (i == 0) controller.startSelectedButton = &tab;
  }
}

void BuildKitDemo(engine::Scene& scene) {
  auto& root = ui::CreateScreenRoot(720);
  auto& a = AddPanel(root, "PanelA", "Panel A", true);
  auto& b = AddPanel(root, "PanelB", "Panel B", false);
  auto& c = AddPanel(root, "PanelC", "Panel C", false);
  AddChangeButton(a, b, "OpenB", "Open panel B", 0, -200);
  AddTabs(a);
  AddChangeButton(b, c, "OpenC", "Open panel C", 130, -200);
  AddReturnPanelButton(b, "BackFromB", -130, -200);
  AddReturnPanelButton(c, "BackFromC", 0, -200);

  auto& audio = ui::Tools::AddChild(c, "AudioToggles");
  audio.transform().localPosition = {0, 0, 0};
  scene.Expose("AudioToggles", audio);
  PlaceAudioKit(scene, audio);

  // Three more panels from A, each placing one family of the kit's pieces.
  auto& touch = AddPanel(root, "PanelTouch", "Touch and accelerometer", false);
  auto& behaviours = AddPanel(root, "PanelBehaviours", "Behaviours", false);
  auto& widgets = AddPanel(root, "PanelWidgets", "Widgets", false);
  AddChangeButton(a, touch, "OpenTouch", "Touch", -230, -110);
  AddChangeButton(a, behaviours, "OpenBehaviours", "Behaviours", 0, -110);
  AddChangeButton(a, widgets, "OpenWidgets", "Widgets", 230, -110);
  // Dropping the five letters of "Panel" turns "PanelTouch" into "BackFromTouch". A panel added to
  // this list should keep that prefix; a name shorter than five characters would make substr
  // throw.
  for (engine::GameObject* panel : {&touch, &behaviours, &widgets})
    AddReturnPanelButton(*panel, "BackFrom" + panel->name().substr(5), 0, -240);
  PlaceTouchKit(scene, touch);
  PlaceBehaviourKit(scene, behaviours);
  PlaceSpawnerKit(scene, behaviours);
  PlaceWidgetKit(scene, widgets);

  auto& managerObject = engine::GameObject::Create("PanelManager");
  auto& manager = managerObject.AddComponent<PanelManager>();
  // GetComponent finds a ui::Panel on each of these because AddPanel attached one; a new panel has
  // to be listed here to be registered.
  for (engine::GameObject* panel : {&a, &b, &c, &touch, &behaviours, &widgets})
    manager.panelsToRegister.emplace_back(panel->GetComponent<ui::Panel>());
  manager.autoStartPanel = true;
  // The start panel is given by name, so it has to match a registered panel; A is also the only
  // one built shown.
  manager.startPanel = a.name();

  engine::GameObject::Create("ReturnButton").AddComponent<ReturnButton>().returnType = ReturnType::PanelManager;
  engine::GameObject::Create("Overlay").AddComponent<KitDemoOverlay>();
}

}  // namespace

void RegisterKitDemo() { engine::SceneManager::RegisterScene(kKitDemoScene, BuildKitDemo); }

}  // namespace com::qor::standards
