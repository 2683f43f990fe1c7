/*
 * Draws the reward track and renews it when its time runs out. CheckRewards remembers each slot's
 * original look, then restores it before every redraw and marks the slot by the number of wins. A
 * coroutine calls UpdateTime every 15 seconds while the component is enabled. Once the time is up,
 * UpdateTime requests the general section, and the reply comes back through OnRefresh, which draws
 * the track again.
 */
#include "shell/rewards/rewards_handler.h"

#include <chrono>
#include <cstdio>

#include "data/local_game_data.h"
#include "foundation/services/games/game_platform.h"
#include "foundation/services/games/game_service_ids.h"
#include "platform/ui/sprite.h"

using com::qor::standards::GamePlatform;
using Game::Backend::LocalGameData;

// Seconds are dropped first. 26 hours 5 minutes is 1565 minutes, shown as "02:05"; exactly one
// hour reads "01:01".
std::string RewardsHandler::RewardTimeText(savefile::TimeSpan remaining) {
  const auto minutesTotal = std::chrono::duration_cast<std::chrono::minutes>(remaining).count();
  const long long hours = minutesTotal / 60 % 24;
  long long minutes = minutesTotal % 60;
  // The last minute, and every whole hour, still show a minute to go.
  if (minutes == 0) minutes = 1;
  char text[8];
  std::snprintf(text, sizeof text, "%02lld:%02lld", hours, minutes);
  return text;
}

// Tests from the highest step down and returns one id: 4999 gives the achievement for 3000, 999
// gives none.
std::string RewardsHandler::GoldAchievementFor(int gold) {
  const GameServiceIds& ids = GameServiceIds::Get();
  if (gold > 4999) return ids.achievementGold5000;
  if (gold >= 3000) return ids.achievementGold3000;
  if (gold >= 1000) return ids.achievementGold1000;
  return {};
}

void RewardsHandler::Start() {
  // OnEnable waits for this flag, so the countdown's first start is left to Start.
  m_started = true;
  StartCoroutine("WaitUpdateTime", WaitUpdateTime());
  CheckRewards();
  if (ui::Label* name = nameLabel.Get()) {
    // A name is shown as the player typed it: brackets in it are no markup.
    name->supportEncoding = false;
    name->SetText(LocalGameData::PersonalData().PlayerName);
  }
  if (const std::string id = GoldAchievementFor(LocalGameData::CurrencyData().Gold()); !id.empty())
    GamePlatform::UnlockAchievement(id);
}

// Shown again later, the countdown goes on from the clock of that moment.
void RewardsHandler::OnEnable() {
  if (m_started) StartCoroutine("WaitUpdateTime", WaitUpdateTime());
}

void RewardsHandler::OnDisable() { StopCoroutine("WaitUpdateTime"); }

engine::Routine RewardsHandler::WaitUpdateTime() {
  while (true) {
    UpdateTime();
    co_await engine::WaitForSeconds(kUpdateSeconds);
  }
}

// Has to run before CheckRewards changes a slot, or torn and grey looks would be stored as the
// normal ones. A filled m_looks means the looks are already taken, so later calls return at once.
void RewardsHandler::RememberLooks() {
  if (!m_looks.empty()) return;
  m_looks.resize(kSlots);
  for (std::size_t i = 0; i < kSlots; ++i) {
    engine::GameObject* slot = rewards[i].Get();
    if (!slot) continue;
    NormalLook& look = m_looks[i];
    if (auto* sprite = slot->GetComponent<ui::Sprite>()) look.spriteName = sprite->spriteName;
    for (ui::Widget* w : slot->GetComponentsInChildren<ui::Widget>(true)) look.colors.emplace_back(*w, w->color());
    for (int c = 0; c < slot->transform().childCount(); ++c) {
      engine::GameObject& child = slot->transform().GetChild(c).gameObject();
      // Children that the layout itself hides are left out, so restoring a slot does not reveal
      // them.
      if (child.activeSelf()) look.children.emplace_back(child);
    }
  }
}

