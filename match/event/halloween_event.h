#pragma once
// The special event's popup: the next reward of the event's chain with the progress towards it
// and the best score, the fight while plays are left in the period, the countdown to the next
// period and its rush for diamonds, the collection of a reached reward with the reveal of the card
// or hero won, and the way into the event battle through a one-player room. The popup service
// makes it once from "PopupModals/PopupEvent" and shows the same object again later; it hears the
// real-time service while it is shown.

#include <functional>
#include <string>
#include <vector>

#include "battle/definitions/hero_stats.h"
#include "battle/widgets/action_card.h"
#include "battle/widgets/hero_card.h"
#include "foundation/currency.h"
#include "match/connection/realtime_connection.h"
#include "platform/backend/request.h"
#include "platform/engine/animation.h"
#include "platform/engine/asset_ref.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"
#include "platform/realtime/network_behaviour.h"
#include "platform/services/audio.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/tweener.h"

using Game::Backend::DataModels::Currency;

// The currency fly-out belongs to the menu layer above this one; the composition root sets the
// call. Until then the popup asks the popup service for the fly-out's object only, which logs
// that its template is missing.
struct EventPopupHooks {
  std::function<void(int amount, engine::Vector3 position, Currency currency)> showCurrenciesFeedback;
  static EventPopupHooks& Get();
};

class HalloweenEvent : public realtime::NetworkBehaviour {
 public:
  // A period allows this many plays; the server counts them.
  static constexpr int kPlaysPerPeriod = 6;
  // Where the body waits below the screen while the popup is closed.
  static constexpr engine::Vector3 kHiddenPosition{0, -1400, 0};

  engine::Handle<RealtimeConnection> realtimeConnection;
  engine::Handle<engine::GameObject> loadingPopup;
  engine::Handle<ui::Sprite> splash;
  engine::Handle<engine::GameObject> container;
  engine::Handle<engine::GameObject> cardsPack;
  engine::Handle<HeroCard> heroCard;
  engine::Handle<engine::GameObject> fightButtonContainer;
  engine::Handle<engine::GameObject> fightContainer, awaitContainer;
  engine::Handle<ui::Label> highestScoreLabel, coinLabel, diamondLabel, progressLabel;
  engine::Handle<ui::Sprite> progressBar;
  engine::Handle<engine::GameObject> rewardItem;
  engine::Handle<engine::GameObject> rewardComplete;
  engine::Handle<ui::TweenScale> pumpkinTweenScale;
  engine::Handle<ui::Label> waitTimeLabel;
  engine::Handle<ui::Label> cooldownCostLabel;
  engine::AssetRef<engine::GameObject> feedbackParticle;
  engine::Handle<engine::GameObject> finishedContainer;
  engine::Handle<ui::Label> descriptionLabel;
  engine::Handle<engine::GameObject> collectPanel, collectTitleContainer, cardContainer, cardBack;
  std::vector<engine::AssetRef<engine::GameObject>> collectParticles;  // by rarity
  engine::Handle<engine::GameObject> closeCollectButton;
  engine::Handle<ActionCard> actionCard;
  engine::Handle<HeroCard> collectHeroCard;
  engine::Handle<engine::ParticleSystem> collectParticle;
  services::AudioClipRef openCardPackSound;
  engine::Handle<ui::Sprite> cardGlow;
  std::vector<engine::Color> glowColors;  // by rarity
  engine::RoutineHandle updateTimeRoutine;
  float wait = 0.25f;
  int halloweenRushPrice = 0;
  bool hasRefreshed = false;
  bool canFight = false;
  bool canCollectReward = false;
  engine::Handle<ui::Button> fightButton;
  engine::Handle<ui::ButtonScale> rewardButtonScale;
  engine::Handle<HeroStats> heroStats;

  void UpdateView();
  void OnClickFight();
  void ConfirmRushEvent();
  void OnClickCollect();
  void OnClickedCollectCard();
  // The reveal panel's close button.
  void OnCloseCollect();
  void OnClose();
  void CheckUpdateTime();

  // The replies, applied whole or not at all; each returns whether the models took it.
  static bool ApplyRushReply(const backend::Reply& reply);
  static bool ApplyCollectReply(const backend::Reply& reply);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OnJoinedRoom() override;
  void OnJoinedLobby() override;
  void OnLeftRoom() override;
  void OnCreateRoomFailed(int code, const std::string& message) override;

  static void DeclareMethods(engine::MethodTable& m);

 private:
  engine::Routine WaitUpdateTime();
  engine::Routine WaitShowHide(engine::Vector3 position, bool isClosing);
  engine::Routine CollectCardAnimation(int cardId, int heroId);
  void CreateCollectParticles(int rarity);
  void OnRushReply(const backend::Reply& reply);
  void OnCollectReply(const backend::Reply& reply, int gold, int diamond, int cardId, int heroId);
  void ShowFightFace();
  void AbandonFight();
  static void ShowSomethingWrong();

  bool m_fightRequested = false;
  int m_revealRarity = 0;
};
