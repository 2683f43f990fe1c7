#include "match/matchmaking/simple_match_maker.h"

#include <algorithm>
#include <utility>

#include "battle/fsm/match_fsm.h"
#include "data/constants/zunt_url.h"
#include "data/local_game_data.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/services/audio/sound_manager.h"
#include "foundation/ui_utils/ui_utils.h"
#include "match/ai/opponent_templates.h"
#include "match/connection/ranked_match_making.h"
#include "match/participant/guild_player.h"
#include "match/table/table_controller.h"
#include "platform/engine/engine.h"
#include "platform/realtime/network.h"
#include "platform/realtime/network_view.h"
#include "platform/ui/localization.h"
#include "platform/ui/tools.h"
#include "platform/ui/tweener.h"
#include "startup/scene_loader.h"

using Game::Backend::LocalGameData;

namespace {

// Far outside the view: the computer opponent's object is never drawn.
constexpr engine::Vector3 kOpponentPlace{0, 10000, 10000};
constexpr float kFoundPause = 1.5f;
constexpr float kPanelFade = 1.f;

std::string Text(std::string_view key) { return ui::Localization::Get(key); }

bool DeviceOnline() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

}  // namespace

SimpleMatchMaker* SimpleMatchMaker::Find() { return engine::Object::FindObjectOfType<SimpleMatchMaker>(); }

int SimpleMatchMaker::BadgeForRank(int rank) { return std::clamp(rank / 5, 0, kRankBadges - 1); }

const char* SimpleMatchMaker::TemplateForRank(int rank) {
  if (rank <= 6) return match::kOpponentVeryEasy;
  if (rank <= 9) return match::kOpponentEasy;
  if (rank <= 30) return match::kOpponentMedium;
  return match::kOpponentHard;
}

void SimpleMatchMaker::DeclareMethods(engine::MethodTable& m) {
  m.Add("JoinRoom", &SimpleMatchMaker::JoinRoom);
  m.Add("Disconnect", &SimpleMatchMaker::Disconnect);
  m.Add("ReturnToMatchmaking", &SimpleMatchMaker::ReturnToMatchmaking);
  m.Add("StartTutorialIA", &SimpleMatchMaker::StartTutorialIA);
  m.Add("CloseMatchMakingScreen", &SimpleMatchMaker::CloseMatchMakingScreen);
  m.Add("ShowOpponentInfos", &SimpleMatchMaker::ShowOpponentInfos);
}

// ---- start and the service's callbacks ---------------------------------------------------------

void SimpleMatchMaker::Start() {
  realtime::Network::SetAutoJoinLobby(true);
  const bool connected = realtime::Network::connected();
  engine::Log::Info(std::string("SimpleMatchMaker: ") + (connected ? "connected" : "not connected"));
  if (connected) {
    // The tutorial's and the special event's battles sit in their room already; a lobby cannot
    // be joined from there.
    if (!realtime::Network::inRoom())
      if (auto* search = rankedMatchmaking.Get()) search->InitJoinLobby();
  } else if (DeviceOnline()) {
    if (!realtime::Network::connecting()) realtime::Network::ConnectUsingSettings(ZuntURL::RealtimeVersionString());
  } else {
    ShowConnectionWarning();
  }
  if (!joinedSinglePlayerRoom)
    if (auto* panel = matchmakingPanel.Get()) ui::Tools::SetActive(*panel, true);

  engine::Handle<SimpleMatchMaker> self(this);
  if (auto* fsm = matchFSM.Get()) {
    m_preMatchId = fsm->onPreMatch.Add([self] {
      if (auto* s = self.Get()) s->CloseMatchMakingScreen();
    });
    m_startId = fsm->onStartMatch.Add([self] {
      if (auto* s = self.Get()) s->ShowOpponentInfos();
    });
  }
  if (auto* search = rankedMatchmaking.Get())
    m_searchStoppedId = search->onSearchStopped.Add([self] {
      if (auto* s = self.Get()) s->OnSearchStopped();
    });

  const auto faction = static_cast<std::size_t>(LocalGameData::HeroData().ChosenFaction());
  if (auto* icon = factionIcon.Get(); icon && faction < ZuntURL::factionSpriteNames.size())
    icon->SetSpriteName(std::string(ZuntURL::factionSpriteNames[faction]));
  if (auto* tint = factionColorSprite.Get(); tint && faction < factionColors.size())
    tint->SetColor(factionColors[faction]);
  timeCount = timeToFindOponent;
}

void SimpleMatchMaker::OnDestroy() {
  if (auto* fsm = matchFSM.Get()) {
    fsm->onPreMatch.Remove(m_preMatchId);
    fsm->onStartMatch.Remove(m_startId);
  }
  if (auto* search = rankedMatchmaking.Get()) search->onSearchStopped.Remove(m_searchStoppedId);
}

