/*
 * Builds the battle board in code and registers the scene with the templates it draws on.
 * RegisterBattle runs first and stores a builder, which calls BuildGameplay when the scene is
 * loaded. BuildGameplay creates the networked objects in a fixed order, then the meter, the two
 * grids that refer to it, the managers that share the grids' slots, the texts, the hand and the
 * faction skill. It exposes the main objects by name and ends with BuildArena, which finds them
 * through those names. The slot positions are in board units, while the sizes inside a slot are in
 * interface units.
 */
#include "match/gameplay/gameplay_scene.h"

#include <array>
#include <vector>

#include "battle/conditions/condition_templates.h"
#include "battle/widgets/action_card_visual.h"
#include "battle/hand/card_view_controller.h"
#include "battle/actions/action_handler.h"
#include "battle/definitions/enums.h"
#include "battle/effects/battle_effects_handler.h"
#include "battle/effects/battle_text_handler.h"
#include "battle/effects/damage_text_feedback.h"
#include "battle/effects/effect_templates.h"
#include "battle/equipment/equipment_templates.h"
#include "battle/fsm/match_fsm.h"
#include "battle/grid/slot.h"
#include "battle/grid/swap_manager.h"
#include "battle/grid/target_manager.h"
#include "battle/hand/deck_manager.h"
#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_spawn.h"
#include "battle/meter/action_points_handler.h"
#include "battle/skill/faction_skill_controller.h"
#include "battle/widgets/card_templates.h"
#include "foundation/ui_utils/perlin_shake.h"
#include "match/ai/opponent_templates.h"
#include "match/event/event_popup_layout.h"
#include "match/event/halloween_scene.h"
#include "match/gameplay/arena_layout.h"
#include "match/gameplay/hand_layout.h"
#include "match/participant/guild_player.h"
#include "match/table/table_controller.h"
#include "platform/engine/engine.h"
#include "platform/realtime/network_view.h"
#include "platform/ui/screen_root.h"
#include "platform/ui/ui.h"
#include "startup/connection_watcher.h"
#include "startup/scene_loader.h"

