#pragma once
// The collect and the reveal: collecting a ready booster (or rushing a forging one, then
// collecting it) asks the service for its cards; the panel flies a pack in, opens it and deals
// the cards face down to their places, and each tap reveals one. The forge goes back to idle, the
// cards are kept as new for the deck editor's badges. During the first play the cards come from
// the tutorial's list instead.

#include <array>
#include <vector>

#include "collection/blacksmith/blacksmith_element.h"
#include "platform/backend/request.h"
#include "platform/engine/asset_ref.h"
#include "platform/engine/animation.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"
#include "platform/services/audio.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"

#include "battle/widgets/action_card.h"

class CardCollectViewController : public BlacksmithElement {
 public:
  engine::Handle<engine::GameObject> collectPanel;
  // The places of the reveal: each has a button, a sprite, a box collider and an animator, and
  // its first child is the card widget that the tap scales up.
  std::array<engine::Handle<engine::GameObject>, 5> collectCards;
  // By rarity: Common, Rare, UltraRare, Legendary.
  std::array<engine::AssetRef<engine::GameObject>, 4> collectParticles;
  engine::Handle<engine::ParticleSystem> cardPackParticle;
  std::array<engine::Handle<engine::GameObject>, 2> cardPacks;
  std::array<engine::Handle<ui::Sprite>, 5> cardsGlows;
  services::AudioClipRef openCardPackSound;
  engine::Handle<ui::Button> closeCollectButton;
  std::array<engine::Color, 4> glowColors{};

  void OnCollectBoosters();
  void OnClickedFinish(int cost);
  void RushForge();
  void SetForgeIdleStatus();
  // Ids the card catalogue lacks are logged and left out; at most five are revealed.
  void OpenCollectPanel(const std::vector<int>& gottenCards);
  void OnClickedCollectCard(engine::GameObject& sender);
  void CloseCollectPanel();
  static void StoreNewCards(const std::vector<int>& ids);
  // The replies; false when they changed nothing.
  bool OnCollectReply(const backend::Reply& reply);
  bool OnRushReply(const backend::Reply& reply);

  ui::Button* CloseCollectButton() const { return closeCollectButton.Get(); }
  bool IsCollectOpen() const { return m_isCollectOpen; }
  // The cards on the places, place by place, as the last reveal dealt them.
  const std::vector<int>& ShownCards() const { return m_shownCards; }
  int CollectCount() const { return collectCount; }

  void Start() override;

 private:
  engine::Routine CollectAnim(std::vector<int> cards);
  engine::Routine WaitActivateCloseButton();

  std::array<engine::Handle<ActionCard>, 5> actionCards;
  engine::Handle<engine::GameObject> currentCardPack;
  int collectCount = 0;
  int cardsAmount = 0;
  bool m_isCollectOpen = false;
  std::vector<int> m_shownCards;
  std::array<engine::Vector3, 5> m_placePositions{};
};
