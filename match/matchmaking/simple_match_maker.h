#pragma once
// The arena: the battle scene before its match. It keeps the client connected and in the ranked
// lobby, starts the ranked search on the fight tap with a searching popup, and once the client
// sits in a room waits 12 s of real time for an opponent before closing the room and starting a
// computer opponent chosen by the player's rank. It also starts the tutorial's and the special
// event's computer battles, watches the connection every 5 s, cancels a search and shows the
// opponent's name and rank badge when the match begins.

#include <string>
#include <vector>

#include "platform/services/audio.h"
#include "platform/engine/math.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/realtime/network_behaviour.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"

class MatchFSM;
class PopupModal;
class RankedMatchMaking;
class TableController;

class SimpleMatchMaker : public realtime::NetworkBehaviour {
 public:
  static constexpr float kConnectionCheckSeconds = 5.f;
  static constexpr float kTextRotationSeconds = 3.f;
  static constexpr int kSearchTexts = 8;
  static constexpr int kRankBadges = 11;
  // The longest wait, in real seconds, for the relay to confirm the room's close before the
  // computer opponent is chosen; a link that is silent longer is about to be dropped anyway.
  static constexpr float kCloseEchoSeconds = 10.f;

  int timeToFindOponent = 12;
  engine::Handle<TableController> tableController;
  engine::Handle<MatchFSM> matchFSM;
  engine::Handle<RankedMatchMaking> rankedMatchmaking;
  engine::Handle<engine::GameObject> board;
  engine::Handle<engine::GameObject> matchmakingPanel;
  engine::Handle<PopupModal> popup;
  engine::Handle<ui::Button> fightButton;
  services::AudioClipRef lookingForMatchSFX;
  engine::Handle<ui::Label> playerName;
  std::vector<engine::Handle<engine::GameObject>> rankings;  // badges 0 to 10
  engine::Handle<ui::Sprite> factionIcon;
  engine::Handle<ui::Sprite> factionColorSprite;
  std::vector<engine::Color> factionColors;
  int timeCount = 0;
  bool waitingInRoom = false;
  bool joinedSinglePlayerRoom = false;
  bool hasCancelledMatch = false;

  static SimpleMatchMaker* Find();

  bool IsWatchingAds() const { return m_isWatchingAds; }
  void SetIsWatchingAds(bool value) { m_isWatchingAds = value; }
  bool IsJoiningRoom() const { return m_isJoiningRoom; }

  // The badge a rank shows: clamp(floor(rank / 5), 0, 10).
  static int BadgeForRank(int rank);
  // The ranked fallback's computer opponent for a player's rank.
  static const char* TemplateForRank(int rank);

  void JoinRoom();
  void Disconnect();
  void ReturnToMatchmaking();
  void StartTutorialIA(int battleNumber);
  void StartSinglePlayerMatch(const std::string& IAGroup);
  // The ranked fallback: nothing when the room holds more than one player.
  void StartIA();
  void CloseMatchMakingScreen();
  void ShowOpponentInfos();

  void Start() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;
  void OnJoinedLobby() override;
  void OnJoinedRoom() override;
  void OnPlayerConnected(const realtime::Player& player) override;
  void OnLeftRoom() override;
  void OnConnectionFail(realtime::DisconnectCause cause) override;
  void OnFailedToConnectToRealtime(realtime::DisconnectCause cause) override;

  static void DeclareMethods(engine::MethodTable& m);

 private:
  void CreateLocalParticipant();
  void InstantiateOpponent(const std::string& name);
  void ShowConnectionWarning();
  void OnSearchStopped();
  void HidePopup();
  void HandleLeftRoom();
  static std::string SearchText();
  engine::Routine ConnectionWait();
  engine::Routine TextRotation();
  engine::Routine OpponentCountdown();
  engine::Routine ConnectionCheck();
  engine::Routine ClosePanel();

  bool m_isWatchingAds = false;
  bool m_isJoiningRoom = false;
  // The opponent was found (a second player or the pre-match, whichever came first).
  bool m_screenClosed = false;
  bool m_leavingUnwantedRoom = false;
  engine::EventId m_preMatchId = 0, m_startId = 0, m_searchStoppedId = 0;
};
