/*
 * Connects the arena's buttons to handlers that change the scene, binding them by method name
 * through the method table. Going back is refused during the first play and while a room is being
 * joined, and the Escape key passes through the same checks.
 */
#include "match/matchmaking/match_making_handler.h"

#include "data/local_game_data.h"
#include "foundation/ui_utils/ui_utils.h"
#include "match/matchmaking/simple_match_maker.h"
#include "platform/engine/engine.h"
#include "platform/ui/event_delegate.h"
#include "startup/scene_loader.h"

using Game::Backend::LocalGameData;

// Start binds the buttons by these strings, so a name changed here must be changed there too.
void MatchMakingHandler::DeclareMethods(engine::MethodTable& m) {
  m.Add("OnClickBack", &MatchMakingHandler::OnClickBack);
  m.Add("OnClickEditCard", &MatchMakingHandler::OnClickEditCard);
  m.Add("OnClickEditTeam", &MatchMakingHandler::OnClickEditTeam);
}

void MatchMakingHandler::OnEnable() { engine::Resources::UnloadUnusedAssets(); }
void MatchMakingHandler::OnDisable() { engine::Resources::UnloadUnusedAssets(); }

void MatchMakingHandler::Start() {
  const bool tutorial = LocalGameData::GeneralData().FirstPlay();
  const std::pair<engine::Handle<ui::Button>*, const char*> buttons[] = {
      {&btnBack, "OnClickBack"}, {&btnEditCard, "OnClickEditCard"}, {&btnEditTeam, "OnClickEditTeam"}};
  for (auto [handle, method] : buttons) {
    ui::Button* button = handle->Get();
    // A button that isn't set is skipped and the others are still connected.
    if (!button) continue;
    ui::EventDelegate::Add(button->onClick, ui::EventDelegate(this, method));
    if (tutorial) Util::UIUtils::SetButtonChildrenStates(*button, false, true);
  }
}

void MatchMakingHandler::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) OnClickBack();
}

void MatchMakingHandler::OnClickBack() {
  // Needed although the button is disabled in the tutorial, because Escape calls this method
  // directly.
  if (LocalGameData::GeneralData().FirstPlay()) return;
  if (auto* matchMaker = simpleMatchMaker.Get(); matchMaker && matchMaker->IsJoiningRoom()) return;
  SceneLoader::Load(SceneLoader::sceneMainScreen);
}

void MatchMakingHandler::OnClickEditCard() {
  // The flag is set on the loader before the scene changes; without a loader the deck screen still
  // opens.
  if (auto* loader = SceneLoader::Instance()) loader->SetCanReturnToArena(true);
  engine::SceneManager::LoadScene(SceneLoader::sceneDeckScreen);
}

void MatchMakingHandler::OnClickEditTeam() {
  if (auto* loader = SceneLoader::Instance()) loader->SetCanReturnToArena(true);
  engine::SceneManager::LoadScene(SceneLoader::sceneTavern);
}