// Undoes both marks CheckRewards can leave: the torn sprite with its hidden children, and the grey
// colours.
void RewardsHandler::RestoreLook(std::size_t i) {
  engine::GameObject* slot = rewards[i].Get();
  if (!slot || i >= m_looks.size()) return;
  const NormalLook& look = m_looks[i];
  if (auto* sprite = slot->GetComponent<ui::Sprite>()) sprite->SetSpriteName(look.spriteName);
  for (const auto& [widget, color] : look.colors)
    if (ui::Widget* w = widget.Get()) w->SetColor(color);
  for (const auto& child : look.children)
    if (engine::GameObject* go = child.Get()) go->SetActive(true);
}

// Slots before the win count are torn off, the slot at the count keeps its normal look as the next
// reward, and later ones turn grey. With 3 wins, slots 0 to 2 are torn, 3 is next and 4 to 7 are
// grey.
void RewardsHandler::CheckRewards() {
  RememberLooks();
  const auto& general = LocalGameData::GeneralData();
  const auto& track = general.RewardsResources();
  const auto& money = LocalGameData::CurrencyData();
  const int won = general.RewardsWin();
  for (int i = 0; i < kSlots; ++i) {
    const auto slotIndex = static_cast<std::size_t>(i);
    engine::GameObject* slot = rewards[slotIndex].Get();
    if (!slot) continue;
    // A shorter track from the service shows the rewards it has; the other slots stay empty.
    if (slotIndex >= track.size()) {
      slot->SetActive(false);
      continue;
    }
    slot->SetActive(true);
    RestoreLook(slotIndex);
    const auto& reward = track[slotIndex];
    const int amount = money.GetCalculatedBonus(IsDiamondSlot(i) ? reward.Diamond : reward.Gold);
    if (ui::Label* label = rewardsLabels[slotIndex].Get()) label->SetText(std::to_string(amount));
    if (i < won) {
      if (auto* sprite = slot->GetComponent<ui::Sprite>()) sprite->SetSpriteName(_contractCompleteSpriteName);
      for (int c = 0; c < slot->transform().childCount(); ++c) slot->transform().GetChild(c).gameObject().SetActive(false);
      // Reached when the track has eight rewards and all of them are won.
      if (i == kSlots - 1) {
        GamePlatform::UnlockAchievement(GameServiceIds::Get().achievementAllWinRewards);
        break;
      }
    } else if (i > won) {
      for (auto* sprite : slot->GetComponentsInChildren<ui::Sprite>(true)) sprite->SetColor(kGrey);
      if (ui::Label* label = rewardsLabels[slotIndex].Get()) label->SetColor(kGrey);
    }
  }
}

void RewardsHandler::UpdateTime() {
  const auto& general = LocalGameData::GeneralData();
  const savefile::TimeSpan remaining = general.RewardsTime() + LocalGameData::MetaData().BattleRewardsRefreshInterval() -
                                       savefile::DateTime::UtcNow();
  if (remaining <= savefile::TimeSpan::zero()) {
    if (hasRefreshed) return;
    // Set before the request goes out, so the 15-second ticks that pass while waiting for the
    // reply do not send another.
    hasRefreshed = true;
    // The reply may arrive after this component is gone; the handle then gives null and nothing is
    // drawn.
    engine::Handle<RewardsHandler> self(*this);
    LocalGameData::GeneralData().Refresh([self] {
      if (RewardsHandler* track = self.Get()) track->OnRefresh();
    });
    return;
  }
  if (ui::Label* label = rewardTime.Get()) label->SetText(RewardTimeText(remaining));
}

void RewardsHandler::OnRefresh() {
  // Cleared on the reply, so if the renewed track's time has also run out, the next tick can ask
  // again.
  hasRefreshed = false;
  CheckRewards();
}
