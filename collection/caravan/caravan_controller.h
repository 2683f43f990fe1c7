#pragma once
// The caravan's input and flow: the screen's start, the countdown and the renewal it waits for,
// the rush (diamonds or a video), the slots' taps, hiring a hero and opening a chest, and leaving.
// Every price, timer and offer is the service's: the screen shows what it answered and counts
// down by its clock.

#include <string>

#include "battle/definitions/hero_stats.h"
#include "collection/caravan/caravan_element.h"
#include "platform/backend/request.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/ui/button.h"
#include "shell/quests/quests_alert.h"

class CaravanController : public CaravanElement {
 public:
  // The tutorial's caravan hook, set in the scene (not used here).
  engine::Handle<engine::Component> caravanTutorial;
  int chestID = 999;
  engine::Handle<ui::Button> btnRenew;  // its first child label shows the diamond price
  engine::Handle<engine::GameObject> questPanel;
  engine::Handle<QuestsAlert> questsAlert;
  bool canClose = false;
  int curClickedHero = 0;
  // A refresh after expiry is under way.
  bool hasRefreshed = false;

  int ChestID() const { return chestID; }

  void StartController();
  void UpdateTime();
  void OnRefresh();
  void RenewCaravan();
  void ClickedSlot(int i);
  void ChestConfirm(int index);
  void OnClickHire();
  void HireConfirm();
  void SetCanClose() { canClose = true; }
  void OnClickClose();
  void OnClickRenew();
  void ConfirmPay();
  void ConfirmVideo();
  void WatchedVideo();
  void RenewConfirm();
  void Exit();

  // Reply handling, exposed for the tests that feed replies the service would not send.
  bool OnRefreshReply(const backend::Reply& reply);
  bool OnSlotReply(const backend::Reply& reply, int slot, const std::string& expected, engine::Handle<HeroStats> hero);
  bool OnRushReply(const backend::Reply& reply, bool video);

  // The real time before which a failed or still-expired renewal is not asked for again.
  float RetryAt() const { return m_retryAt; }

 private:
  engine::Routine WaitUpdateTime();
  engine::Routine SetCanCloseAfter(float seconds);
  void RequestRefresh();
  // The definition a slot offers: the tutorial hook's in the first play, else the service's.
  HeroStats* SlotHero(int i);
  int SlotHeroID(int i);

  float m_retryAt = 0;
  // A purchase or a diamond rush is under way: a second tap must not send it again.
  bool m_waiting = false;
};
