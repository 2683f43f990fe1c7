#pragma once
// The player's progress in the seasonal special event: the last play, the play count, the
// scores and the next reward with the score it requires; also sends an event battle's score.

#include <string_view>

#include "platform/backend/document.h"
#include "platform/backend/request.h"
#include "platform/savefile/date_time.h"

namespace Game::Backend::DataModels {

class SpecialEventData {
 public:
  // Replaces every event value.
  bool FromBackendData(std::string_view key, const backend::Document& data);
  // "SEND_EVENT_RESULT" with the score and whether it repeats a score already sent (the doubled
  // score after a video).
  void SendEventResult(int score, bool isDuplicating);
  // Its reply: the "specialEvent" section on success; an error changes nothing.
  bool OnEventResultReply(const backend::Reply& reply);

  // UTC.
  savefile::DateTime LastPlayedTime() const { return m_lastPlayedTime; }
  int PlayedCount() const { return m_playedCount; }
  int Score() const { return m_score; }
  int HighestScore() const { return m_highestScore; }
  int RewardProgress() const { return m_rewardProgress; }
  int RewardGold() const { return m_rewardGold; }
  int RewardDiamond() const { return m_rewardDiamond; }
  int RewardHeroId() const { return m_rewardHeroId; }
  int RewardCardId() const { return m_rewardCardId; }
  int RewardScoreRequired() const { return m_rewardScoreRequired; }
  // Whether the reward record holds "isLastReward", whatever its value.
  bool IsLastReward() const { return m_isLastReward; }

 private:
  savefile::DateTime m_lastPlayedTime;
  int m_playedCount = 0;
  int m_score = 0;
  int m_highestScore = 0;
  int m_rewardProgress = 0;
  int m_rewardGold = 0;
  int m_rewardDiamond = 0;
  int m_rewardHeroId = 0;
  int m_rewardCardId = 0;
  int m_rewardScoreRequired = 0;
  bool m_isLastReward = false;
};

}  // namespace Game::Backend::DataModels