void SimpleMatchMaker::OnJoinedLobby() {
  engine::Log::Info("<color=green>" + realtime::Network::lobby().name + "</color>");
  if (realtime::Network::lobby().IsDefault())
    if (auto* search = rankedMatchmaking.Get()) search->InitJoinLobby();
  // A participant whose client leaves stays until the table has ended the match over it.
  realtime::Network::SetAutoCleanUpPlayerObjects(false);
  if (auto* fight = fightButton.Get()) Util::UIUtils::SetButtonChildrenStates(*fight, true, false);
}

void SimpleMatchMaker::OnJoinedRoom() {
  if (!m_isJoiningRoom) {
    // The computer battles' rooms are made before the scene loads; any other room this arena did
    // not search for is the join of a search cancelled on its way (the arena reloaded meanwhile).
    if (joinedSinglePlayerRoom || LocalGameData::GeneralData().FirstPlay()) return;
    engine::Log::Warning("SimpleMatchMaker: leaving a room joined after its search was cancelled");
    m_leavingUnwantedRoom = true;
    realtime::Network::LeaveRoom();
    return;
  }
  waitingInRoom = true;
  // Who met whom, in the log of every run: a room of one waits for its opponent.
  if (const realtime::Room* room = realtime::Network::room())
    engine::Log::Info("SimpleMatchMaker: in room " + room->name() + " of " + std::to_string(room->playerCount()));
  if (auto* table = tableController.Get()) table->gameMode = GameMode::RANKED;
  if (auto* p = popup.Get()) {
    engine::Handle<SimpleMatchMaker> self(this);
    p->Warning([self] { if (auto* s = self.Get()) s->Disconnect(); }, SearchText(), Text("match_cancel"));
    p->ToggleButton(true);
  }
  CreateLocalParticipant();
  StartCoroutine("TextRotation", TextRotation());
  StartCoroutine("OpponentCountdown", OpponentCountdown());
  StartCoroutine("ConnectionCheck", ConnectionCheck());
}

void SimpleMatchMaker::OnPlayerConnected(const realtime::Player&) {
  if (m_isJoiningRoom) CloseMatchMakingScreen();
}

void SimpleMatchMaker::OnLeftRoom() { HandleLeftRoom(); }

void SimpleMatchMaker::OnConnectionFail(realtime::DisconnectCause cause) {
  engine::Log::Warning(std::string("SimpleMatchMaker: connection failed: ") + realtime::ToString(cause));
  if (!m_isWatchingAds) ShowConnectionWarning();
}

void SimpleMatchMaker::OnFailedToConnectToRealtime(realtime::DisconnectCause cause) {
  engine::Log::Warning(std::string("SimpleMatchMaker: could not connect: ") + realtime::ToString(cause));
  if (!m_isWatchingAds) ShowConnectionWarning();
}

void SimpleMatchMaker::OnApplicationFocus(bool focused) {
  if (focused && !m_isWatchingAds && !realtime::Network::connected()) HandleLeftRoom();
}

// ---- the player's actions ----------------------------------------------------------------------

void SimpleMatchMaker::JoinRoom() {
  // A second tap while the search runs would start a second chain of attempts.
  if (m_isJoiningRoom) return;
  m_isJoiningRoom = true;
  hasCancelledMatch = false;
  // Not connected, a search would only fail; the connection wait reloads the arena instead.
  if (realtime::Network::connected())
    if (auto* search = rankedMatchmaking.Get()) search->FindMatch();
  if (auto* p = popup.Get()) {
    ui::Tools::SetActive(p->gameObject(), true);
    p->SetCanBlockClose(true);
    engine::Handle<SimpleMatchMaker> self(this);
    p->Warning([self] { if (auto* s = self.Get()) s->Disconnect(); }, Text("match_connect"), Text("match_cancel"));
    p->ToggleButton(false);
  }
  if (auto* sound = SoundManager::Instance()) sound->PlaySound(lookingForMatchSFX, 1.f);
  StartCoroutine("ConnectionWait", ConnectionWait());
}

