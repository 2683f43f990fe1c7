#pragma once
// The ranked room search: through the filtered ranked lobby, it looks for an open two-player room
// whose listed rank ("C0") lies in a window around the player's rating, tries each window three
// times, widens it step by step, and when every window has failed creates a two-player room of
// its own that lists the player's rank.

#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/routine.h"
#include "platform/realtime/network_behaviour.h"
#include "platform/realtime/types.h"

class RankedMatchMaking : public realtime::NetworkBehaviour {
 public:
  struct RankWindow {
    float min = 0;
    float max = 0;
  };

  float tryDelay = 0.25f;
  int numberOfTriesInSameRange = 2;
  int sameRangeTry = 0;
  int rangeIndex = 0;
  realtime::TypedLobby sqlLobby;
  std::vector<RankWindow> rankRange;

  // A failed creation of the own room starts the search over after this pause, at most this
  // many times in a row; then the search stops and raises onSearchStopped. No room was joined,
  // so no fallback will come: the matchmaking screen shows the connection warning.
  float createRetryDelay = 1.0f;
  int maxCreateRetries = 5;
  engine::Event<> onSearchStopped;

  // The rating the windows centre on: rank + floor(2 x team average level) + floor(2 x deck
  // average level).
  static int RankingValue();
  // "C0 BETWEEN a AND b" for one window around a rating; the window's bounds are truncated.
  static std::string Query(int rankingValue, const RankWindow& window);

  void InitJoinLobby();
  void FindMatch();
  void AbortMatchMaking();

  void Start() override;
  void OnRandomJoinFailed(int code, const std::string& message) override;
  void OnCreateRoomFailed(int code, const std::string& message) override;
  void OnCreatedRoom() override;

 private:
  engine::Routine FindRankedMatch();
  engine::Routine RetryAfterFailedCreation();
  void CreateOwnRoom();
  void CreateRoomListingRank(const std::string& prefix, int maxPlayers);
  int m_createFailures = 0;
};
