/*
 * Runs one cell of a team grid: draws the state of the hero standing there, turns pointer events
 * into swap requests and settles heroes that arrive or die. A gesture travels through two handles
 * shared by all slots: Press stores the pressed slot, MouseOver the hovered one, and Release
 * checks the pair and passes it to the hero controller. An arrival needs heroToSwap filled before
 * SwapDone runs, which moves it into heroController. SwapDone and HeroDead may then ask
 * SwapManager for a further swap within the column. Awake has to come before any bar update,
 * because it chooses the sprites the updates draw on.
 */
#include "battle/grid/slot.h"

#include <algorithm>

#include "battle/grid/swap_manager.h"
#include "battle/grid/target_manager.h"
#include "battle/heroes/hero_controller.h"
#include "battle/heroes/hero_model.h"
#include "battle/meter/action_points_handler.h"
#include "data/local_game_data.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/panel.h"
#include "platform/ui/pointer.h"
#include "platform/ui/tweener.h"

namespace {

void Show(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* go = object.Get()) go->SetActive(shown);
}

void SetAlpha(const std::vector<engine::Handle<ui::Sprite>>& images, float alpha) {
  for (const auto& h : images)
    if (ui::Sprite* s = h.Get()) s->SetAlpha(alpha);
}

void SetActive(const std::vector<engine::Handle<ui::Sprite>>& images, bool active) {
  for (const auto& h : images)
    if (ui::Sprite* s = h.Get()) s->gameObject().SetActive(active);
}

// Null stands both for an empty list and for a sprite that is gone, so callers need a single test.
ui::Sprite* First(const std::vector<engine::Handle<ui::Sprite>>& images) {
  return images.empty() ? nullptr : images.front().Get();
}

// The grid of a hero's own team as this client sees it.
std::vector<Slot*> OwnGrid(const HeroModel& hero) {
  // Both flags are needed: a hero with isMine() true but isHuman false still stands on the
  // opposing grid.
  return hero.isHuman && hero.isMine() ? TargetManager::GetAllies() : TargetManager::GetEnemies();
}

HeroModel* HeroAt(const std::vector<Slot*>& grid, int index) {
  // The sign is tested before the cast, since -1 as a size_t would be a huge index. An index
  // outside the grid, a missing slot and a slot without a hero all give null.
  if (index < 0 || static_cast<std::size_t>(index) >= grid.size() || !grid[static_cast<std::size_t>(index)])
    return nullptr;
  return grid[static_cast<std::size_t>(index)]->heroModel();
}

}  // namespace

HeroModel* Slot::heroModel() const {
  auto* c = heroController.Get();
  return c ? c->heroModel.Get() : nullptr;
}

Slot* Slot::FacedSlot() const {
  if (Slot* front = frontSlot.Get()) return front;
  const std::vector<Slot*> across = teamID == 1 ? TargetManager::GetEnemies() : TargetManager::GetAllies();
  // The remainder drops the row: slots 1 and 4 both have column 1 and so face entry 1 of the
  // opposing grid.
  const std::size_t column = static_cast<std::size_t>(SlotID % 3);
  return column < across.size() ? across[column] : nullptr;
}

// ---- creation -------------------------------------------------------------------------------

void Slot::Awake() {
  const bool horizontal = Game::Backend::LocalGameData::MetaData().IsHorizontalUI();
  // The style is settled once here. Later updates touch only the current lists, so the sprites of
  // the other style stay as hidden below.
  currentLifeUI = horizontal ? lifeUI : lifeUICircle;
  currentAttackUI = horizontal ? attackUI : attackUICircle;
  if (engine::GameObject* canvas = attackCanvas.Get())
    if (ui::Panel* panel = canvas->GetComponent<ui::Panel>()) panel->depth = horizontal ? 0 : 1;
  SetActive(horizontal ? lifeUICircle : lifeUI, false);
  SetActive(horizontal ? attackUICircle : attackUI, false);
}

void Slot::Start() {
  if (!equipmentAnimator)
    if (ui::Sprite* icon = equipment.Get()) equipmentAnimator = icon->GetComponent<engine::Animator>();
  // SwapDone switches this bar only for team 1, so an arrival on an opposing slot does not bring
  // it back.
  if (teamID == 2) EnableDisableAttackBar(false);
  apHandler = ActionPointsHandler::instance();
}

// ---- bars and highlights --------------------------------------------------------------------

void Slot::UpdateLifeBar() {
  const HeroModel* hero = heroModel();
  if (!hero) return;
  // The ratio stays 0 for a dead hero and for one without maximum hit points, and both end with a
  // transparent bar.
  float ratio = 0;
  if (hero->maxHp() <= 0) {
    // A hero whose definition is still on its way (its slot came first) simply has no bar yet;
    // a loaded one without maximum hit points is a broken definition.
    if (hero->loadedHeroStats)
      engine::Log::Error("Slot " + name() + ": the hero " + hero->name() + " has no maximum hit points, its bar is empty");
  } else if (!hero->isDead()) {
    // 30 of 120 hit points give 0.25.
    ratio = static_cast<float>(hero->hp()) / static_cast<float>(hero->maxHp());
  }
  SetAlpha(currentLifeUI, hero->isDead() || ratio <= 0 ? 0.f : 1.f);
  // The fill has a floor so that a living hero keeps a visible sliver: 1 of 100 hit points gives
  // 0.01 and is drawn as 0.02. With a ratio of 0 the floor still applies, but the alpha set above
  // hides it.
  if (ui::Sprite* bar = First(currentLifeUI)) bar->SetFillAmount(std::max(ratio, 0.02f));
}

