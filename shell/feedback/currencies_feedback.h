#pragma once
// The reward fly-out of the meta screens: "+amount" shows on the currency's label, a burst of
// currency icons and coloured particles springs out from a point and streams into the counter of
// that currency, which is lifted above the burst while it runs. The popup service makes the one
// object per scene from "PopupModals/CurrenciesFeedback" and hands it each request.
//
// Requests overlap freely. Every counter block returns under the parent it had before the first
// fly-out that lifted it, once the last fly-out using it is over; the object switches itself off
// when its last fly-out ends; and a fly-out only ever switches off the icons and particles it took.

#include <array>
#include <string>
#include <vector>

#include "foundation/currency.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/label.h"
#include "platform/ui/types.h"

class HeadingUI;
class PopupQuests;

class CurrenciesFeedback : public engine::Component {
 public:
  using Currency = Game::Backend::DataModels::Currency;

  // The burst's timing, in scaled seconds.
  static constexpr float kBurstSeconds = 2.f;
  static constexpr float kHoldSeconds = 0.5f;
  static constexpr float kStreamStepSeconds = 0.1f;
  static constexpr float kStreamSeconds = 0.75f;
  static constexpr float kSettleSeconds = 1.f;
  static constexpr float kSwitchOffSeconds = 0.25f;
  static constexpr int kIcons = 5;
  static constexpr int kParticles = 10;
  static constexpr int kIconHeight = 80;

  engine::Handle<engine::GameObject> iconSprite;      // template of one icon (kept inactive)
  engine::Handle<engine::GameObject> particleSprite;  // template of one particle (kept inactive)
  engine::Handle<engine::GameObject> playerExpContainer;
  std::array<engine::Handle<ui::Label>, 4> currencyLabels;  // by Currency, Gold to PlayerExp
  std::array<ui::Color, 4> currencyColors{};
  std::array<std::string, 4> currenciesSpriteNames = {"Moeda", "Diamante", "icon_exp", "icone_exp"};
  engine::Handle<HeadingUI> headingUI;
  engine::Handle<PopupQuests> popupQuests;
  std::vector<engine::Handle<engine::GameObject>> iconsList, particlesList;

  // Starts one fly-out of `val` from the world position `initPos`. Without a heading bar in the
  // scene nothing happens; a currency without a counter here (hero experience while no quests
  // popup is shown, Money) is logged and shows nothing.
  void CurrencyFeedback(int val, Currency currency, engine::Vector3 initPos);
  // The first pooled object that is not shown, shown; else a new one from the template under
  // this object, added to the pool.
  engine::GameObject* GetPooledObj(engine::GameObject* original, std::vector<engine::Handle<engine::GameObject>>& pool);
  // Moves the target under its new parent and switches it off and on so the toolkit redraws it
  // there.
  static void FocusCurrency(engine::GameObject& target, engine::GameObject& newParent);

  // How many fly-outs run now.
  int running() const { return m_running; }

  void Awake() override;
  // Switched off from outside while fly-outs run (the popup service, a scene's end): the lifted
  // counters go home at once and the pools are switched off.
  void OnDisable() override;

 private:
  // A counter block lifted under this object, with where it came from and how many fly-outs
  // use it now.
  struct Lift {
    engine::Handle<engine::GameObject> block;
    engine::Handle<engine::GameObject> home;
    int users = 0;
  };

  engine::GameObject* Target(Currency currency);
  engine::Routine CurrencyAnimation(int val, Currency currency, engine::Vector3 initPos,
                                    engine::Handle<engine::GameObject> target);
  void LiftBlock(engine::GameObject& block);
  void DropBlock(engine::GameObject* block);
  void ReturnEverything();

  std::vector<Lift> m_lifts;
  int m_running = 0;
  std::array<int, 4> m_currencyRunning{};  // by Currency, Gold to PlayerExp
};

namespace shell {

// Registers the fly-out's template at "PopupModals/CurrenciesFeedback".
void RegisterCurrenciesFeedbackTemplate();
// The fly-out through the popup service: what callers outside the shell (the event popup's hook)
// run.
void ShowCurrenciesFeedback(int amount, engine::Vector3 position, Game::Backend::DataModels::Currency currency);

}  // namespace shell
