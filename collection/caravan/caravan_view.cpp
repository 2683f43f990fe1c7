/*
 * Draws the current offer and plays the market's movements: the cards in the slots, the caravan
 * leaving and returning, the hire effects and the flying coins. CreateHeroesCard rebuilds what the
 * slots hold and CheckHiredHeroes then applies availability, in that order, because the greying
 * works on the card already inside the slot. OpenPurchaseInfo moves the tapped slot itself into
 * the hire panel and ReturnHeroToGrid brings it back; they share heroCard to know which one. The
 * longer sequences are routines that fetch their objects through handles again after waiting, as
 * these may be gone by then.
 */
#include "collection/caravan/caravan_view.h"

#include "battle/widgets/hero_card.h"
#include "battle/widgets/hero_card_visual.h"
#include "collection/caravan/caravan_controller.h"
#include "collection/caravan/caravan_manager.h"
#include "collection/caravan/caravan_model.h"
#include "data/local_game_data.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/services/audio/sound_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/sprite.h"
#include "platform/ui/tools.h"
#include "platform/ui/tweener.h"
#include "platform/ui/widget.h"
#include "tutorial/tutorial_controller.h"
#include "tutorial/tutorial_manager.h"

using Game::Backend::LocalGameData;
namespace dm = Game::Backend::DataModels;

namespace {

CaravanModel* ModelOf(CaravanManager* m) { return m ? m->Model() : nullptr; }
CaravanController* ControllerOf(CaravanManager* m) { return m ? m->Controller() : nullptr; }

// Null for a slot without a card. The search includes inactive children; on a chest slot it yields
// the chest's own sprite, whose name is swapped when it opens.
ui::Sprite* FirstSpriteOfFirstChild(engine::GameObject& slot) {
  if (slot.transform().childCount() == 0) return nullptr;
  return slot.transform().GetChild(0).gameObject().GetComponentInChildren<ui::Sprite>(true);
}

}  // namespace

void CaravanView::Start() {
  if (auto* box = hireBox.Get()) box->SetActive(false);
  // The callbacks below capture a handle, not a pointer, so a tap that comes after the controller
  // is gone does nothing.
  auto controller = engine::Handle<CaravanController>(ControllerOf(manager()));
  if (auto* hire = btnHire.Get())
    ui::EventDelegate::Set(hire->onClick, ui::EventDelegate([controller] {
                             if (auto* c = controller.Get()) c->OnClickHire();
                           }));
  if (auto* description = heroDescription.Get())
    description->onClose = [controller] {
      if (auto* c = controller.Get()) c->OnClickClose();
    };
}

// The routines are stopped by name, so they have to be started under exactly these names for this
// to reach them.
void CaravanView::OnDisable() {
  StopCoroutine("CoinsAnim");
  StopCoroutine("ReturnHeroToGrid");
}

// Null for an index outside 0 to 2, for an empty slot and for a chest, which has no HeroCard;
// callers must test the result.
HeroCardVisual* CaravanView::SlotFace(int i) const {
  if (i < 0 || i >= 3) return nullptr;
  engine::GameObject* card = cardsGOs[static_cast<std::size_t>(i)].Get();
  auto* hero = card ? card->GetComponent<HeroCard>() : nullptr;
  return hero ? hero->_heroCardVisual.Get() : nullptr;
}

// Without an animator the caravan counts as being in place.
float CaravanView::CaravanX() const {
  const engine::Animator* animator = caravanAnimator.Get();
  return animator ? animator->transform().position().x : kIn;
}

