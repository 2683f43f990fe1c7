/*
 * Builds the event's battle scene on top of the ordinary gameplay scene. BuildGameplay runs first;
 * this code then fetches the root and the results from the scene's exposed objects, hides the
 * matchmaking panel and adds an input-blocking layer, a score counter and a completed score panel.
 * The HalloweenBattle component is created last and tied to the results through three callbacks:
 * reading the score, sending it and leaving. RegisterHalloweenScene attaches all this to the
 * scene's name.
 */
#include "match/event/halloween_scene.h"

#include <string>

#include "battle/effects/battle_text_handler.h"
#include "battle/fsm/match_fsm.h"
#include "battle/heroes/hero_model.h"
#include "data/local_game_data.h"
#include "match/event/halloween_battle.h"
#include "match/gameplay/gameplay_scene.h"
#include "match/matchmaking/simple_match_maker.h"
#include "match/results/victory_showdown.h"
#include "match/table/table_controller.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"
#include "startup/scene_loader.h"

namespace match {

namespace {

using engine::GameObject;
using engine::Vector3;

// Above the board, the hand and the pre-match banners, below the results (70) so a match that
// ends under it still shows its panel, and below the popup service's popups (100).
constexpr int kBlockHelperPanel = 68;
// Lower than the block helper and the results, so both draw over the counter.
constexpr int kScoreHudPanel = 45;

// The box is 12 units taller than the font, so size 34 gives a height of 46. With a key the text
// comes from Localize; without one the caller has to set it.
ui::Label& AddLabel(GameObject& parent, std::string name, int size, int w, Vector3 at, std::string key = {}) {
  auto& l = ui::Tools::AddWidget<ui::Label>(parent, std::move(name), w, size + 12);
  l.fontSize = size;
  l.depth = 5;
  l.transform().localPosition = at;
  if (!key.empty()) l.gameObject().AddComponent<ui::Localize>().key = std::move(key);
  return l;
}

ui::Sprite& AddSprite(GameObject& parent, std::string name, std::string image, int w, int h, Vector3 at, int depth) {
  auto& s = ui::Tools::AddWidget<ui::Sprite>(parent, std::move(name), w, h);
  s.SetSpriteName(std::move(image));
  s.depth = depth;
  s.transform().localPosition = at;
  return s;
}

// The method is given by name and looked up on the target, so it must match a name the target
// declares. The collider is what lets the sprite receive pointer events.
ui::Button& AddButton(GameObject& parent, std::string name, std::string image, Vector3 at, std::string captionKey,
                      engine::Component& target, const char* method) {
  auto& sprite = AddSprite(parent, std::move(name), std::move(image), 240, 76, at, 2);
  sprite.gameObject().AddComponent<ui::BoxCollider>();
  auto& button = sprite.gameObject().AddComponent<ui::Button>();
  AddLabel(sprite.gameObject(), "Label", 26, 230, {}, std::move(captionKey));
  ui::EventDelegate::Add(button.onClick, ui::EventDelegate(&target, method));
  return button;
}

// A full-screen layer that catches every pointer event before the board does.
GameObject& BuildBlockHelper(GameObject& root) {
  auto& go = ui::Tools::AddChild(root, "BlockHelper");
  go.AddComponent<ui::Panel>().depth = kBlockHelperPanel;
  auto& shade = AddSprite(go, "Shade", "white", 4000, 720, {}, 0);
  shade.SetColor({0.f, 0.f, 0.f, 0.35f});
  shade.gameObject().AddComponent<ui::BoxCollider>();
  return go;
}

// Returns the number's label alone, as that is the part the battle needs; it reads "0" until a
// first score is written.
ui::Label& BuildScoreCounter(GameObject& root) {
  auto& go = ui::Tools::AddChild(root, "EventScore");
  go.AddComponent<ui::Panel>().depth = kScoreHudPanel;
  go.transform().localPosition = {-480, 316, 0};
  AddSprite(go, "Background", "panel_score", 260, 76, {}, 0);
  AddLabel(go, "Title", 22, 240, {0, 18, 0}, "EventScore");
  auto& score = AddLabel(go, "Score", 34, 240, {0, -12, 0});
  score.SetText("0");
  return score;
}

// The arena layout gives the score panel its background and number; the event's battle adds
// the title and the two ways on, like the other result panels'.
void CompleteScorePanel(VictoryShowdown& showdown, engine::Scene& scene) {
  GameObject* panel = showdown.scorePanel.Get();
  if (!panel) {
    engine::Log::Error("GameplayHalloween: the results have no score panel");
    return;
  }
  // Taller, to hold the buttons under the number.
  if (engine::Transform* back = panel->transform().Find("Background"))
    if (auto* sprite = back->gameObject().GetComponent<ui::Sprite>()) sprite->SetDimensions(560, 300);
  AddLabel(*panel, "Title", 40, 480, {0, 100, 0}, "EventScore");
  if (ui::Label* score = showdown.scoreLabel.Get()) score->transform().localPosition = {0, 30, 0};
  // The two buttons are 240 wide with centres 260 apart, which leaves a gap of 20. At y -90 and 76
  // high they reach down to -128, within the 150 below the centre of the enlarged background.
  auto& video = AddButton(*panel, "VideoButton", "btn_video", {-130, -90, 0}, "DoubleReward", showdown, "WatchAd");
  auto& close = AddButton(*panel, "CloseButton", "btn_continue", {130, -90, 0}, "Continue", showdown, "CloseMatch");
  showdown.adButtons.emplace_back(video.gameObject());
  scene.Expose("ScorePanel", *panel);
  scene.Expose("ScoreVideoButton", video.gameObject());
  scene.Expose("ScoreCloseButton", close.gameObject());
}

}  // namespace

// The order matters: BuildGameplay has to expose the root and the results before they are looked
// up, and without either the function logs and adds nothing of its own.
void BuildGameplayHalloween() {
  BuildGameplay();
  auto& scene = engine::SceneManager::GetActiveScene();
  GameObject* root = scene.Exposed("Root");
  GameObject* showdownObject = scene.Exposed("VictoryShowdown");
  VictoryShowdown* showdown = showdownObject ? showdownObject->GetComponent<VictoryShowdown>() : nullptr;
  if (!root || !showdown) {
    engine::Log::Error("GameplayHalloween: the battle scene was built without its arena and results");
    return;
  }
  // No search here: the battle starts in the room it came with.
  if (GameObject* arena = scene.Exposed("MatchmakingPanel")) arena->SetActive(false);

  GameObject& blockHelper = BuildBlockHelper(*root);
  ui::Label& scoreLabel = BuildScoreCounter(*root);
  CompleteScorePanel(*showdown, scene);

  // Last, so the scene's services it looks for on creation all stand.
  auto& battleObject = GameObject::Create("HalloweenBattle");
  auto& battle = battleObject.AddComponent<HalloweenBattle>();
  // Both widgets are assigned after AddComponent has returned, so code that runs during the
  // component's creation cannot count on them.
  battle.blockHelper = blockHelper.handle();
  battle.scoreLabel = &scoreLabel;

  // The callbacks hold a handle because the results may call them after the battle is destroyed;
  // the score then reads 0.
  engine::Handle<HalloweenBattle> h(battle);
  showdown->eventScore = [h] { return h ? h->Score() : 0; };
  showdown->sendEventResult = [](int score, bool duplicate) {
    Game::Backend::LocalGameData::SpecialEventData().SendEventResult(score, duplicate);
  };
  // Leaving must work even without a battle, so the fallback loads the main screen directly and
  // the player is not stuck on the results.
  showdown->leaveEventBattle = [h] {
    if (HalloweenBattle* b = h.Get())
      b->LeaveHalloweenBattle();
    else
      SceneLoader::Load(SceneLoader::sceneMainScreen);
  };

  scene.Expose("HalloweenBattle", battleObject);
  scene.Expose("BlockHelper", blockHelper);
  scene.Expose("ScoreLabel", scoreLabel.gameObject());
}

// Has to run before the scene is first loaded; HalloweenEvent::OnJoinedRoom loads it by this same
// name.
void RegisterHalloweenScene() {
  engine::SceneManager::RegisterScene(SceneLoader::sceneGameplayHalloween,
                                      [](engine::Scene&) { BuildGameplayHalloween(); });
}

}  // namespace match
