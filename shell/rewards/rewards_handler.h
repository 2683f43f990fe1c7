#pragma once
// The win-reward track of the main screen: the eight rewards the next battle victories earn, one
// per victory (diamonds at slots 3, 5 and 7, gold elsewhere), the collected ones torn off, the
// unreachable ones greyed, and the time left until the service renews the track. When that time
// has run out the track asks for the general section once and draws the renewed track. Beside
// it stands the player's name, as typed; the gold balance unlocks the gold achievements.

#include <array>
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/savefile/date_time.h"
#include "platform/ui/label.h"
#include "platform/ui/types.h"

class RewardsHandler : public engine::Component {
 public:
  static constexpr int kSlots = 8;
  static constexpr float kUpdateSeconds = 15.f;
  inline static const ui::Color kGrey{0.5f, 0.5f, 0.5f, 1.f};

  std::array<engine::Handle<engine::GameObject>, kSlots> rewards;  // each with its sprite, icon and label
  std::array<engine::Handle<ui::Label>, kSlots> rewardsLabels;
  engine::Handle<ui::Label> rewardTime;
  engine::Handle<ui::Label> nameLabel;
  std::string _contractCompleteSpriteName = "folha arrancada";
  bool hasRefreshed = false;

  // Draws the track from the general section. Slots past the track's length are hidden.
  void CheckRewards();
  // The countdown; once it has run out, the one refresh request.
  void UpdateTime();
  // Whether slot i pays diamonds (else gold).
  static bool IsDiamondSlot(int i) { return i == 3 || i == 5 || i == 7; }
  // "hh:mm" of the time left: the hours part (whole days are not shown) and the minutes part,
  // where 0 minutes read as 1.
  static std::string RewardTimeText(savefile::TimeSpan remaining);
  // The gold achievement a balance reports, or none (empty).
  static std::string GoldAchievementFor(int gold);

  void OnDisable() override;
  void OnEnable() override;
  void Start() override;

 private:
  // A slot's look as laid out, so a renewed track starts from it again.
  struct NormalLook {
    std::string spriteName;
    std::vector<std::pair<engine::Handle<ui::Widget>, ui::Color>> colors;
    std::vector<engine::Handle<engine::GameObject>> children;
  };
  void RememberLooks();
  void RestoreLook(std::size_t slot);
  void OnRefresh();
  engine::Routine WaitUpdateTime();

  std::vector<NormalLook> m_looks;
  bool m_started = false;
};