void Slot::UpdateAttackBar(float value) {
  if (ui::Sprite* bar = First(currentAttackUI)) bar->SetFillAmount(value);
}

// Empties the bar below the floor UpdateLifeBar keeps. The next UpdateLifeBar with a living hero
// shows it again.
void Slot::DisableLifeBar() {
  if (ui::Sprite* bar = First(currentLifeUI)) bar->SetFillAmount(0);
  SetAlpha(currentLifeUI, 0);
}

void Slot::EnableDisableAttackBar(bool shouldEnable) { Show(attackCanvas, shouldEnable); }

void Slot::ShowCardFeedback(bool isNegativeFeedback, bool active) {
  Show(isNegativeFeedback ? negativeCardFeedback : cardFeedback, active);
}

void Slot::ActivateMouseOverEffect(bool toEnable) { Show(mouseOverEffect, toEnable); }
void Slot::ToggleSwapFeedback(bool isEnabled) { Show(swapFeedback, isEnabled); }

void Slot::ShowEquipment(const std::string& sprite, bool animate) {
  ui::Sprite* icon = equipment.Get();
  if (!icon) return;
  icon->gameObject().SetActive(true);
  // Only the icon's animation depends on the flag; the picture below fades in either way.
  if (animate)
    if (engine::Animator* animator = equipmentAnimator.Get()) animator->Play("Equip");
  if (ui::Sprite* visual = equipmentVisual.Get()) {
    visual->SetSpriteName(sprite);
    // The fade starts from this zero and reaches full alpha in half a second, independent of the
    // time scale.
    visual->SetAlpha(0);
    ui::TweenAlpha::Begin(visual->gameObject(), 0.5f, 1.f).ignoreTimeScale = true;
  }
}

void Slot::HideEquipment() {
  // The sprite name is cleared on the hero as well; otherwise SwapDone would show the equipment
  // again after the hero's next move.
  if (HeroModel* hero = heroModel()) hero->equipmentSprite.clear();
  if (ui::Sprite* icon = equipment.Get()) icon->gameObject().SetActive(false);
}

void Slot::EndGame() {
  m_gameEnded = true;
  if (HeroController* hero = heroController.Get()) hero->DisableHero();
}

// ---- the swap gesture -----------------------------------------------------------------------

void Slot::MouseOver() {
  // Slots outside the local team never become the hovered slot here, so they cannot be the target
  // of a swap.
  if (!isMine) return;
  ActivateMouseOverEffect(true);
  TargetManager::mouseOverSlot() = this;
}

void Slot::Press() {
  TargetManager::mouseDownSlot() = this;
  ToggleSwapFeedback(true);
}

void Slot::OnMouseOut(engine::GameObject*) {
  engine::Handle<Slot>& over = TargetManager::mouseOverSlot();
  // While the pointer leaves the pressed slot itself, the highlight stays, as the gesture is still
  // going on.
  if (Slot* hovered = over.Get(); hovered && TargetManager::mouseDownSlot().Get() != this)
    hovered->ToggleSwapFeedback(false);
  ActivateMouseOverEffect(false);
  engine::GameObject* under = ui::Camera::Raycast(ui::Camera::lastPointerPosition());
  // The hovered slot is forgotten only when the pointer is over no slot, so a release out there
  // swaps nothing. Over another slot the entry stays, because that slot's MouseOver may already
  // have written it.
  if (!under || !under->GetComponentInParent<Slot>()) over.Reset();
}