// Replaces the three cards from the tutorial's heroes or the service's offer, as UsesLocalOffer
// decides. A slot ends up with a hero card, a chest or nothing, and cardsGOs[i] follows it.
// Availability is not looked at here: CheckHiredHeroes has to run afterwards to grey what is sold.
void CaravanView::CreateHeroesCard() {
  CaravanModel* model = ModelOf(manager());
  const bool local = model && model->UsesLocalOffer();
  const int chest = ControllerOf(manager()) ? ControllerOf(manager())->ChestID() : dm::CaravanData::kChest;
  for (std::size_t i = 0; i < cardsGOs.size(); ++i) {
    if (auto* old = cardsGOs[i].Get()) engine::Object::Destroy(old);
    // Cleared at once, so a slot that stays empty below does not keep pointing at the previous
    // offer's card.
    cardsGOs[i].Reset();
    ui::Button* slot = heroesSlot[i].Get();
    if (!slot) continue;
    HeroStats* stats = nullptr;
    int heroId = dm::CaravanData::kNeverFilled;
    if (local) {
      stats = model->LocalHeroesStats()[i].Get();
      if (stats) heroId = stats->heroID;
    } else {
      const auto& offer = LocalGameData::CaravanData().caravanSlots()[i];
      heroId = offer.HeroID();
      stats = engine::ComponentCast<HeroStats>(offer.HeroStats().Get());
    }
    // Tested before the hero's definition, because a chest is recognised by its id alone and needs
    // no stats.
    if (heroId == chest) {
      if (engine::GameObject* original = chestTemplate.Get()) {
        engine::GameObject& go = ui::Tools::AddChild(slot->gameObject(), *original);
        if (auto* widget = go.GetComponent<ui::Widget>()) widget->SetAnchor(&slot->gameObject());
        cardsGOs[i] = go.handle();
      }
      continue;
    }
    engine::GameObject* original = heroCardTemplate.Get();
    if (!stats || !original) {
      // Shown empty: a slot never filled, or an id the catalogue does not know.
      if (heroId != dm::CaravanData::kNeverFilled)
        engine::Log::Error("CaravanView: slot " + std::to_string(i) + " offers hero " + std::to_string(heroId) +
                           ", which the catalogue lacks; the slot is left empty");
      continue;
    }
    engine::GameObject& go = ui::Tools::AddChild(slot->gameObject(), *original);
    if (auto* card = go.GetComponent<HeroCard>()) {
      card->SetVisuals(*stats, true);
      if (HeroCardVisual* face = card->GetHeroCardVisual()) {
        face->SetGoldPrice(stats->price);
        face->ShowHidePrice(true);
      }
    }
    cardsGOs[i] = go.handle();
  }
}

// Enables or greys each slot from its availability, then lets the number of sold ones decide
// whether the caravan stays. It can be called again at any time, since it sets both states in full
// instead of toggling them.
void CaravanView::CheckHiredHeroes() {
  CaravanModel* model = ModelOf(manager());
  const bool local = model && model->UsesLocalOffer();
  const int chest = ControllerOf(manager()) ? ControllerOf(manager())->ChestID() : dm::CaravanData::kChest;
  int unavailable = 0;
  for (std::size_t i = 0; i < heroesSlot.size(); ++i) {
    ui::Button* slot = heroesSlot[i].Get();
    // A slot without a button is not counted either, so the caravan leaves only if all three exist
    // and are sold.
    if (!slot) continue;
    const auto& offer = LocalGameData::CaravanData().caravanSlots()[i];
    const bool available = local ? model->IsSlotsActive()[i] : offer.isActive;
    slot->SetIsEnabled(available);
    if (available) {
      ChangeSlotColors(*slot, {1, 1, 1, 1}, 1.f);
      continue;
    }
    if (!local && offer.HeroID() == chest)
      if (ui::Sprite* sprite = FirstSpriteOfFirstChild(slot->gameObject())) sprite->SetSpriteName(kOpenedChest);
    ChangeSlotColors(*slot, {0.5f, 0.5f, 0.5f, 1}, 0.5f);
    ++unavailable;
  }
  AnimateCaravan(unavailable);
}