namespace match {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

// The inverse of the board's scale. The board is enlarged by kBoardUnit and each slot shrunk by
// the same factor, so the two cancel: slot positions count in board units, but a 116 wide tile
// stays 116 interface units wide.
constexpr Vector3 kPixelScale{1.f / kBoardUnit, 1.f / kBoardUnit, 1.f / kBoardUnit};
// Slot centres in board units: the local team below, its front row facing the opponent's front
// row across the middle, so slot i of one team faces slot i of the other.
constexpr std::array<float, 3> kColumnX = {-1.75f, 0.f, 1.75f};
constexpr float kLocalFrontY = -0.95f, kLocalBackY = -2.75f;
constexpr float kOpponentFrontY = 1.25f, kOpponentBackY = 3.05f;
// In interface units; the highlights use the same size so that they cover the tile exactly.
constexpr int kTileSize = 116;
// The slots the computer may move a hero to from each slot: its row neighbours and its column
// partner, the pairs the swap rule allows (-1 ends a shorter list).
constexpr std::array<std::array<int, 3>, 6> kNeighbours = {
    {{1, 3, -1}, {0, 2, 4}, {1, 5, -1}, {0, 4, -1}, {1, 3, 5}, {2, 4, -1}}};

// Drawing order within the board: tiles, highlights, then (from 10) the heroes that stand on the
// slots, then the bars and the equipment icon over them.
enum Depth : int {
  kBackground = 0,
  kTile = 1,
  kHighlight = 2,
  // The entries after this count up by one: 41 for the life fill, 42 and 43 for the attack pair.
  // Each fill thus covers its own backing. Hero parts start at 10 and have to stay below 40 to
  // remain under the bars.
  kLifeBack = 40,
  kLifeFill,
  kAttackBack,
  kAttackFill,
  kEquipment = 46,
  kEquipmentVisual,
  kHud = 80,
};

// One colour per EffectType value, in value order.
const std::array<Color, 11> kTextColors = {
    Color{1.f, 1.f, 1.f, 1.f},         // NORMAL
    Color{0.56f, 0.82f, 0.31f, 1.f},   // POISON
    Color{1.f, 0.48f, 0.18f, 1.f},     // FIRE
    Color{0.62f, 0.89f, 1.f, 1.f},     // FROZEN
    Color{1.f, 0.84f, 0.2f, 1.f},      // CRITICAL
    Color{0.72f, 0.5f, 1.f, 1.f},      // SPECTRAL
    Color{0.45f, 1.f, 0.5f, 1.f},      // HEAL
    Color{0.6f, 0.72f, 0.88f, 1.f},    // ARMOR_BREAK
    Color{0.85f, 0.85f, 0.85f, 1.f},   // BLOCK
    Color{1.f, 0.62f, 0.2f, 1.f},      // CRITICAL_N_BLOCK
    Color{1.f, 0.96f, 0.82f, 1.f},     // DIALOGUE
};
// A new EffectType stops the build until a colour is added for it. Only the number is checked, not
// the order, so the rows have to be kept in step with the enumeration by hand.
static_assert(kTextColors.size() == EnumNames<EffectType>::names.size());

// Used twice in BuildMeter, for the bar's fill and for the meter's startColor, so that the colour
// the meter knows as normal is the one first drawn.
const Color kApBarColor{0.33f, 0.72f, 1.f, 1.f};
const Color kApUseFlash{1.f, 1.f, 0.65f, 1.f};
const Color kApRefusedFlash{1.f, 0.25f, 0.2f, 1.f};

// Here the depth is a required argument placed before the position, as the board's widgets share
// one order given by the Depth values.
ui::Sprite& AddSprite(GameObject& parent, std::string name, std::string image, int w, int h, int depth,
                      Vector3 at = {}) {
  auto& s = ui::Tools::AddWidget<ui::Sprite>(parent, std::move(name), w, h);
  s.SetSpriteName(std::move(image));
  s.depth = depth;
  s.transform().localPosition = at;
  return s;
}

// Takes the text itself instead of a localisation key; callers that want a translated text pass an
// empty string and add a Localize. The depth is 81, just over the HUD backings at 80.
ui::Label& AddLabel(GameObject& parent, std::string name, std::string text, int size, int w, Vector3 at = {}) {
  auto& l = ui::Tools::AddWidget<ui::Label>(parent, std::move(name), w, size + 12);
  l.fontSize = size;
  l.depth = kHud + 1;
  l.SetText(std::move(text));
  l.transform().localPosition = at;
  return l;
}

// A sprite that shows only part of its image, according to its fill amount. Horizontal serves the
// straight bars and Radial360 the rings. The amount is not set here.
ui::Sprite& AddFilled(GameObject& parent, std::string name, std::string image, int w, int h, int depth, Vector3 at,
                      ui::Sprite::FillDirection direction) {
  auto& s = AddSprite(parent, std::move(name), std::move(image), w, h, depth, at);
  s.type = ui::Sprite::Type::Filled;
  s.fillDirection = direction;
  return s;
}

// A highlight the logic shows and hides; hidden until then.
engine::Handle<GameObject> AddHighlight(GameObject& slot, std::string name, std::string image, Color tint) {
  // Tile sized at depth 2, so it shows over the tile at 1 and under a hero standing on the slot.
  auto& s = AddSprite(slot, std::move(name), std::move(image), kTileSize, kTileSize, kHighlight);
  s.SetColor(tint);
  s.gameObject().SetActive(false);
  return s.gameObject().handle();
}

// The swap gesture: the slot hears the pointer over it, the press, the pointer leaving (also
// when a dragged pointer passes on) and the release.
void BindPointer(Slot& slot) {
  auto& listener = ui::EventListener::Get(slot.gameObject());
  // The callbacks capture a handle, not the reference. Once the slot is destroyed the handle gives
  // null and a late pointer event does nothing.
  engine::Handle<Slot> h(slot);
  // Leaving without a drag passes null to OnMouseOut; the drag handler below passes the dragged
  // object, which is how the slot can tell the two apart.
  listener.onHover = [h](GameObject*, bool over) {
    if (auto* s = h.Get()) over ? s->MouseOver() : s->OnMouseOut(nullptr);
  };
  // A pointer that arrives while dragging counts as a plain hover, so the slot under a drag gets
  // the same MouseOver call.
  listener.onDragOver = [h](GameObject*, GameObject*) {
    if (auto* s = h.Get()) s->MouseOver();
  };
  listener.onDragOut = [h](GameObject*, GameObject* dragged) {
    if (auto* s = h.Get()) s->OnMouseOut(dragged);
  };
  listener.onPress = [h](GameObject*, bool pressed) {
    if (auto* s = h.Get()) pressed ? s->Press() : s->Release();
  };
}

// Builds one slot with its highlights, bars and equipment icon. Index 0 to 2 is the front row and
// 3 to 5 the back row, with the column given by index modulo 3: index 4 stands in the middle
// column, at y -2.75 for team 1 and 3.05 for team 2. The links to facing and rear slots are left
// to the callers, since those slots may not exist yet.
Slot& BuildSlot(GameObject& grid, int team, int index, ActionPointsHandler& meter) {
  const bool front = index < 3;
  const float y = team == 1 ? (front ? kLocalFrontY : kLocalBackY) : (front ? kOpponentFrontY : kOpponentBackY);
  auto& tile = AddSprite(grid, "Slot" + std::to_string(team) + "_" + std::to_string(index), "slot_tile", kTileSize,
                         kTileSize, kTile, {kColumnX[static_cast<std::size_t>(index % 3)], y, 0});
  auto& go = tile.gameObject();
  go.transform().localScale = kPixelScale;
  // The tile needs a collider to be found by the pointer; the events bound at the end depend on
  // it.
  go.AddComponent<ui::BoxCollider>();
  auto& slot = go.AddComponent<Slot>();
  slot.SlotID = index;
  slot.teamID = team;
  // Team 1 is the local player's side on whichever client builds the scene, so isMine is a local
  // view and differs from any shared numbering of the players.
  slot.isMine = team == 1;
  // Slot 4 gets 1, 3 and 5; slot 0 gets 1 and 3, its closing -1 being skipped.
  for (int n : kNeighbours[static_cast<std::size_t>(index)])
    if (n >= 0) slot.possibleSwipeID.push_back(n);
  // Slots of both teams receive the same meter; there is one per scene.
  slot.apHandler = &meter;

  // Four separate objects, so more than one state can show at once. The two card highlights share
  // an image and differ by tint: green for the ordinary one, red for the negative one.
  slot.mouseOverEffect = AddHighlight(go, "MouseOver", "slot_hover", {1.f, 1.f, 1.f, 0.35f});
  slot.swapFeedback = AddHighlight(go, "SwapFeedback", "slot_swap", {1.f, 0.85f, 0.3f, 0.6f});
  slot.cardFeedback = AddHighlight(go, "CardFeedback", "slot_card", {0.4f, 1.f, 0.45f, 0.5f});
  slot.negativeCardFeedback = AddHighlight(go, "NegativeCardFeedback", "slot_card", {1.f, 0.3f, 0.25f, 0.5f});

  // The straight bars under the hero and the circular ones at its lower corners; the slot keeps
  // the style the balance tables ask for and hides the other.
  using Fill = ui::Sprite::FillDirection;
  auto& lifeFill = AddFilled(go, "LifeBar", "bar_life", 100, 10, kLifeFill, {0, -64, 0}, Fill::Horizontal);
  auto& lifeBack = AddSprite(go, "LifeBarBack", "bar_slot_back", 104, 14, kLifeBack, {0, -64, 0});
  // The fill comes first and the backing second, here and in the three lists below. Code that sets
  // the fill relies on that order.
  slot.lifeUI = {&lifeFill, &lifeBack};
  auto& lifeRing = AddFilled(go, "LifeCircle", "ring_life", 30, 30, kLifeFill, {-46, -46, 0}, Fill::Radial360);
  auto& lifeRingBack = AddSprite(go, "LifeCircleBack", "ring_back", 34, 34, kLifeBack, {-46, -46, 0});
  slot.lifeUICircle = {&lifeRing, &lifeRingBack};

  // The attack bars hang under one object with its own panel, so the straight bar and the ring can
  // be handled together through attackCanvas, apart from the life bars.
  auto& attackCanvas = ui::Tools::AddChild(go, "AttackCanvas");
  attackCanvas.AddComponent<ui::Panel>();
  slot.attackCanvas = attackCanvas.handle();
  // The life backing reaches down to -71 and the attack backing begins at -71.5, so the two bars
  // sit close without overlapping.
  auto& attackFill = AddFilled(attackCanvas, "AttackBar", "bar_attack", 100, 6, kAttackFill, {0, -76, 0},
                               Fill::Horizontal);
  auto& attackBack = AddSprite(attackCanvas, "AttackBarBack", "bar_slot_back", 104, 9, kAttackBack, {0, -76, 0});
  slot.attackUI = {&attackFill, &attackBack};
  auto& attackRing = AddFilled(attackCanvas, "AttackCircle", "ring_attack", 30, 30, kAttackFill, {46, -46, 0},
                               Fill::Radial360);
  auto& attackRingBack = AddSprite(attackCanvas, "AttackCircleBack", "ring_back", 34, 34, kAttackBack, {46, -46, 0});
  slot.attackUICircle = {&attackRing, &attackRingBack};
  // Empty until a hero stands here: its spawn draws the life bar, its attack cycle the other.
  for (ui::Sprite* image : {&lifeFill, &lifeRing, &attackFill, &attackRing}) image->SetFillAmount(0);
  // A backing has no fill amount to empty, so it would show as a bare frame; the life pairs are
  // therefore made transparent too. The attack pairs keep their alpha.
  for (ui::Sprite* image : {&lifeFill, &lifeBack, &lifeRing, &lifeRingBack}) image->SetAlpha(0);

  // Two things hide the equipment: the frame object is inactive and the picture inside it is
  // transparent. Both have to be undone for a picture to appear.
  auto& equipment = AddSprite(go, "Equipment", "equip_frame", 36, 36, kEquipment, {46, 40, 0});
  slot.equipment = &equipment;
  slot.equipmentAnimator = &equipment.gameObject().AddComponent<engine::Animator>();
  auto& equipmentVisual = AddSprite(equipment.gameObject(), "EquipmentVisual", "equip_none", 28, 28, kEquipmentVisual);
  equipmentVisual.SetAlpha(0);
  slot.equipmentVisual = &equipmentVisual;
  equipment.gameObject().SetActive(false);

  BindPointer(slot);
  return slot;
}

// Builds one team's six slots and returns them so that the position in the vector equals the
// SlotID; the managers and the links between slots index by it.
std::vector<engine::Handle<Slot>> BuildGrid(GameObject& board, int team, ActionPointsHandler& meter) {
  auto& grid = ui::Tools::AddChild(board, "Grid" + std::to_string(team));
  std::vector<engine::Handle<Slot>> slots;
  for (int i = 0; i < 6; ++i) slots.emplace_back(BuildSlot(grid, team, i, meter));
  // The slot behind each front-row slot; what each slot faces is set once both grids stand.
  for (int i = 0; i < 3; ++i) slots[static_cast<std::size_t>(i)]->backSlot = slots[static_cast<std::size_t>(i + 3)];
  // Only the front row has a backSlot: slot 1 is given slot 4. The back row keeps the default.
  return slots;
}

// Builds the action point bar, its icon and its warning, and gives the component its starting
// values. It must run before the grids, whose slots take a reference to the result.
ActionPointsHandler& BuildMeter(GameObject& root) {
  auto& go = ui::Tools::AddChild(root, "ActionPoints");
  go.transform().localPosition = {-370, -312, 0};
  auto& meter = go.AddComponent<ActionPointsHandler>();

  auto& barObject = ui::Tools::AddChild(go, "Bar");
  auto& back = AddSprite(barObject, "Background", "bar_ap_back", 324, 30, kHud);
  auto& fill = AddFilled(barObject, "Foreground", "bar_ap_fill", 316, 22, kHud + 1, {}, ui::Sprite::FillDirection::Horizontal);
  fill.SetColor(kApBarColor);
  // The progress bar drives the fill sprite, and the meter talks to the progress bar, not to the
  // sprite.
  auto& bar = barObject.AddComponent<ui::ProgressBar>();
  bar.foregroundWidget = &fill;
  bar.backgroundWidget = &back;
  meter.actionProgressBar = &bar;

  // The icon spans -232 to -168 and the bar's backing starts at -162, a gap of 6. The points label
  // is its child and moves with it.
  auto& icon = AddSprite(go, "APIcon", "icon_ap", 64, 64, kHud + 2, {-200, 0, 0});
  meter.apIcon = icon.gameObject().handle();
  auto& points = AddLabel(icon.gameObject(), "APLabel", "0", 32, 60);
  // Raised from the default 81 to 83; otherwise the number would lie behind the icon at 82.
  points.depth = kHud + 3;
  meter.apLabel = &points;

  // Localised, so the text is passed empty and supplied by the key. Hidden until the meter has a
  // refusal to show.
  auto& noEnergy = AddLabel(go, "NoEnergyLabel", "", 24, 420, {0, 44, 0});
  noEnergy.gameObject().AddComponent<ui::Localize>().key = "NoActionPoints_Gameplay";
  noEnergy.gameObject().SetActive(false);
  meter.noEnergyLabel = &noEnergy;

  meter.actionPointsFreq = kActionPointsFreq;
  meter.fastModeFreq = kFastModeFreq;
  // The count itself. The label was built with a plain 0, which is only a first text until the
  // meter writes to it.
  meter.m_actionPoints = kStartingActionPoints;
  meter.startColor = kApBarColor;
  meter.UseFlashColor = kApUseFlash;
  meter.NotEnoughtFlashColor = kApRefusedFlash;
  return meter;
}

// The state machine receives both labels and writes the time into them; the texts set here are
// what shows before its first update. The title starts empty.
GameObject& BuildClock(GameObject& root, MatchFSM& fsm) {
  auto& clock = ui::Tools::AddChild(root, "Clock");
  clock.transform().localPosition = {520, 316, 0};
  AddSprite(clock, "Background", "panel_clock", 180, 76, kHud);
  auto& title = AddLabel(clock, "TimeTitle", "", 22, 170, {0, 18, 0});
  auto& time = AddLabel(clock, "Timer", "01:20", 34, 170, {0, -12, 0});
  fsm.timeTitleLabel = &title;
  fsm.timerLabel = &time;
  return clock;
}

// Returned so that it can be exposed under its name, through which BuildArena finds and hides it
// when the arena supplies its own way out.
GameObject& BuildExitButton(GameObject& root) {
  auto& sprite = AddSprite(root, "ExitButton", "btn_exit", 160, 56, kHud, {-548, 320, 0});
  sprite.gameObject().AddComponent<ui::BoxCollider>();
  auto& button = sprite.gameObject().AddComponent<ui::Button>();
  // Until the matchmaking screen leads in and out of battles, the board's way back.
  ui::EventDelegate::Add(button.onClick, ui::EventDelegate([] { SceneLoader::Load(SceneLoader::sceneMainScreen); }));
  auto& label = AddLabel(sprite.gameObject(), "ExitLabel", "", 26, 150);
  label.gameObject().AddComponent<ui::Localize>().key = "Exit";
  return sprite.gameObject();
}

}  // namespace

