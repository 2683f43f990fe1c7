#include "shell/level/level_up_feedback.h"

#include <string>

#include "data/local_game_data.h"
#include "foundation/popups/modals.h"
#include "foundation/services/analytics/analytics_controller.h"
#include "foundation/services/audio/sound_manager.h"
#include "platform/ui/tools.h"
#include "platform/ui/tweener.h"

using Game::Backend::LocalGameData;

void LevelUpFeedback::OnEnable() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayCardSounds(0, 1.f);
  if (engine::GameObject* panel = levelUpPopup.Get()) {
    panel->transform().localScale = engine::Vector3::Zero();
    ui::TweenScale::Begin(*panel, kGrowSeconds, engine::Vector3::One()).method = ui::Tweener::Method::EaseIn;
  }
  Arm();
}

void LevelUpFeedback::Arm() {
  auto& changes = LocalGameData::CurrencyData().OnChangeMoney;
  changes.RemoveAll(this);
  changes.Add([this](int g, int d, int h, int level, int exp) { RefreshLevelDisplay(g, d, h, level, exp); }, this);
  const std::string bonus = "+" + std::to_string(LocalGameData::CurrencyData().PlayerBonus()) + "%";
  for (auto* label : {goldLabel.Get(), diamondLabel.Get(), heroExpLabel.Get()})
    if (label) label->SetText(bonus);
}

// A popup hidden before the change came lets go of the model too: it must not write into a
// label nobody sees, nor keep a handler of an object that may die with its scene.
void LevelUpFeedback::OnDisable() { LocalGameData::CurrencyData().OnChangeMoney.RemoveAll(this); }

void LevelUpFeedback::RefreshLevelDisplay(int, int, int, int playerLevel, int) {
  LocalGameData::CurrencyData().OnChangeMoney.RemoveAll(this);
  if (auto* l = levelLabel.Get()) l->SetText(std::to_string(playerLevel));
}

void LevelUpFeedback::CloseFeedback() { ui::Tools::SetActive(gameObject(), false); }

void LevelUpFeedback::DeclareMethods(engine::MethodTable& m) {
  m.Add("CloseFeedback", &LevelUpFeedback::CloseFeedback);
}

namespace shell {

void ListenToLevelUps() {
  // The model raises this before OnChangeMoney: the popup is up and bound when the balances
  // change on screen, and its label takes the new level from that change.
  LocalGameData::CurrencyData().OnPlayerLevelUp.Add([](int level) {
    if (engine::GameObject* popup = Modals::ShowLevelUpFeedback())
      if (auto* feedback = popup->GetComponent<LevelUpFeedback>()) feedback->Arm();
    AnalyticsController::TrackPlayerLevelUp(level);
  });
}

}  // namespace shell