// Inactive children are included, so parts that are hidden now have the right colour when shown
// later.
void CaravanView::ChangeSlotColors(ui::Button& slot, engine::Color color, float alpha) {
  for (auto* sprite : slot.gameObject().GetComponentsInChildren<ui::Sprite>(true))
    if (sprite->spriteName != kKeptColour) sprite->SetColor(color);
  for (auto* label : slot.gameObject().GetComponentsInChildren<ui::Label>(true)) label->SetAlpha(alpha);
}

// Uses the caravan's position instead of a flag to tell whether it has to move. At x 0 with three
// slots sold it drives off; at x 0 with two sold neither branch runs and it stays; beyond x 1 with
// any slot left it comes back.
void CaravanView::AnimateCaravan(int unavailableHeroes) {
  const float x = CaravanX();
  if (unavailableHeroes == 3) {
    if (x < 1.f) MoveCaravan(kGone, 3.f);
  } else if (x > 1.f) {
    MoveCaravan(kIn, 3.f);
    // Starts the stopping motion half a second before the 3 second drive ends.
    StartCoroutine("StopCaravanAnimation", StopCaravanAnimation(2.5f));
  }
}

void CaravanView::PlayOnCaravan(const std::string& state) {
  engine::Animator* animator = caravanAnimator.Get();
  if (!animator) return;
  // The search includes the wagon itself and its wheels, so both change state together.
  for (auto* a : animator->gameObject().GetComponentsInChildren<engine::Animator>(true)) a->Play(state);
}

void CaravanView::MoveCaravan(float xPos, float time) {
  engine::Animator* animator = caravanAnimator.Get();
  if (!animator) return;
  engine::GameObject& go = animator->gameObject();
  // Only x is animated; the height and depth are read back so the caravan keeps its line.
  const engine::Vector3 at = go.transform().position();
  tween::Options options;
  options.time = time;
  options.easeType = "easeOutQuad";
  tween::Tween::MoveTo(go, {xPos, at.y, at.z}, options);
  PlayOnCaravan("Move");
}

engine::Routine CaravanView::StopCaravanAnimation(float time) {
  co_await engine::WaitForSeconds(time);
  if (engine::Animator* animator = caravanAnimator.Get())
    tween::Tween::PunchPosition(animator->gameObject(), {-0.05f, 0, 0}, 5.f);
  PlayOnCaravan("Stop");
}

// Plays a renewal: the caravan drives off for 2 seconds, jumps to the waiting position and drives
// in again. The jump relies on kWaiting lying beyond x 1, otherwise AnimateCaravan would take the
// caravan as already in place and not move it.
engine::Routine CaravanView::AnimateBell() {
  if (auto* bell = bellAnimator.Get()) bell->Play("BellAnim");
  MoveCaravan(kGone, 2.f);
  co_await engine::WaitForSeconds(2.f);
  if (engine::Animator* animator = caravanAnimator.Get()) {
    engine::GameObject& go = animator->gameObject();
    // Ended before the jump, or a drive still running could pull the caravan back towards its old
    // goal.
    tween::Tween::Stop(go);
    const engine::Vector3 at = go.transform().position();
    go.transform().SetPosition({kWaiting, at.y, at.z});
  }
  // Zero sold slots asks for the return whatever the offer holds.
  AnimateCaravan(0);
}

