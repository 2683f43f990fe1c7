/*
 * Creates the widgets of the match flow in code and wires them to the components that run it.
 * BuildArena is the entry point: it takes the board's objects from the scene by their exposed
 * names, creates the objects that carry network views, then calls the local Build helpers, which
 * hand back pointers to their widgets. References are joined in the order they become available:
 * the table first, the match maker that points at it, the results that point at the match maker,
 * and then the table's own link to the results. The objects belong to the scene; the structs here
 * only carry pointers during the build.
 */
#include "match/gameplay/arena_layout.h"

#include <string>
#include <vector>

#include "battle/fsm/match_fsm.h"
#include "battle/grid/slot.h"
#include "battle/hand/deck_manager.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/ui_utils/ui_utils.h"
#include "match/connection/ranked_match_making.h"
#include "match/matchmaking/match_making_handler.h"
#include "match/matchmaking/simple_match_maker.h"
#include "match/participant/guild_player.h"
#include "match/prematch/emoji_handler.h"
#include "match/prematch/pre_match_panel.h"
#include "match/results/victory_showdown.h"
#include "match/table/table_controller.h"
#include "platform/engine/engine.h"
#include "platform/realtime/network_view.h"
#include "platform/ui/ui.h"

namespace match {

namespace {

using engine::GameObject;
using engine::Handle;
using engine::Vector3;

// Panel depths: each layer draws, and catches the pointer, above the board and the ones before
// it; the popup service's popups (100) stay above them all.
enum PanelDepth : int {
  // Negative, so the battle backgrounds sort beneath the other panels built here.
  kBackgroundPanel = -10,
  // The emoji box takes this value plus one, 41, which still leaves it under the arena at 50:
  // while the arena is up, the emoji button is covered.
  kEmojiPanel = 40,
  kArenaPanel = 50,
  kPreMatchPanel = 60,
  kBannerPanel = 65,
  // Shared by the results holder and its three outcome panels; the score panel takes 71 to stand
  // over them.
  kResultPanel = 70,
  kSearchPopupPanel = 90,
};

// Adds a child with its own panel, so its content is layered as a group by the panel's depth. The
// depths given to sprites and labels inside are a separate, finer order.
GameObject& AddPanel(GameObject& parent, std::string name, int depth) {
  auto& go = ui::Tools::AddChild(parent, std::move(name));
  go.AddComponent<ui::Panel>().depth = depth;
  return go;
}

// The position is local to the parent, and a sprite with no depth given is a backdrop at 0. The
// reference returned stays owned by the scene.
ui::Sprite& AddSprite(GameObject& parent, std::string name, std::string image, int w, int h, Vector3 at = {},
                      int depth = 0) {
  auto& s = ui::Tools::AddWidget<ui::Sprite>(parent, std::move(name), w, h);
  s.SetSpriteName(std::move(image));
  s.depth = depth;
  s.transform().localPosition = at;
  return s;
}

// The box is 12 units taller than the font, so size 28 gives a height of 40. Depth 5 puts text
// over this file's ordinary sprites, which use 0 to 4; the coins at 6 pass over it. Without a key
// no Localize is added, and the text is left for code to set, as with the player names.
ui::Label& AddLabel(GameObject& parent, std::string name, int size, int w, Vector3 at = {}, std::string key = {}) {
  auto& l = ui::Tools::AddWidget<ui::Label>(parent, std::move(name), w, size + 12);
  l.fontSize = size;
  l.depth = 5;
  l.transform().localPosition = at;
  if (!key.empty()) l.gameObject().AddComponent<ui::Localize>().key = std::move(key);
  return l;
}

// A button: a sprite with a collider and a localised caption.
ui::Button& AddButton(GameObject& parent, std::string name, std::string image, int w, int h, Vector3 at,
                      std::string captionKey = {}) {
  // Depth 2 sets the button over its panel's background at 0 and under its own caption at 5. The
  // collider goes on the same object as the button, since that is what the pointer hits.
  auto& sprite = AddSprite(parent, std::move(name), std::move(image), w, h, at, 2);
  sprite.gameObject().AddComponent<ui::BoxCollider>();
  auto& button = sprite.gameObject().AddComponent<ui::Button>();
  // The caption is kept 5 units inside each edge: the 280 wide fight button gets a 270 wide label.
  // With no key the button stays bare, either because its image says enough or because the caller
  // adds its own label.
  if (!captionKey.empty()) AddLabel(sprite.gameObject(), "Label", 26, w - 10, {}, std::move(captionKey));
  return button;
}

// Binds by method name, so the string has to match a method that the target component makes
// available under that name. Renaming such a method means changing the string here too; the
// compiler does not connect them.
void Click(ui::Button& button, engine::Component& target, const char* method) {
  ui::EventDelegate::Add(button.onClick, ui::EventDelegate(&target, method));
}

// Makes a fresh vector at each call, so the components that take the colours hold separate copies.
// The order is that of kFactionColors, and a faction's value serves as the index.
std::vector<engine::Color> FactionColors() { return {kFactionColors.begin(), kFactionColors.end()}; }

// ---- the arena -------------------------------------------------------------------------------

struct Arena {
  // Parts of the arena panel that BuildArena passes on to the match maker and the screen handler.
  // The pointers are filled together by BuildArenaPanel and are not kept after the build.
  GameObject* panel = nullptr;
  ui::Button* fight = nullptr;
  ui::Button* back = nullptr;
  ui::Button* editCard = nullptr;
  ui::Button* editTeam = nullptr;
  ui::Sprite* factionIcon = nullptr;
  ui::Sprite* factionColor = nullptr;
};

// Builds the look of the arena only. Apart from the widgets themselves nothing is connected here:
// BuildArena attaches the fight tap and hands the other buttons to the handler.
Arena BuildArenaPanel(GameObject& root) {
  Arena a;
  auto& panel = AddPanel(root, "MatchmakingPanel", kArenaPanel);
  a.panel = &panel;
  // Opaque: the board waits behind it until an opponent is found.
  AddSprite(panel, "Background", "bg_arena", 1280, 720, {}, 0);
  AddLabel(panel, "Title", 40, 600, {0, 280, 0}, "Arena");
  // The ring is 220 wide and the icon over it 160, so 30 units of the faction's colour show on
  // each side. The yellow icon is a starting image; the match maker receives both sprites.
  a.factionColor = &AddSprite(panel, "FactionColor", "faction_ring", 220, 220, {0, 40, 0}, 1);
  a.factionIcon = &AddSprite(panel, "FactionIcon", "faction_yellow", 160, 160, {0, 40, 0}, 2);
  // The three lower buttons share y -170. The fight button spans -140 to 140 and the edit buttons
  // begin 190 from the centre, which leaves 50 units between neighbours.
  a.fight = &AddButton(panel, "FightButton", "btn_fight", 280, 90, {0, -170, 0}, "Fight");
  a.back = &AddButton(panel, "BackButton", "btn_back", 150, 60, {-548, 320, 0}, "Back");
  a.editCard = &AddButton(panel, "EditCardButton", "btn_edit_cards", 220, 70, {-300, -170, 0}, "EditCards");
  a.editTeam = &AddButton(panel, "EditTeamButton", "btn_edit_team", 220, 70, {300, -170, 0}, "EditTeam");
  return a;
}

// The scene's own searching dialog (not the popup service's), hidden until the fight tap.
PopupModal& BuildSearchPopup(GameObject& root) {
  // Neither label gets a localisation key, because the dialog's body and button text are set
  // through the PopupModal fields.
  auto& go = AddPanel(root, "SearchPopup", kSearchPopupPanel);
  AddSprite(go, "Background", "popup_back", 560, 300, {}, 0);
  auto& popup = go.AddComponent<PopupModal>();
  popup.bodyText = &AddLabel(go, "Body", 28, 500, {0, 50, 0});
  // Built without a caption key on purpose of the wiring below: the label is added by hand so that
  // posBtnText can point at it.
  auto& button = AddButton(go, "Button", "btn_popup", 240, 70, {0, -90, 0});
  popup.posBtn = &button;
  popup.posBtnText = &AddLabel(button.gameObject(), "Label", 26, 230);
  go.SetActive(false);
  return popup;
}

// The badges are stored in rank order, so position i in the list is the object named Rank followed
// by i.
struct OpponentInfo {
  GameObject* root = nullptr;
  ui::Label* name = nullptr;
  std::vector<Handle<GameObject>> badges;
};

// Builds the opponent's name and badges at the top of the screen, directly under the root and
// without a panel of their own.
OpponentInfo BuildOpponentInfo(GameObject& root) {
  OpponentInfo info;
  auto& go = ui::Tools::AddChild(root, "OpponentInfo");
  go.transform().localPosition = {0, 316, 0};
  info.root = &go;
  info.name = &AddLabel(go, "OpponentName", 28, 360, {40, 0, 0});
  // The badges are stacked on one spot and start hidden, so showing a rank means turning on a
  // single one. A badge spans -212 to -148 and the name starts at -140, so they do not touch.
  for (int i = 0; i < SimpleMatchMaker::kRankBadges; ++i) {
    auto& badge = AddSprite(go, "Rank" + std::to_string(i), "rank_badge_" + std::to_string(i), 64, 64, {-180, 0, 0}, 3);
    AddLabel(badge.gameObject(), "RankLabel", 22, 60);
    badge.gameObject().SetActive(false);
    info.badges.emplace_back(badge.gameObject());
  }
  return info;
}

// Returns the backgrounds in index order, all hidden, for the table to choose from. At 4000 by 720
// an image covers a screen up to about 5.5 times as wide as it is high.
std::vector<Handle<GameObject>> BuildBackgrounds(GameObject& root) {
  auto& holder = AddPanel(root, "Scenarios", kBackgroundPanel);
  std::vector<Handle<GameObject>> out;
  for (int i = 0; i < kBattleBackgrounds; ++i) {
    auto& bg = AddSprite(holder, "Scenario" + std::to_string(i), "bg_battle_" + std::to_string(i), 4000, 720);
    bg.gameObject().SetActive(false);
    out.emplace_back(bg.gameObject());
  }
  return out;
}

// ---- the pre-match banner ------------------------------------------------------------------

PreMatchPanel& BuildPreMatch(GameObject& root, TableController& table, MatchFSM& fsm) {
  // The component stays active to hear the match's events; its banner shows only when due.
  auto& owner = ui::Tools::AddChild(root, "PreMatch");
  // Three levels with separate jobs: the owner carries the component and stays on, the container
  // is the switch that shows or hides everything, and the holder inside it carries the panel that
  // sets the drawing depth.
  auto& container = ui::Tools::AddChild(owner, "Container");
  auto& holder = AddPanel(container, "PrematchPanel", kPreMatchPanel);
  auto& panel = owner.AddComponent<PreMatchPanel>();
  panel.tableController = &table;
  panel.matchFSM = &fsm;
  panel.prematchPanel = holder.GetComponent<ui::Panel>();
  panel.container = container.handle();
  panel.factionColors = FactionColors();

  // Builds one player's banner. The backing widget is the return value; the label, icon and tint
  // come back through the reference parameters, so the same code serves both sides.
  auto banner = [&](const std::string& name, Vector3 at, ui::Label*& label, ui::Sprite*& icon, ui::Sprite*& tint) -> ui::Widget& {
    auto& back = AddSprite(holder, name, "banner_player", 560, 130, at, 1);
    tint = &AddSprite(back.gameObject(), "FactionColor", "banner_faction", 110, 110, {-210, 0, 0}, 2);
    icon = &AddSprite(back.gameObject(), "FactionIcon", "faction_yellow", 90, 90, {-210, 0, 0}, 3);
    label = &AddLabel(back.gameObject(), "Name", 34, 380, {60, 0, 0});
    return back;
  };
  // Plain pointers, because the lambda writes through references to plain pointers; the panel's
  // fields are assigned from them afterwards.
  ui::Label *topName = nullptr, *bottomName = nullptr;
  ui::Sprite *topIcon = nullptr, *bottomIcon = nullptr, *topTint = nullptr, *bottomTint = nullptr;
  // The two banners mirror each other through the centre: the top one spans 20 to 580 across and
  // the bottom one -580 to -20, with the versus image between them.
  panel.topPlayerWidget = &banner("TopPlayer", {300, 150, 0}, topName, topIcon, topTint);
  panel.bottomPlayerWidget = &banner("BottomPlayer", {-300, -150, 0}, bottomName, bottomIcon, bottomTint);
  panel.topPlayerName = topName;
  panel.bottomPlayerName = bottomName;
  panel.topPlayerIcon = topIcon;
  panel.bottomPlayerIcon = bottomIcon;
  panel.topFactionColor = topTint;
  panel.bottomFactionColor = bottomTint;
  // Same place, size and depth as the top player's banner, so it is a replacement for it: the two
  // would overlap if both were shown. It starts hidden.
  auto& event = AddSprite(holder, "EventBanner", "banner_event", 560, 130, {300, 150, 0}, 1);
  AddLabel(event.gameObject(), "Name", 34, 380, {60, 0, 0}, "EventName");
  event.gameObject().SetActive(false);
  panel.eventWidget = &event;
  auto& vs = AddSprite(holder, "Versus", "versus", 180, 180, {}, 4);
  panel.vsContainer = vs.gameObject().handle();
  // Only the container is switched off. Switching off the owner would silence the component as
  // well.
  container.SetActive(false);
  return panel;
}

// ---- the banners and the results -----------------------------------------------------------

GameObject& BuildBanner(GameObject& parent, const std::string& name, const std::string& key) {
  // Turning the returned object on is not enough to see the banner: alpha and scale also start at
  // zero and have to be raised, which lets it grow and fade in without a first full-size frame.
  auto& label = AddLabel(parent, name, 64, 700, {0, 60, 0}, key);
  label.SetAlpha(0);
  label.transform().localScale = Vector3::Zero();
  label.gameObject().SetActive(false);
  return label.gameObject();
}

// The parts of one outcome panel that the showdown needs. BuildResults copies them into the
// showdown's lists and then drops the struct.
struct ResultPanel {
  GameObject* root = nullptr;
  std::vector<Handle<GameObject>> coins;
  GameObject* counter = nullptr;
  ui::Label* amount = nullptr;
  GameObject* adButton = nullptr;
};

// Serves victory, defeat and draw alike; only the object name and the title key differ. The
// buttons of each panel call the same showdown component, so its methods work whichever outcome is
// on screen.
ResultPanel BuildResultPanel(GameObject& parent, VictoryShowdown& showdown, const std::string& name,
                             const std::string& titleKey) {
  ResultPanel p;
  auto& go = AddPanel(parent, name, kResultPanel);
  p.root = &go;
  AddSprite(go, "Background", "panel_result", 720, 520, {}, 0);
  AddLabel(go, "Title", 56, 600, {0, 200, 0}, titleKey);
  auto& counter = AddSprite(go, "GoldCounter", "icon_gold", 64, 64, {-60, 40, 0}, 2);
  p.counter = &counter.gameObject();
  p.amount = &AddLabel(go, "GoldAmount", 40, 160, {40, 40, 0});
  p.amount->SetText("0");
  // The coins lie hidden on one spot, (0, -40), and at depth 6 they draw over the amount's label
  // at 5. The gold counter at (-60, 40) is 60 across and 80 up from there, a flight of 100 units.
  for (int i = 0; i < VictoryShowdown::kCoinsPerBurst; ++i) {
    auto& coin = AddSprite(go, "Coin" + std::to_string(i), "coin", 36, 36, {0, -40, 0}, 6);
    coin.gameObject().SetActive(false);
    p.coins.emplace_back(coin.gameObject());
  }
  auto& video = AddButton(go, "VideoButton", "btn_video", 260, 76, {-150, -190, 0}, "DoubleReward");
  Click(video, showdown, "WatchAd");
  p.adButton = &video.gameObject();
  auto& close = AddButton(go, "CloseButton", "btn_continue", 220, 76, {170, -190, 0}, "Continue");
  Click(close, showdown, "CloseMatch");
  go.SetActive(false);
  return p;
}

// Needs the finished match maker and the versus banner's container, so both have to be built
// before this is called. The showdown sits on the holder, which stays active while the panels
// under it are hidden.
VictoryShowdown& BuildResults(GameObject& root, SimpleMatchMaker& matchMaker, GameObject& prematch) {
  auto& holder = AddPanel(root, "Results", kResultPanel);
  auto& showdown = holder.AddComponent<VictoryShowdown>();
  showdown.matchmaking = &matchMaker;
  showdown.prematch = prematch.handle();

  // A sibling of the results rather than a child: at 65 the duel, timeout and opponent-left texts
  // draw over the versus banner at 60 and under the results at 70.
  auto& banners = AddPanel(root, "Banners", kBannerPanel);
  showdown.duelLabel = BuildBanner(banners, "DuelLabel", "Duel").handle();
  showdown.timeoutLabel = BuildBanner(banners, "TimeoutLabel", "Timeout").handle();
  auto& left = AddLabel(banners, "OpponentLeftWarning", 36, 800, {0, 240, 0}, "OpponentLeft");
  left.gameObject().SetActive(false);
  showdown.opponentLeftWarning = left.gameObject().handle();

  // The chest stands where the coins start, (0, -40). Its 72 is a widget depth within the holder's
  // panel, not a panel depth like the score panel's 71.
  auto& chest = AddSprite(holder, "Chest", "chest", 120, 110, {0, -40, 0}, 72);
  chest.gameObject().SetActive(false);
  showdown.spriteChest = &chest;

  const ResultPanel victory = BuildResultPanel(holder, showdown, "Victory", "Victory");
  const ResultPanel defeat = BuildResultPanel(holder, showdown, "Defeat", "Defeat");
  const ResultPanel draw = BuildResultPanel(holder, showdown, "Draw", "Draw");
  showdown.victory = victory.root->handle();
  showdown.defeat = defeat.root->handle();
  showdown.draw = draw.root->handle();
  showdown.winCoins = victory.coins;
  showdown.defeatCoins = defeat.coins;
  // Victory first, defeat second: the order has to agree with the lists filled below.
  showdown.coinsTarget = {victory.counter->handle(), defeat.counter->handle()};
  // Both lists run victory, defeat, draw, so index 1 means defeat in the labels, the video buttons
  // and the coin targets. Reordering one list without the others would send an outcome to the
  // wrong panel.
  for (const ResultPanel* p : {&victory, &defeat, &draw}) {
    showdown.labelsCoin.emplace_back(p->amount);
    showdown.adButtons.emplace_back(p->adButton->handle());
  }

  auto& score = AddPanel(holder, "ScorePanel", kResultPanel + 1);
  AddSprite(score, "Background", "panel_score", 520, 200, {}, 0);
  showdown.scoreLabel = &AddLabel(score, "Score", 56, 400);
  score.SetActive(false);
  showdown.scorePanel = score.handle();
  return showdown;
}

// ---- the emojis ----------------------------------------------------------------------------

EmojiHandler& BuildEmojis(GameObject& root, GameObject& handlerObject) {
  // The component joins the object that BuildArena made earlier with its network view; only the
  // visible parts are created here.
  auto& emojis = handlerObject.AddComponent<EmojiHandler>();
  emojis.emojiSpriteNames = EmojiSpriteNames();
  auto& layer = AddPanel(root, "Emojis", kEmojiPanel);
  auto& open = AddButton(layer, "EmojiButton", "btn_emoji", 72, 72, {560, -200, 0});
  Click(open, emojis, "ShowEmojiBox");
  auto& box = AddPanel(layer, "EmojiBox", kEmojiPanel + 1);
  box.transform().localPosition = {420, -200, 0};
  // The box starts both transparent and inactive, so opening it takes the active state and the
  // alpha. The panel is certain to be there, as AddPanel has just added it.
  box.GetComponent<ui::Panel>()->alpha = 0;
  const auto& names = EmojiSpriteNames();
  // Button i shows name i, so a button's position in btnEmojis is also the index of its sprite
  // name.
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Four columns 75 apart in two rows: index 5 lands at x -75, y -40. The layout has room for
    // eight names; from index 8 on, buttons would fall on the second row's places again.
    const float x = -150.f + 75.f * static_cast<float>(i % 4);
    const float y = i < 4 ? 40.f : -40.f;
    auto& button = AddButton(box, "Emoji" + std::to_string(i), names[i], 64, 64, {x, y, 0});
    emojis.btnEmojis.emplace_back(&button);
  }
  box.SetActive(false);
  emojis.emojiBox = box.handle();
  // Builds one side's speech bubble, hidden and scaled to zero, and writes its object and face
  // sprite into the handler's handles. The first emoji is the face's starting image, so the name
  // list must not be empty.
  auto side = [&](const std::string& name, Vector3 at, engine::Handle<GameObject>& object, engine::Handle<ui::Sprite>& sprite) {
    auto& bubble = AddSprite(layer, name, "emoji_bubble", 110, 110, at, 3);
    auto& face = AddSprite(bubble.gameObject(), "Sprite", names.front(), 80, 80, {}, 4);
    bubble.transform().localScale = Vector3::Zero();
    bubble.gameObject().SetActive(false);
    object = bubble.gameObject().handle();
    sprite = &face;
  };
  side("PlayerEmoji", {-470, -130, 0}, emojis.playerEmoji, emojis.spritePlayerEmoji);
  side("OpponentEmoji", {470, 210, 0}, emojis.opponentEmoji, emojis.spriteOpponentEmoji);
  return emojis;
}

}  // namespace