void SimpleMatchMaker::Disconnect() {
  waitingInRoom = false;
  m_isJoiningRoom = false;
  hasCancelledMatch = true;
  timeCount = timeToFindOponent;
  HidePopup();
  if (auto* table = tableController.Get()) table->CancelMatch();
  if (auto* search = rankedMatchmaking.Get()) search->AbortMatchMaking();
  for (GuildPlayer* participant : engine::Object::FindObjectsOfType<GuildPlayer>()) {
    engine::GameObject& go = participant->gameObject();
    // Only this client's own participant goes over the network; the opponent's copy is its
    // owner's to destroy there and only leaves this client's scene. That holds after the
    // opponent has left too, when the master is the copy's keeper but the relay has forgotten it.
    const bool mine = participant->OwnedHere();
    if (!(mine && realtime::Network::inRoom() && realtime::Network::Destroy(&go))) engine::Object::Destroy(&go);
  }
  if (auto* fight = fightButton.Get()) Util::UIUtils::SetButtonChildrenStates(*fight, false, true);
  if (realtime::Network::inRoom())
    realtime::Network::LeaveRoom();
  else
    HandleLeftRoom();
}

void SimpleMatchMaker::ReturnToMatchmaking() {
  if (auto* panel = matchmakingPanel.Get()) {
    ui::Tools::SetActive(*panel, true);
    ui::TweenAlpha::Begin(*panel, kPanelFade, 1.f);
  }
  Disconnect();
}

// ---- the computer battles ------------------------------------------------------------------

void SimpleMatchMaker::StartTutorialIA(int battleNumber) {
  if (auto* table = tableController.Get()) table->gameMode = GameMode::TRAINING;
  if (auto* p = popup.Get()) p->ToggleButton(true);
  CreateLocalParticipant();
  engine::Log::Info("Starting Tutorial IA");
  InstantiateOpponent(battleNumber == 0 ? match::kOpponentTutorial1 : match::kOpponentTutorial2);
  waitingInRoom = false;
}

void SimpleMatchMaker::StartSinglePlayerMatch(const std::string& IAGroup) {
  joinedSinglePlayerRoom = true;
  if (auto* table = tableController.Get()) {
    table->gameMode = GameMode::TRAINING;
    table->SetIsEventMatch(true);
  }
  if (auto* p = popup.Get()) p->ToggleButton(true);
  CreateLocalParticipant();
  engine::Log::Info("Starting Event: " + IAGroup);
  InstantiateOpponent(IAGroup);
  waitingInRoom = false;
}

void SimpleMatchMaker::StartIA() {
  // The opponent came in time.
  if (realtime::Room* room = realtime::Network::room(); room && room->playerCount() > 1) return;
  InstantiateOpponent(TemplateForRank(LocalGameData::RankingData().Ranking()));
  waitingInRoom = false;
}

void SimpleMatchMaker::InstantiateOpponent(const std::string& name) {
  // The name may come from the special event's content: only registered templates are made.
  if (!engine::Resources::Exists(name)) {
    engine::Log::Error("SimpleMatchMaker: no computer opponent named \"" + name + "\"");
    return;
  }
  engine::GameObject* original = engine::Resources::Load(name);
  if (!original) return;
  engine::GameObject& opponent = engine::Object::Instantiate(*original);
  opponent.transform().SetPosition(kOpponentPlace);
}

// ---- the match begins ----------------------------------------------------------------------

void SimpleMatchMaker::CloseMatchMakingScreen() {
  if (m_screenClosed) return;
  m_screenClosed = true;
  if (auto* fsm = matchFSM.Get()) fsm->onPreMatch.Remove(m_preMatchId);
  waitingInRoom = false;
  if (auto* b = board.Get()) ui::Tools::SetActive(*b, true);
  if (auto* p = popup.Get()) {
    p->SetTexts(Text("matchmaking_found"), Text("match_cancel"));
    p->ToggleButton(false);
  }
  if (auto* search = rankedMatchmaking.Get()) search->AbortMatchMaking();
  StartCoroutine("ClosePanel", ClosePanel());
}

void SimpleMatchMaker::ShowOpponentInfos() {
  auto* table = tableController.Get();
  if (!table) return;
  GuildPlayer* opponent = table->T2Player.Get();
  if (opponent && opponent->isMine && opponent->IsHuman) opponent = table->T1Player.Get();
  if (!opponent) return;
  if (auto* name = playerName.Get()) name->SetText(opponent->playerName);
  for (auto& badge : rankings)
    if (auto* b = badge.Get()) ui::Tools::SetActive(*b, false);
  const int rank = opponent->rankingValue;
  const auto index = static_cast<std::size_t>(BadgeForRank(rank));
  if (index >= rankings.size()) return;
  auto* badge = rankings[index].Get();
  if (!badge) return;
  ui::Tools::SetActive(*badge, true);
  if (auto* label = badge->GetComponentInChildren<ui::Label>(true))
    label->SetText(rank == GuildPlayer::kMaxRanking ? Text("char18_name") : std::to_string(rank));
}

// ---- helpers and routines ------------------------------------------------------------------

