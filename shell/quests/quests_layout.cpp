/*
 * Builds the quests popup, its row template and the button that opens it, and attaches them to a
 * scene. RegisterQuestTemplates has to run before BuildPopupQuests, which loads the row template
 * by its name. Each builder creates the widgets and stores the ones that change at run time in the
 * component's fields, so the components need no search by name. The popup is built before the
 * button, because the button opens it and hands it the badge to recount.
 */
#include "shell/quests/quests_layout.h"

#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/popups/popup_templates.h"
#include "platform/engine/animation.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/grid.h"
#include "platform/ui/panel.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/tweener.h"
#include "shell/heading/layout_parts.h"
#include "shell/quests/popup_quests.h"
#include "shell/quests/quest_item.h"
#include "shell/quests/quests_alert.h"

namespace shell {

namespace {

using engine::GameObject;
using engine::Vector3;
using namespace layout;

// Depth bands inside a row and inside the popup's panel.
enum RowDepth { kRowBack = 0, kRowBorder = 1, kRowArt = 2, kRowFill = 3, kRowText = 4 };
// These bands order widgets inside one panel. Some parts borrow a higher band just to lie above a
// neighbour: the experience label uses kButton to stand over an icon at kText, and the badge's
// number uses kButton + 1.
enum PopupDepth { kBackdrop = 0, kBox = 1, kArt = 2, kText = 3, kButton = 4 };

// The popup draws above its screen and its heading bar, below the popup service's own popups
// (the tooltip it opens among them) and the fly-out.
constexpr int kPopupPanelDepth = popup_templates::kPanelDepth - 10;
constexpr int kListWidth = 600;
// Two rows of kRowHeight fill this height: 500 / 250 = 2.
constexpr int kListHeight = 500;
// The row as laid out; the popup gives it the list's width and the grid its height.
constexpr int kRowWidth = kListWidth - PopupQuests::kRowMargin;
// The grid gives each row floor(width / 2.2) of height.
constexpr int kRowHeight = 250;
constexpr int kStars = 5;

// Puts a reward's icon at x and its number 60 further right on the same line, so the Coin pair
// stands at -240 and -180. Just the label is returned, since the row keeps no handle to the icon.
ui::Label& Reward(GameObject& row, const std::string& name, const std::string& icon, float x) {
  AddSprite(row, name + "Icon", icon, 40, 40, {x, -40, 0}, kRowArt);
  auto& label = AddLabel(row, name + "Label", 24, 90, {x + 60, -40, 0}, kRowText);
  return label;
}

// Fills a new object with one quest row. QuestItem is added first because each later part is
// stored in one of its fields; a part added here without such a field stays as laid out unless it
// is looked up.
void BuildRow(GameObject& root) {
  auto& item = root.AddComponent<QuestItem>();
  // The row's own widget is its background: the popup sizes it, a tap on it collects.
  auto& back = root.AddComponent<ui::Sprite>();
  back.SetDimensions(kRowWidth, kRowHeight);
  back.SetSpriteName("quest_pamphlet_daily");
  back.depth = kRowBack;
  item.pamphletSprite = back;
  root.AddComponent<ui::BoxCollider>();
  auto& tap = root.AddComponent<ui::Button>();
  // The handler is passed as text, so renaming OnClickedQuestItem in QuestItem means changing this
  // string too.
  ui::EventDelegate::Add(tap.onClick, ui::EventDelegate(&item, "OnClickedQuestItem"));
  // Dragging a row drags the list.
  root.AddComponent<ui::DragScrollView>();
  // Both scale effects, this one and the pulse below, start disabled, so a new row rests at its
  // own size until one is enabled through the item's fields.
  auto& press = root.AddComponent<ui::ButtonScale>();
  press.SetEnabled(false);
  item.buttonScale = press;
  auto& pulse = root.AddComponent<ui::TweenScale>();
  pulse.from = Vector3::One();
  // At its peak the pulse makes the row 3 percent wider and taller. One way takes 0.6 seconds, so
  // a full swing there and back lasts 1.2.
  pulse.to = {1.03f, 1.03f, 1.f};
  pulse.duration = 0.6f;
  pulse.style = ui::Tweener::Style::PingPong;
  pulse.SetEnabled(false);
  item.tweenScale = pulse;

  item.borderSprite = AddSprite(root, "Border", "quest_border", kRowWidth, kRowHeight, {}, kRowBorder);
  // The glow shares the background's band, which keeps it under the border, the art and the text.
  auto& glow = AddSprite(root, "Glow", "quest_glow", kRowWidth, kRowHeight, {}, kRowBack);
  item.glowSprite = glow;
  auto& description = AddLabel(root, "DescriptionLabel", 26, 520, {0, 75, 0}, kRowText);
  // A long description gets smaller letters instead of running out of its 520 width.
  description.overflowMethod = ui::Label::Overflow::ShrinkContent;
  item.descriptionLabel = description;
  // Track, fill and number share one position and are told apart by depth alone: 2, 3 and 4, so
  // the fill covers the track and the number stays readable on top.
  AddSprite(root, "ProgressBack", "bar_background", 360, 24, {-60, 20, 0}, kRowArt);
  item.progressBar = AddBar(root, "ProgressBar", "bar_fill", 360, 24, {-60, 20, 0}, kRowFill);
  item.progressLabel = AddLabel(root, "ProgressLabel", 22, 120, {-60, 20, 0}, kRowText);
  item.coinRewardLabel = Reward(root, "Coin", "Moeda", -240);
  item.diamondRewardLabel = Reward(root, "Diamond", "Diamante", -90);
  item.expRewardLabel = Reward(root, "Exp", "icon_exp", 60);
  // Hidden in the template. The item keeps the label's object, not the label, because the object
  // is what gets switched on and off.
  auto& done = AddLabel(root, "DoneLabel", 28, 240, {0, -95, 0}, kRowText, "CollectNow");
  done.SetColor({0.49f, 0.85f, 0.34f, 1});
  done.gameObject().SetActive(false);
  item.doneLabel = done.gameObject();
  // Stars are appended from left to right, 40 apart, so the index in item.stars is also the star's
  // place on screen.
  for (int i = 0; i < kStars; ++i)
    item.stars.emplace_back(
        AddSprite(root, "Star" + std::to_string(i), "star_empty", 32, 32, {170.f + 40.f * i, 20, 0}, kRowArt));
  item.missionsColor = {ui::Color{0.95f, 0.75f, 0.3f, 1}, ui::Color{0.45f, 0.65f, 0.95f, 1}};
  // Entries in these lists are known by position: the daily pamphlet is 0 and the series one 1,
  // and below, the full star is 0 and the empty one 1. Swapping a pair swaps the looks.
  item.pamphletSpriteNames = {"quest_pamphlet_daily", "quest_pamphlet_series"};
  item.starSpriteNames = {"star_full", "star_empty"};
  item.questParticle = engine::AssetRef<GameObject>(engine::Resources::Load(kQuestParticleTemplate));
}

// The burst plays as soon as it is created, so whoever creates it need not start it. Its depth of
// 5 lifts it over the row's text at 4, and its length is tied to QuestItem::kFeedbackSeconds so
// that the two change together.
void BuildParticle(GameObject& root) {
  auto& sprite = root.AddComponent<ui::Sprite>();
  sprite.SetSpriteName("quest_particle");
  sprite.SetDimensions(120, 120);
  sprite.depth = kRowText + 1;
  auto& burst = root.AddComponent<engine::ParticleSystem>();
  burst.playOnAwake = true;
  burst.duration = QuestItem::kFeedbackSeconds;
}

// Both sections take their grid from here, which gives daily and series rows the same 600 by 250
// cell to start with. The grids are left empty; the popup holds the row template.
ui::Grid& AddGrid(GameObject& parent, const std::string& name) {
  auto& go = Child(parent, name);
  auto& grid = go.AddComponent<ui::Grid>();
  grid.arrangement = ui::Grid::Arrangement::Vertical;
  grid.cellWidth = kListWidth;
  grid.cellHeight = kRowHeight;
  return grid;
}

}  // namespace

void RegisterQuestTemplates() {
  // The particle first: the row's template holds it.
  engine::Resources::Register(kQuestParticleTemplate, BuildParticle);
  engine::Resources::Register(kQuestItemTemplate, BuildRow);
}

// Wires the popup completely before hiding it. The returned reference is to a component on an
// inactive object, which stays unseen until ShowPopup.
PopupQuests& BuildPopupQuests(GameObject& parent) {
  auto& root = Child(parent, "PopupQuests");
  root.AddComponent<ui::Panel>().depth = kPopupPanelDepth;
  auto& popup = root.AddComponent<PopupQuests>();
  popup._questTemplate = engine::AssetRef<GameObject>(engine::Resources::Load(kQuestItemTemplate));
  // The dark sheet has a collider but no click handler: it catches taps meant for the screen
  // behind, and tapping it does not close the popup.
  auto& backdrop = AddSprite(root, "Backdrop", "backdrop", 2560, 1440, {}, kBackdrop);
  backdrop.SetColor({0, 0, 0, 0.6f});
  backdrop.gameObject().AddComponent<ui::BoxCollider>();
  AddSprite(root, "Box", "quests_box", 700, 660, {}, kBox);
  AddLabel(root, "Title", 36, 300, {60, 290, 0}, kText, "Quests");
  auto& close = AddButton(root, "CloseButton", "button_close", 64, 64, {320, 290, 0}, kButton);
  // Both click handlers below capture this handle instead of a reference, so a click that comes
  // after the popup is gone finds null and does nothing.
  engine::Handle<PopupQuests> handle(popup);
  ui::EventDelegate::Add(close.onClick, ui::EventDelegate([handle] {
                           if (auto* p = handle.Get()) p->ClosePopup();
                         }));

  // The counter block the fly-out lifts, and the container inside it that it aims at.
  auto& block = Child(root, "HeroExpBlock", {-230, 290, 0});
  auto& container = Child(block, "HeroExpContainer");
  popup._heroExpContainer = container;
  AddSprite(container, "Frame", "heading_counter", 200, 56, {}, kArt);
  AddSprite(container, "Icon", "icon_exp", 48, 48, {-75, 0, 0}, kText);
  popup._heroExpLabel = AddLabel(container, "HeroExpLabel", 26, 130, {15, 0, 0}, kButton);

  // The list: a clipping panel the scroll view moves, the table stacking its two sections.
  auto& view = Child(root, "ScrollView", {0, -30, 0});
  auto& clip = view.AddComponent<ui::Panel>();
  // The list has its own panel one step above the popup's, so rows draw over the box. Row depths
  // therefore compete with one another here and not with the popup's own widgets.
  clip.depth = kPopupPanelDepth + 1;
  clip.clipping = ui::Panel::Clipping::SoftClip;
  clip.SetRect(0, 0, kListWidth, kListHeight);
  auto& scroll = view.AddComponent<ui::ScrollView>();
  scroll.movement = ui::ScrollView::Movement::Vertical;
  popup._scrollView = scroll;
  // The table lays its sections out from its left edge.
  auto& tableObject = Child(view, "Table", {-kListWidth / 2.f, kListHeight / 2.f - 20, 0});
  auto& table = tableObject.AddComponent<ui::Table>();
  // One column puts the table's children under each other. They are created below in the order
  // they should appear: daily title, daily grid, series title, series grid.
  table.columns = 1;
  popup._table = table;
  auto& dailyTitle = AddLabel(tableObject, "DailyTitle", 30, kRowWidth, {}, kText, "DailyQuests");
  popup._dailyTitle = dailyTitle.gameObject();
  // As a child of the title, the info button disappears with it when the popup hides _dailyTitle.
  auto& info = AddButton(dailyTitle.gameObject(), "DailyInfoButton", "btn_info", 44, 44, {260, 0, 0}, kButton);
  ui::EventDelegate::Add(info.onClick, ui::EventDelegate([handle] {
                           if (auto* p = handle.Get()) p->OnShowDailyTooltip();
                         }));
  popup._gridDaily = AddGrid(tableObject, "GridDaily");
  AddLabel(tableObject, "SeriesTitle", 30, kRowWidth, {}, kText, "Achievements");
  popup._gridFixed = AddGrid(tableObject, "GridFixed");

  root.SetActive(false);
  return popup;
}

// Button and popup are linked both ways: the click opens the popup through a handle, and the popup
// receives the alert so that it can ask for a new count.
GameObject& BuildQuestsButton(GameObject& parent, PopupQuests& popup) {
  auto& button = AddButton(parent, "QuestsButton", "btn_quests", 140, 90, {520, -250, 0}, kButton);
  AddLabel(button.gameObject(), "Label", 24, 130, {0, -30, 0}, kText, "Quests");
  // The alert component sits on the button and not on the badge, since the badge is the object it
  // switches off.
  auto& alert = button.gameObject().AddComponent<QuestsAlert>();
  auto& badge = AddSprite(button.gameObject(), "QuestsAlertIcon", "icon_alert", 40, 40, {60, 38, 0}, kButton);
  alert.questsAlertIcon = badge.gameObject();
  alert.questsLabel = AddLabel(badge.gameObject(), "QuestsCountLabel", 22, 40, {}, kButton + 1);
  // CheckQuestsAlert leaves the badge alone while there are no achievements, so this hidden state
  // is what the player sees until a count has been made.
  badge.gameObject().SetActive(false);
  popup._questAlert = alert;
  engine::Handle<PopupQuests> target(popup);
  ui::EventDelegate::Add(button.onClick, ui::EventDelegate([target] {
                           if (PopupQuests* p = target.Get()) p->ShowPopup();
                         }));
  return button.gameObject();
}

// Nothing is built at the call; the function given here runs when the named scene loads.
void AddQuestsToScreen(const std::string& scene) {
  engine::SceneManager::AddSceneExtension(scene, [](engine::Scene& loaded) {
    GameObject* root = loaded.Exposed("Root");
    // Without a root the screen is left without quests, and the log names the scene.
    if (!root) {
      engine::Log::Error("Quests: the scene " + loaded.name() + " exposes no \"Root\" to put the quests under");
      return;
    }
    auto& popup = BuildPopupQuests(*root);
    BuildQuestsButton(*root, popup);
    loaded.Expose("PopupQuests", popup.gameObject());
  });
}

}  // namespace shell