// Fills the active scene from nothing. The order matters in three places: the networked objects
// come first, each part is built after those it refers to, and the names are exposed before
// BuildArena asks for them.
void BuildGameplay() {
  auto& scene = engine::SceneManager::GetActiveScene();

  // The scene's network views first and always, in one order: their ids follow the order the
  // scene wakes them, and both clients must give each the same id.
  auto& fsmObject = GameObject::Create("MatchFSM");
  // The order here is state machine, effects, deck; the arena adds the emojis and the table after
  // them. A new networked object put between these would shift the ids that follow, so both
  // clients would need the same change.
  fsmObject.AddComponent<realtime::NetworkView>();
  auto& fsm = fsmObject.AddComponent<MatchFSM>();
  auto& effectsObject = GameObject::Create("BattleEffects");
  effectsObject.AddComponent<realtime::NetworkView>();
  effectsObject.AddComponent<BattleEffectsHandler>();
  auto& deckObject = GameObject::Create("DeckManager");
  deckObject.AddComponent<realtime::NetworkView>();
  auto& deck = deckObject.AddComponent<DeckManager>();

  // The interface is laid out 720 units high, with y running from -360 to 360 around the centre;
  // the meter at -312 and the clock at 316 sit near its edges.
  auto& root = ui::CreateScreenRoot(720);
  AddSprite(root, "Background", "bg_battle", 4000, 720, kBackground);

  // BuildArena looks this object up by its name to add the opening move, so the name is part of
  // the contract between them.
  auto& cameraObject = GameObject::Create("Camera");
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.backgroundColor = {0.09f, 0.1f, 0.13f, 1.f};
  cameraObject.AddComponent<PerlinShake>().m_camera = &camera;

  auto& meter = BuildMeter(root);

  auto& board = ui::Tools::AddChild(root, "Board");
  board.transform().localScale = {kBoardUnit, kBoardUnit, kBoardUnit};
  // Both grids have to be complete before the loop below, which links slots across the teams.
  auto t2 = BuildGrid(board, 2, meter);
  auto t1 = BuildGrid(board, 1, meter);
  // Every slot faces the opposing front-row slot of its column: a hero attacks while a living
  // hero stands there, and the grid's own swaps keep a living hero in front of every column.
  for (int i = 0; i < 6; ++i) {
    // With the remainder, slot 4 faces the opponent's slot 1, just as slot 1 does; no slot ever
    // faces a back-row slot.
    t1[static_cast<std::size_t>(i)]->frontSlot = t2[static_cast<std::size_t>(i % 3)];
    t2[static_cast<std::size_t>(i)]->frontSlot = t1[static_cast<std::size_t>(i % 3)];
  }
  // A child of the board, so the damage texts share the slots' board units. The score labels made
  // further down hang under the root and use interface units.
  auto& texts = ui::Tools::AddChild(board, "Texts");

  auto& targetObject = ui::Tools::AddChild(root, "TargetManager");
  auto& targets = targetObject.AddComponent<TargetManager>();
  // The managers get copies of the vectors, but the handles in them point at the same slots. A
  // change to a slot is seen by both; a change to one manager's list is not.
  targets.t1 = t1;
  targets.t2 = t2;
  auto& swapObject = ui::Tools::AddChild(root, "SwapManager");
  auto& swaps = swapObject.AddComponent<SwapManager>();
  swaps.t1 = t1;
  swaps.t2 = t2;

  auto& clock = BuildClock(root, fsm);
  auto& scores = ui::Tools::AddChild(root, "ScoreLabels");

  auto& textObject = GameObject::Create("BattleTexts");
  auto& textHandler = textObject.AddComponent<BattleTextHandler>();
  textHandler.damagePoolParent = texts.handle();
  textHandler.damageTextTemplate = engine::AssetRef<GameObject>(engine::Resources::Load(battle::kDamageTextTemplate));
  textHandler.damagePoolAmount = kDamagePoolAmount;
  textHandler.uiPoolParent = scores.handle();
  textHandler.uiLabelTemplate = engine::AssetRef<GameObject>(engine::Resources::Load(battle::kScoreLabelTemplate));
  // Copied in EffectType order, so an effect's value is the index of its text colour.
  textHandler.textColors.assign(kTextColors.begin(), kTextColors.end());

  // Comes after the deck and the meter, which the hand is connected to.
  BuildHand(root, deck, meter);
  auto& skill = BuildFactionSkill(root);

  auto& exit = BuildExitButton(root);
  GameObject::Create("ConnectionWatcher").AddComponent<ConnectionWatcher>();

  // BuildArena reads Root, MatchFSM, DeckManager, Board and ExitButton from this list. Without the
  // first two it logs an error and adds nothing; the other three are skipped if absent.
  scene.Expose("Root", root);
  scene.Expose("Board", board);
  scene.Expose("TargetManager", targetObject);
  scene.Expose("SwapManager", swapObject);
  scene.Expose("ActionPoints", meter.gameObject());
  scene.Expose("MatchFSM", fsmObject);
  scene.Expose("BattleEffects", effectsObject);
  scene.Expose("BattleTexts", textObject);
  scene.Expose("Clock", clock);
  scene.Expose("DeckManager", deckObject);
  scene.Expose("FactionSkill", skill.gameObject());
  scene.Expose("ExitButton", exit);
  BuildArena();
}

// Call this before loading the battle scene: building it loads templates by key, and they have to
// be registered by then. The content folder goes to the effect, condition, equipment and opponent
// templates; the rest need no folder.
void RegisterBattle(const std::string& contentFolder) {
  battle::RegisterEffectTemplates(contentFolder);
  battle::RegisterConditionTemplates(contentFolder);
  battle::RegisterEquipmentTemplates(contentFolder);
  battle::RegisterHeroViewTemplate();
  battle::RegisterCardWidgetTemplates();
  RegisterOpponentTemplates(contentFolder);
  RegisterHandTemplates();
  RegisterGuildPlayerTemplate();
  RegisterEventPopupTemplate();
  TableController::ListenToDurableReplies();
  // Only the builder is stored here. It runs when the scene is loaded, so each load builds a new
  // set of objects.
  engine::SceneManager::RegisterScene(SceneLoader::sceneGameplay, [](engine::Scene&) { BuildGameplay(); });
  RegisterHalloweenScene();
}

}  // namespace match