void SimpleMatchMaker::CreateLocalParticipant() {
  engine::GameObject* go = realtime::Network::Instantiate(GuildPlayer::kTemplate, {0, 0, 0});
  if (!go) return;
  if (auto* participant = go->GetComponent<GuildPlayer>()) participant->OnlinePlayerAllocation(-1);
}

void SimpleMatchMaker::ShowConnectionWarning() {
  Modals::ShowWarning(
      [] {
        if (Modals* modals = Modals::Instance())
          if (auto* dialog = modals->currentPopupModal.Get()) dialog->SetCanBlockClose(false);
        SceneLoader::Load(SceneLoader::sceneGameplay);
      },
      LangKeys::NoConnection, LangKeys::Ok);
  if (Modals* modals = Modals::Instance())
    if (auto* dialog = modals->currentPopupModal.Get()) dialog->SetCanBlockClose(true);
}

void SimpleMatchMaker::OnSearchStopped() {
  // The search gave up without a room, so neither an opponent nor the fallback will come.
  waitingInRoom = false;
  HidePopup();
  ShowConnectionWarning();
}

void SimpleMatchMaker::HidePopup() {
  if (auto* p = popup.Get()) {
    p->SetCanBlockClose(false);
    ui::Tools::SetActive(p->gameObject(), false);
  }
}

void SimpleMatchMaker::HandleLeftRoom() {
  engine::Log::Info("<color=red>SimpleMatchMaker.OnLeftRoom()</color>");
  if (std::exchange(m_leavingUnwantedRoom, false)) return;
  if (hasCancelledMatch)
    engine::SceneManager::LoadScene(SceneLoader::sceneGameplay);
  else if (!m_isWatchingAds && !joinedSinglePlayerRoom)
    SceneLoader::Load(SceneLoader::sceneGameplay);
}

std::string SimpleMatchMaker::SearchText() {
  return Text("matchmaking_" + std::to_string(engine::Random::Range(1, kSearchTexts + 1)));
}

engine::Routine SimpleMatchMaker::ConnectionWait() {
  co_await engine::WaitForSeconds(kConnectionCheckSeconds);
  if (!realtime::Network::connected()) {
    SceneLoader::Load(SceneLoader::sceneGameplay);
    co_return;
  }
  if (auto* p = popup.Get()) p->ToggleButton(true);
}

engine::Routine SimpleMatchMaker::TextRotation() {
  while (waitingInRoom) {
    if (auto* p = popup.Get()) p->SetBodyText(SearchText());
    co_await engine::WaitForSecondsRealtime(kTextRotationSeconds);
  }
}

engine::Routine SimpleMatchMaker::OpponentCountdown() {
  while (waitingInRoom && timeCount > 0) {
    co_await engine::WaitForSecondsRealtime(1.f);
    --timeCount;
  }
  if (!waitingInRoom) co_return;
  waitingInRoom = false;
  if (realtime::Room* room = realtime::Network::room()) {
    room->SetOpen(false);
    // A searcher's join may reach the relay just before the close; this client hears of that
    // player only some time later. The relay announces every join it took before it echoes the
    // close, so the count below is only sure once the echo is here: before it, a late joiner
    // would find the table full with the computer and wait for a match that never comes.
    const float closedAt = engine::Time::realtimeSinceStartup();
    while ((room = realtime::Network::room()) && room->isOpenAtRelay() && m_isJoiningRoom &&
           engine::Time::realtimeSinceStartup() - closedAt < kCloseEchoSeconds)
      co_await engine::NextFrame();
    if (room && room->isOpenAtRelay())
      engine::Log::Warning("SimpleMatchMaker: the relay did not confirm the room's close in time");
  }
  timeCount = timeToFindOponent;
  // Cancelled meanwhile, or a second player entered while the close was on its way.
  if (!m_isJoiningRoom || m_screenClosed) co_return;
  StartIA();
}

engine::Routine SimpleMatchMaker::ConnectionCheck() {
  for (;;) {
    co_await engine::WaitForSeconds(kConnectionCheckSeconds);
    if (m_isWatchingAds) continue;
    if (!realtime::Network::connected() || !DeviceOnline()) ShowConnectionWarning();
  }
}

engine::Routine SimpleMatchMaker::ClosePanel() {
  co_await engine::WaitForSecondsRealtime(kFoundPause);
  HidePopup();
  if (auto* panel = matchmakingPanel.Get()) {
    auto& fade = ui::TweenAlpha::Begin(*panel, kPanelFade, 0.f);
    fade.ignoreTimeScale = true;
  }
  co_await engine::WaitForSecondsRealtime(kPanelFade);
  if (auto* panel = matchmakingPanel.Get()) ui::Tools::SetActive(*panel, false);
}
