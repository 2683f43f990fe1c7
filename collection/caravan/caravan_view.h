#pragma once
// What the caravan shows: the card in each of the three slots (a hero with its gold price, or a
// chest), the greyed slots already bought or opened, the hire panel beside the hero information
// panel, and the screen's animations: the caravan driving in and out, the bell of a renewal, the
// particles and sounds of a hire and the coin burst of an opened chest.

#include <array>
#include <string>
#include <vector>

#include "battle/definitions/hero_stats.h"
#include "battle/widgets/hero_card_visual.h"
#include "collection/caravan/caravan_element.h"
#include "collection/hero_info/hero_description_handler.h"
#include "foundation/ui_utils/sv_resize_items.h"
#include "platform/engine/animation.h"
#include "platform/engine/asset_ref.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"
#include "platform/services/audio.h"
#include "platform/ui/button.h"
#include "platform/ui/grid.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"

class CaravanView : public CaravanElement {
 public:
  static constexpr const char* kOpenedChest = "baus2";
  static constexpr const char* kKeptColour = "generic_box";
  // Where the caravan stands, in world units: in place, gone to the left, waiting on the right.
  static constexpr float kIn = 0.f, kGone = -1.2f, kWaiting = 1.2f;

  engine::AssetRef<engine::GameObject> heroCardTemplate;
  engine::AssetRef<engine::GameObject> chestTemplate;
  std::array<engine::Handle<ui::Button>, 3> heroesSlot;
  engine::Handle<ui::ScrollView> sView;
  engine::Handle<SVResizeItems> resizeItems;
  engine::Handle<ui::Grid> grid;
  engine::Handle<ui::Label> timeText;
  std::vector<engine::Handle<engine::GameObject>> coins;  // at least ten
  engine::Handle<engine::GameObject> coinIcon;
  engine::Handle<engine::GameObject> blockHelper;
  std::array<engine::AssetRef<engine::GameObject>, 4> hireParticles;  // by Rarity
  engine::Handle<engine::Animator> caravanAnimator;
  engine::Handle<engine::Animator> bellAnimator;
  services::AudioClipRef hiredHeroSound, hiredHeroSound2;
  engine::Handle<HeroDescriptionHandler> heroDescription;
  engine::Handle<engine::GameObject> panelHire;
  engine::Handle<engine::GameObject> hireBox;
  engine::Handle<engine::GameObject> heroContainer;
  engine::Handle<ui::Button> btnHire;
  engine::Handle<ui::Button> btnClose;
  engine::Handle<engine::GameObject> heroCard;  // the slot moved into the hire panel
  std::array<engine::Handle<engine::GameObject>, 3> cardsGOs;

  const std::array<engine::Handle<ui::Button>, 3>& HeroesSlot() const { return heroesSlot; }
  ui::Label* TimeText() const { return timeText.Get(); }
  ui::Button* BtnHire() const { return btnHire.Get(); }
  ui::Button* BtnClose() const { return btnClose.Get(); }
  // The face of the hero card in slot i, or null (a chest, an empty slot).
  HeroCardVisual* SlotFace(int i) const;
  // The caravan's world x.
  float CaravanX() const;

  void CreateHeroesCard();
  void CheckHiredHeroes();
  void OpenPurchaseInfo(engine::Transform& t, int selectedHero, const std::string& atkIconName);
  void ChangeSlotColors(ui::Button& slot, engine::Color color, float alpha);
  void AnimateCaravan(int unavailableHeroes);
  void MoveCaravan(float xPos, float time);

  engine::Routine ReturnHeroToGrid(bool canEnable);
  engine::Routine ShowHireEffects(engine::Handle<HeroStats> heroStats, int curClicked);
  engine::Routine CoinsAnim(int curClicked);
  engine::Routine AnimateBell();
  engine::Routine StopCaravanAnimation(float time);

  void Start() override;
  void OnDisable() override;

 private:
  void PlayOnCaravan(const std::string& state);
};