// Takes the slot's own transform, not a copy, and remembers it for ReturnHeroToGrid. selectedHero
// indexes three-element arrays unchecked, so it must be 0 to 2.
void CaravanView::OpenPurchaseInfo(engine::Transform& t, int selectedHero, const std::string& atkIconName) {
  heroCard = t.gameObject().handle();
  if (auto* panel = panelHire.Get()) panel->SetActive(true);
  if (auto* close = btnClose.Get()) close->gameObject().SetActive(true);
  engine::GameObject* container = heroContainer.Get();
  // Has to leave the grid before Reposition below, so that the remaining slots are laid out
  // without it.
  if (container) t.SetParent(&container->transform());
  if (auto* box = hireBox.Get()) box->SetActive(true);
  if (ui::Grid* g = grid.Get()) {
    engine::Transform& gt = g->transform();
    for (int i = 0; i < gt.childCount(); ++i) {
      engine::Transform& child = gt.GetChild(i);
      child.localPosition = {child.position().x - 5.f, 0, 0};
    }
    g->Reposition();
  }
  ui::TweenPosition::Begin(t.gameObject(), 0.2f, {0, 0, 0});
  if (auto* widget = t.gameObject().GetComponent<ui::Widget>())
    if (auto* target = container ? container->GetComponent<ui::Widget>() : nullptr)
      ui::TweenWidth::Begin(*widget, 0.2f, target->width());

  CaravanModel* model = ModelOf(manager());
  HeroStats* stats = nullptr;
  // The same choice as in CreateHeroesCard, so the panel describes the hero the card shows.
  if (model && model->UsesLocalOffer())
    stats = model->LocalHeroesStats()[static_cast<std::size_t>(selectedHero)].Get();
  else
    stats = engine::ComponentCast<HeroStats>(
        LocalGameData::CaravanData().caravanSlots()[static_cast<std::size_t>(selectedHero)].HeroStats().Get());
  if (auto* description = heroDescription.Get(); description && stats)
    description->ShowDescription(*stats, atkIconName, true, false);
}

// Undoes OpenPurchaseInfo in about 0.4 seconds: the slot goes back to the grid and shrinks, then
// the panel is hidden. Pass canEnable as true to make the slot tappable again; with false its
// state is left as it is, as suits a hero just bought.
engine::Routine CaravanView::ReturnHeroToGrid(bool canEnable) {
  if (auto* box = hireBox.Get()) box->SetActive(false);
  if (auto* close = btnClose.Get()) close->gameObject().SetActive(false);
  engine::GameObject* moved = heroCard.Get();
  // Stays -1 if the remembered object is gone or is no slot; SlotFace then gives null and nothing
  // is enabled.
  int slotIndex = -1;
  for (std::size_t i = 0; i < heroesSlot.size(); ++i)
    if (heroesSlot[i] && &heroesSlot[i]->gameObject() == moved) slotIndex = static_cast<int>(i);
  if (moved) {
    if (ui::Grid* g = grid.Get()) moved->transform().SetParent(&g->transform());
    if (HeroCardVisual* face = SlotFace(slotIndex)) {
      face->ShowHidePrice(true);
      if (auto* icon = face->AtkIcon()) icon->gameObject().SetActive(true);
    }
    if (auto* widget = moved->GetComponent<ui::Widget>()) {
      const SVResizeItems* resize = resizeItems.Get();
      // A sizing that has not produced a width yet gives 0 or less, and the slot then keeps its
      // current width.
      const int width = resize && resize->NewWidth() > 0 ? resize->NewWidth() : widget->width();
      ui::TweenWidth::Begin(*widget, 0.2f, width);
    }
    if (ui::Grid* g = grid.Get()) g->Reposition();
  }
  // Outlasts the 0.2 second width tween, so the slot takes no tap while it is still changing.
  co_await engine::WaitForSeconds(0.3f);
  if (canEnable && slotIndex >= 0)
    if (ui::Button* slot = heroesSlot[static_cast<std::size_t>(slotIndex)].Get()) slot->SetIsEnabled(true);
  co_await engine::WaitForSeconds(0.1f);
  // The slot is back under the grid by now, so hiding the panel does not hide it.
  if (auto* panel = panelHire.Get()) panel->SetActive(false);
  // A hire ends the panel without its close: its popup-open flag goes with it.
  if (auto* modals = Modals::Instance()) modals->isPopupOpen = false;
  CaravanModel* model = ModelOf(manager());
  // The tutorial moves on last, once the panel has closed.
  if (model && model->UsesLocalOffer())
    if (auto* tutorial = TutorialManager::RunningController()) tutorial->Step();
}