void Slot::Release() {
  ShowCardFeedback(false, false);
  engine::Handle<Slot>& downHandle = TargetManager::mouseDownSlot();
  engine::Handle<Slot>& overHandle = TargetManager::mouseOverSlot();
  Slot* pressed = downHandle.Get();
  Slot* hovered = overHandle.Get();
  if (isMine && pressed && hovered) {
    pressed->ToggleSwapFeedback(false);
    hovered->ToggleSwapFeedback(false);
    HeroModel* from = pressed->heroModel();
    HeroModel* to = hovered->heroModel();
    // These two leave the remembered slots for the next gesture to replace.
    if (!from || !to || from->isDead()) return;
    // A front hero may not trade places with a dead one in the back row, which would put the dead
    // hero in front: pressed 1 and hovered 4 is refused if 4 is dead. Pressed 4 and hovered 1
    // passes.
    if (pressed->SlotID <= 2 && hovered->SlotID >= 3 && to->isDead()) return;
    // One frozen hero does not block the swap; only two together do.
    const bool bothFrozen = from->isFrozen() && to->isFrozen();
    if (!bothFrozen && pressed != hovered && SwapManager::CheckSwap(hovered->SlotID, pressed->SlotID)) {
      ActionPointsHandler* meter = apHandler.Get();
      if (!meter) {
        engine::Log::Error("Slot " + name() + ": no action-point meter, the swap is not made");
      } else if (meter->AvailableAP() > 1) {
        // Reached only with more than one action point available; otherwise the meter flashes. In
        // a duel the request is dropped without a signal.
        if (HeroController* hero = heroController.Get(); hero && !hero->isDuel) hero->SwapHero(*from, *to, true);
      } else {
        meter->FlashNotEnoughAP();
      }
    }
  }
  // A swap that waits for its heroes keeps its highlights until it is made or abandoned.
  auto settled = [](const Slot* s) {
    // A slot without a hero has nothing to wait for and loses its highlight at once.
    const HeroModel* hero = s->heroModel();
    return !hero || !hero->isWaitingSwap;
  };
  if (Slot* p = downHandle.Get(); p && settled(p)) p->ToggleSwapFeedback(false);
  if (Slot* h = overHandle.Get(); h && settled(h)) h->ToggleSwapFeedback(false);
  downHandle.Reset();
  overHandle.Reset();
}

// ---- arrivals and deaths --------------------------------------------------------------------

void Slot::SwapDone() {
  HeroController* arriving = heroToSwap.Get();
  HeroModel* hero = arriving ? arriving->heroModel.Get() : nullptr;
  // A repeated call ends here, since the first one resets heroToSwap.
  if (!hero) return;
  hero->isSwapping = false;
  // This has to precede the bar and equipment calls below, which find their hero through
  // heroController.
  heroController = arriving;
  hero->isWaitingSwap = false;
  heroToSwap.Reset();
  ToggleSwapFeedback(false);
  if (teamID == 1) EnableDisableAttackBar(!hero->isDead());
  UpdateLifeBar();
  if (!hero->equipmentSprite.empty())
    ShowEquipment(hero->equipmentSprite, false);
  else
    HideEquipment();
  if (hero->isDead()) {
    Show(cardFeedback, false);
    Show(negativeCardFeedback, false);
  }
  // The grid keeps a living hero in front of every column that has one; these swaps are free.
  // Only the client that drives the hero asks for them: a request from the other client would
  // reach the driver late, after the hero may have moved again, and set it back.
  if (!hero->isMine() && hero->isHuman) return;
  SwapManager* swaps = SwapManager::instance();
  if (!swaps) return;
  const std::vector<Slot*> grid = OwnGrid(*hero);
  if (SlotID >= 3) {
    const HeroModel* front = HeroAt(grid, SlotID - 3);
    // A living hero that lands in the back row moves on if its column's front hero is dead: from
    // slot 4 it goes to slot 1.
    if (!hero->isDead() && front && front->isDead()) swaps->SwapHeroByID(*hero, SlotID - 3);
    return;
  }
  const HeroModel* back = HeroAt(grid, SlotID + 3);
  // The mirror case: a dead hero that lands on slot 1 changes places with a living one on slot 4.
  if (hero->isDead() && back && !back->isDead()) swaps->SwapHeroByID(*hero, SlotID + 3);
}

void Slot::HeroDead() {
  ActivateMouseOverEffect(false);
  ToggleSwapFeedback(false);
  Show(cardFeedback, false);
  Show(negativeCardFeedback, false);
  // A death in the back row leaves the front as it was, so only slots 0 to 2 look for a
  // replacement.
  if (SlotID <= 2) {
    const HeroModel* dead = heroModel();
    const std::vector<Slot*> grid =
        dead && dead->isMine() ? TargetManager::GetAllies() : TargetManager::GetEnemies();
    const std::size_t behind = static_cast<std::size_t>(SlotID + 3);
    StartCoroutine(EmptyFrontSwap(behind < grid.size() ? grid[behind] : nullptr));
  }
  onSlotHeroDead.Raise();
}

// Takes the slot behind as a handle, which may be null, and reads both heroes afresh when it runs.
// The swap is requested before the only wait.
engine::Routine Slot::EmptyFrontSwap(engine::Handle<Slot> slot) {
  const HeroModel* here = heroModel();
  HeroModel* behind = slot ? slot->heroModel() : nullptr;
  // A remote player's heroes are moved by that player's own client.
  if (here && here->isDead() && behind && (behind->isMine() || !behind->isHuman))
    if (SwapManager* swaps = SwapManager::instance()) swaps->SwapHeroByID(*behind, SlotID);
  co_await engine::NextFrame();
}

// Bindings find the methods by these strings, so a renamed string breaks them. The pointer-out
// event uses the form without an argument.
void Slot::DeclareMethods(engine::MethodTable& m) {
  m.Add("MouseOver", &Slot::MouseOver);
  m.Add("Press", &Slot::Press);
  m.Add("MouseOut", &Slot::MouseOut);
  m.Add("Release", &Slot::Release);
  m.Add("SwapDone", &Slot::SwapDone);
  m.Add("HeroDead", &Slot::HeroDead);
}