// The options are held per engine world, so a world that turns the arena off does not affect
// another. They are read when the scene is built; a later change has no effect on a scene already
// standing.
GameplayOptions& GameplayOptions::Get() { return engine::WorldStatic<GameplayOptions>::Get(); }

// Either the whole arena is added or none of it: both early returns come before the first object
// is created. When the root or the state machine is missing, the error is logged and the bare
// board remains.
void BuildArena() {
  if (!GameplayOptions::Get().withArena) return;
  auto& scene = engine::SceneManager::GetActiveScene();
  GameObject* root = scene.Exposed("Root");
  GameObject* fsmObject = scene.Exposed("MatchFSM");
  MatchFSM* fsm = fsmObject ? fsmObject->GetComponent<MatchFSM>() : nullptr;
  if (!root || !fsm) {
    engine::Log::Error("The arena needs the battle board's interface root and state machine");
    return;
  }

  // The emojis' network view, in the same place of the build on every client: scene views get
  // their ids in build order.
  auto& emojiObject = GameObject::Create("EmojiHandler");
  emojiObject.AddComponent<realtime::NetworkView>();

  // The camera rig plays the opening move of every match.
  GameObject* camera = GameObject::Find("Camera");
  // Stays null when the scene has no camera object, and the table is then given null. An animator
  // already on the camera is reused rather than doubled.
  engine::Animator* dolly = nullptr;
  if (camera) {
    dolly = camera->GetComponent<engine::Animator>();
    if (!dolly) dolly = &camera->AddComponent<engine::Animator>();
  }

  // The table's view comes right after the emojis': the master sends its outcome through it.
  auto& tableObject = GameObject::Create("TableController");
  tableObject.AddComponent<realtime::NetworkView>();
  auto& table = tableObject.AddComponent<TableController>();
  table.matchFSM = fsm;
  table.dollyAnimator = dolly;
  table.scenarios = BuildBackgrounds(*root);
  table.gameMode = GameMode::RANKED;
  // Optional, unlike the root and the state machine: without an exposed deck the field keeps its
  // default.
  if (GameObject* deck = scene.Exposed("DeckManager")) table._deckManager = deck->GetComponent<DeckManager>();

  auto& searchObject = GameObject::Create("RankedMatchMaking");
  auto& search = searchObject.AddComponent<RankedMatchMaking>();

  const Arena arena = BuildArenaPanel(*root);
  PopupModal& popup = BuildSearchPopup(*root);
  const OpponentInfo info = BuildOpponentInfo(*root);

  // Created after the arena, the dialog and the opponent's info, because it takes pointers into
  // all three.
  auto& matchMakerObject = GameObject::Create("SimpleMatchMaker");
  auto& matchMaker = matchMakerObject.AddComponent<SimpleMatchMaker>();
  matchMaker.tableController = &table;
  matchMaker.matchFSM = fsm;
  matchMaker.rankedMatchmaking = &search;
  if (GameObject* board = scene.Exposed("Board")) matchMaker.board = board->handle();
  matchMaker.matchmakingPanel = arena.panel->handle();
  matchMaker.popup = &popup;
  matchMaker.fightButton = arena.fight;
  matchMaker.playerName = info.name;
  matchMaker.rankings = info.badges;
  matchMaker.factionIcon = arena.factionIcon;
  matchMaker.factionColorSprite = arena.factionColor;
  matchMaker.factionColors = FactionColors();
  Click(*arena.fight, matchMaker, "JoinRoom");

  auto& handler = arena.panel->AddComponent<MatchMakingHandler>();
  handler.simpleMatchMaker = &matchMaker;
  handler.btnBack = arena.back;
  handler.btnEditCard = arena.editCard;
  handler.btnEditTeam = arena.editTeam;

  // The versus banner comes before the results, which take its container. The table gets the
  // results only afterwards: they need the match maker, and the match maker already needs the
  // table, so one link of the circle has to be closed late.
  PreMatchPanel& prematch = BuildPreMatch(*root, table, *fsm);
  VictoryShowdown& showdown = BuildResults(*root, matchMaker, *prematch.container);
  table.victoryShowdown = &showdown;
  EmojiHandler& emojis = BuildEmojis(*root, emojiObject);

  // The fight button waits for the ranked lobby; the arena's back button is the way out, so the
  // board's own exit goes.
  Util::UIUtils::SetButtonChildrenStates(*arena.fight, false, true);
  // The board's exit and the arena's back button share the position (-548, 320), so leaving both
  // on would stack them.
  if (GameObject* exit = scene.Exposed("ExitButton")) exit->SetActive(false);

  scene.Expose("MatchmakingPanel", *arena.panel);
  scene.Expose("FightButton", arena.fight->gameObject());
  scene.Expose("SearchPopup", popup.gameObject());
  scene.Expose("BackButton", arena.back->gameObject());
  scene.Expose("EditCardButton", arena.editCard->gameObject());
  scene.Expose("EditTeamButton", arena.editTeam->gameObject());
  scene.Expose("OpponentInfo", *info.root);
  scene.Expose("SimpleMatchMaker", matchMakerObject);
  scene.Expose("TableController", tableObject);
  scene.Expose("VictoryShowdown", showdown.gameObject());
  scene.Expose("PreMatch", prematch.gameObject());
  scene.Expose("EmojiHandler", emojis.gameObject());
  // BuildEmojis returns only the handler, so the button is looked up by path. The path repeats the
  // object names given there and has to change with them; if it is not found, the name is simply
  // not exposed.
  if (engine::Transform* open = root->transform().Find("Emojis/EmojiButton"))
    scene.Expose("EmojiButton", open->gameObject());
}

}  // namespace match