engine::Routine CaravanView::ShowHireEffects(engine::Handle<HeroStats> heroStats, int curClicked) {
  // Longer than the 0.4 seconds ReturnHeroToGrid takes, so if both start together the slot is back
  // in the grid when its position is read.
  co_await engine::WaitForSeconds(0.6f);
  if (curClicked < 0 || curClicked >= 3) co_return;
  ui::Button* slot = heroesSlot[static_cast<std::size_t>(curClicked)].Get();
  if (!slot) co_return;
  engine::Vector3 position = slot->transform().position();
  position.z = -1;
  // Effect 0 also serves when the hero is gone or its rarity lies outside the four templates.
  int index = 0;
  if (const HeroStats* stats = heroStats.Get()) {
    const int rarity = static_cast<int>(stats->rarity);
    if (rarity >= 0 && rarity < static_cast<int>(hireParticles.size())) index = rarity;
  }
  if (auto* sound = SoundManager::Instance()) {
    sound->PlaySound(hiredHeroSound, 3.f);
    sound->PlaySound(hiredHeroSound2, 3.f);
  }
  if (engine::GameObject* original = hireParticles[static_cast<std::size_t>(index)].Get()) {
    engine::GameObject& particles = engine::Object::Instantiate(*original, &transform());
    particles.transform().SetPosition(position);
    particles.transform().localEulerAngles = {-90, 0, 0};
    engine::Object::Destroy(&particles, 2.f);
  }
}

// Opens the chest, scatters the coins around it and sends them one by one to the gold icon. With
// ten coins this takes 0.5 + 10 × 0.1 + 0.25 = 1.75 seconds, during which the blocker holds back
// other taps.
engine::Routine CaravanView::CoinsAnim(int curClicked) {
  if (curClicked < 0 || curClicked >= 3) co_return;
  auto slotHandle = heroesSlot[static_cast<std::size_t>(curClicked)];
  ui::Button* slot = slotHandle.Get();
  if (!slot) co_return;
  if (ui::Sprite* sprite = FirstSpriteOfFirstChild(slot->gameObject())) sprite->SetSpriteName(kOpenedChest);
  // Disabled straight away; CheckHiredHeroes at the end sets the final state from the offer.
  slot->SetIsEnabled(false);
  if (auto* block = blockHelper.Get()) block->SetActive(true);
  const engine::Vector3 from = slot->transform().position();
  const std::size_t count = std::min<std::size_t>(10, coins.size());
  for (std::size_t k = 0; k < count; ++k) {
    engine::GameObject* coin = coins[k].Get();
    if (!coin) continue;
    coin->SetActive(true);
    coin->transform().SetPosition(from);
    const engine::Vector3 to{from.x + engine::Random::Range(-0.2f, 0.2f), from.y + engine::Random::Range(-0.2f, 0.2f),
                             from.z};
    tween::Tween::MoveTo(*coin, to, 2.0f, "easeOutCirc");
  }
  co_await engine::WaitForSeconds(0.5f);
  // Without an icon the coins fly back to the chest.
  const engine::Vector3 target = coinIcon ? coinIcon->transform().position() : from;
  for (std::size_t k = 0; k < count; ++k) {
    if (engine::GameObject* coin = coins[k].Get()) tween::Tween::MoveTo(*coin, target, 0.75f, "easeInBack");
    // The 1st, 3rd, ... coin swells the slot and the next one settles it.
    const float scale = k % 2 == 0 ? 1.1f : 1.f;
    // Ten coins end with k = 9, an odd one, which leaves the slot at its normal size.
    if (ui::Button* s = slotHandle.Get()) ui::TweenScale::Begin(s->gameObject(), 0.09f, {scale, scale, scale});
    co_await engine::WaitForSeconds(0.1f);
  }
  co_await engine::WaitForSeconds(0.25f);
  for (auto& c : coins)
    if (auto* coin = c.Get()) coin->SetActive(false);
  // Runs before the blocker is lifted, so the next tap meets slots that already show what is sold.
  CheckHiredHeroes();
  if (auto* block = blockHelper.Get()) block->SetActive(false);
}
