/*
 * Parses the special event's section into members and sends battle scores, whose reply carries
 * that same section. SendEventResult sends the request; the reply goes to OnEventResultReply,
 * which either shows a warning or hands the script data to FromBackendData. The getters therefore
 * change when a parse runs, not when a score is sent.
 */
#include "data/models/special_event_data.h"

#include "data/section_reader.h"
#include "foundation/popups/modals.h"
#include "platform/engine/log.h"

namespace Game::Backend::DataModels {

// Each value is stored as soon as it is read, so a stop halfway mixes new and old: without
// "score", the last play and the play count are already new while the rest stays as it was.
bool SpecialEventData::FromBackendData(std::string_view key, const backend::Document& data) {
  SectionReader in("SpecialEventData", key);
  auto s = in.Section(data, key);
  if (!s) return false;
  auto lastPlayed = in.Date(*s, "lastPlayed");
  if (!lastPlayed) return false;
  m_lastPlayedTime = *lastPlayed;
  auto playedCount = in.Int(*s, "playedCount");
  if (!playedCount) return false;
  m_playedCount = *playedCount;
  auto score = in.Int(*s, "score");
  if (!score) return false;
  m_score = *score;
  auto highest = in.Int(*s, "highestScore");
  if (!highest) return false;
  m_highestScore = *highest;
  auto progress = in.Int(*s, "rewardProgress");
  if (!progress) return false;
  m_rewardProgress = *progress;

  auto reward = in.Record(*s, "reward");
  if (!reward) return false;
  m_isLastReward = reward->Has("isLastReward");
  auto gold = in.Int(*reward, "gold");
  if (!gold) return false;
  m_rewardGold = *gold;
  auto diamond = in.Int(*reward, "diamond");
  if (!diamond) return false;
  m_rewardDiamond = *diamond;
  auto heroId = in.Int(*reward, "heroID");
  if (!heroId) return false;
  m_rewardHeroId = *heroId;
  auto cardId = in.Int(*reward, "cardID");
  if (!cardId) return false;
  m_rewardCardId = *cardId;
  auto required = in.Int(*reward, "scoreRequired");
  if (!required) return false;
  m_rewardScoreRequired = *required;
  return true;
}

void SpecialEventData::SendEventResult(int score, bool isDuplicating) {
  // The callback holds this object's address, so the object must still exist when the reply
  // arrives.
  backend::EventRequest(backend::events::kSendEventResult)
      .Set(backend::events::attribute::kScore, static_cast<std::int32_t>(score))
      .SetBool(backend::events::attribute::kIsDuplicating, isDuplicating)
      .Send([this](const backend::Reply& reply) { OnEventResultReply(reply); });
}

bool SpecialEventData::OnEventResultReply(const backend::Reply& reply) {
  if (reply.hasErrors) {
    engine::Log::Error(reply.text);
    Modals::ShowWarning({}, LangKeys::SomethingWrong, LangKeys::Ok);
    return false;
  }
  // The section sits under its own name here, not under the "data" key of a one-section refresh.
  return FromBackendData("specialEvent", reply.scriptData);
}

}  // namespace Game::Backend::DataModels
