/*
 * Draws one forge from its status and counts its job down. Setting the status redraws the widget;
 * BeginUpdateTime stores the job's end and starts a coroutine that lowers totalSeconds once a
 * second, refreshing the time labels and the rush price until the count drops below zero and
 * onForgeCompleted fires. The widget does not move itself on to another status: that callback and
 * the button callbacks leave it to the owner. Set the status to FORGING before starting the
 * countdown, because a count that still has time left ends at its first look under another status.
 */
#include "collection/blacksmith/forge_obj.h"

#include "collection/blacksmith/blacksmith_clock.h"
#include "collection/blacksmith/blacksmith_figures.h"
#include "data/local_game_data.h"
#include "foundation/popups/modals.h"
#include "foundation/text/localization_manager.h"
#include "foundation/ui_utils/ui_utils.h"
#include "platform/engine/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/event_delegate.h"
#include "platform/ui/tweener.h"

using Game::Backend::LocalGameData;
using Util::UIUtils;

namespace {

// How far above its resting place the finished pack floats, in the units of its localPosition.
constexpr float kPackRise = 20;

// Accepts null, so callers can pass whatever a handle yields without testing it first.
void Show(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}
template <class T>
void Show(const engine::Handle<T>& widget, bool shown) {
  if (auto* w = widget.Get()) w->gameObject().SetActive(shown);
}

void Bind(engine::Handle<ui::Button>& button, std::function<void()> action) {
  if (auto* b = button.Get()) ui::EventDelegate::Set(b->onClick, ui::EventDelegate(std::move(action)));
}

}  // namespace

void ForgeObj::SetCurrentForgeStatus(ForgeStatus status) {
  _forgeStatus = status;
  CheckForgeStatus();
}

// The clamped value is both stored and shown, so a computed cost of 0 appears as 1 and
// OnClickedFinish reports 1 as well.
void ForgeObj::SetDiamondsCost(int cost) {
  diamondsCost = cost < 1 ? 1 : cost;
  if (auto* label = diamondsLabel.Get()) label->SetText(std::to_string(diamondsCost));
}

// Returns -1 when the forge number has no entry in the player's list. CheckForgeStatus then leaves
// sprite names and colours as they are, and for a completed job falls back to the first pack.
int ForgeObj::BoosterTypeForDrawing() const {
  if (LocalGameData::GeneralData().FirstPlay()) return 1;
  const auto& forges = LocalGameData::BlacksmithData().ForgeList();
  if (m_forgeNumber < 0 || m_forgeNumber >= static_cast<int>(forges.size())) return -1;
  return forges[static_cast<std::size_t>(m_forgeNumber)].BoosterType();
}

// Compares by address: the state equal to target is shown and the other two are hidden. A null
// target therefore hides all that are wired.
void ForgeObj::ActivateForgeState(engine::GameObject* target) {
  engine::GameObject* unlock = forgeUnblockButton ? &forgeUnblockButton->gameObject() : nullptr;
  for (engine::GameObject* state : {forgeContainer.Get(), collectContainer.Get(), unlock}) Show(state, state == target);
}

void ForgeObj::CheckForgeStatus() {
  const int type = BoosterTypeForDrawing();
  // Guards the index into the four sprite names. The colours are a separate list of their own
  // length, hence the second size check before they are used.
  const bool validType = type >= 0 && type < static_cast<int>(boosterSpriteNames.size());
  switch (_forgeStatus) {
    case ForgeStatus::IDLE:
    case ForgeStatus::FORGING: {
      const bool forging = _forgeStatus == ForgeStatus::FORGING;
      ActivateForgeState(forgeContainer.Get());
      if (auto* particles = diamondParticles.Get()) {
        particles->gameObject().SetActive(forging);
        if (forging && validType && static_cast<std::size_t>(type) < boosterColors.size())
          particles->startColor = boosterColors[static_cast<std::size_t>(type)];
      }
      bool forgeUsable = _forgeStatus == ForgeStatus::IDLE;
      // While the tutorial runs, an idle forge can be used only in the first play; outside the
      // tutorial, being idle is enough.
      if (Modals::HasInitTutorial()) forgeUsable = forgeUsable && LocalGameData::GeneralData().FirstPlay();
      if (auto* b = btnForge.Get()) UIUtils::SetButtonChildrenStates(*b, forgeUsable, false);
      if (auto* b = btnFinishNow.Get()) UIUtils::SetButtonChildrenStates(*b, forging, false);
      for (auto& s : forgeActiveSprites) {
        ui::Sprite* sprite = s.Get();
        if (!sprite) continue;
        sprite->gameObject().SetActive(forging);
        if (!forging) continue;
        // With no valid type the flame keeps its previous sprite but is still shown and faded.
        if (validType) sprite->SetSpriteName(boosterSpriteNames[static_cast<std::size_t>(type)]);
        auto& fade = ui::TweenAlpha::Begin(sprite->gameObject(), 1.f, 0.5f);
        fade.style = ui::Tweener::Style::PingPong;
      }
      // Only the label turns to a dash; diamondsCost keeps its last value until the next
      // SetDiamondsCost.
      if (!forging) {
        if (auto* l = timeLabel.Get()) l->SetText("-");
        if (auto* l = diamondsLabel.Get()) l->SetText("-");
      }
      break;
    }
    case ForgeStatus::COMPLETED: {
      ActivateForgeState(collectContainer.Get());
      // The two tests exclude each other, so one pack shows at a time: types -1, 0 and 1 give the
      // first, 2 and 3 the second.
      Show(cardPacks[0].Get(), type < 2);
      Show(cardPacks[1].Get(), type > 1);
      engine::GameObject* pack = cardPacks[type < 2 ? 0 : 1].Get();
      if (pack) {
        // A pack already rising starts again from where its rise began, not from mid-air.
        auto* running = pack->GetComponent<ui::TweenPosition>();
        // Taking the current position instead would let the pack climb with each redraw: caught 12
        // units up, it would aim for 32 above its resting place rather than 20.
        const engine::Vector3 base = running ? running->from : pack->transform().localPosition;
        pack->transform().localPosition = base;
        auto& rise = ui::TweenPosition::Begin(*pack, 2.f, base + engine::Vector3{0, kPackRise, 0});
        rise.method = ui::Tweener::Method::EaseInOut;
        rise.style = ui::Tweener::Style::PingPong;
      }
      if (auto* b = btnCollect.Get()) {
        tween::Options punch;
        punch.time = 1;
        punch.loopType = tween::LoopType::Loop;
        // The punch loops without end, so a redraw stops the old one before starting another on
        // the same button.
        tween::Tween::Stop(b->gameObject(), tween::Kind::PunchScale);
        tween::Tween::PunchScale(b->gameObject(), {0.05f, 0.05f, 0}, punch);
      }
      break;
    }
    case ForgeStatus::BLOCKED: {
      ActivateForgeState(forgeUnblockButton ? &forgeUnblockButton->gameObject() : nullptr);
      for (std::size_t i = 0; i < smiths.size(); ++i) Show(smiths[i].Get(), static_cast<int>(i) == m_forgeNumber);
      // Forge numbers count from zero but players read them from one, so number 1 is labelled 2.
      if (auto* l = unblockLabel.Get())
        l->SetText(LocalizationManager::GetKeys(LangKeys::Unlock) + " " + LocalizationManager::GetKeys(LangKeys::Forge) +
                   " " + std::to_string(m_forgeNumber + 1));
      auto parentOf = [](const engine::Handle<ui::Label>& l) -> engine::GameObject* {
        engine::Transform* parent = l ? l->transform().parent() : nullptr;
        return parent ? &parent->gameObject() : nullptr;
      };
      // The label's parent is switched rather than the label, so whatever sits beside the figure
      // appears and disappears with it.
      Show(parentOf(goldLabel), m_forgeNumber == 1);
      Show(parentOf(diamondLabel), m_forgeNumber == 2);
      Show(rankLabel, m_forgeNumber != 1 && m_forgeNumber != 2);
      // unlockCost is set together with the price shown, because OnClickedUnlock passes it on.
      // Forges unlocked by rank leave it untouched, which is 0 unless a price was set earlier.
      if (m_forgeNumber == 1) {
        unlockCost = blacksmith::kGoldForgeCost;
        if (auto* l = goldLabel.Get()) l->SetText(std::to_string(unlockCost));
      } else if (m_forgeNumber == 2) {
        unlockCost = blacksmith::kDiamondForgeCost;
        if (auto* l = diamondLabel.Get()) l->SetText(std::to_string(unlockCost));
      } else if (auto* l = rankLabel.Get()) {
        l->SetText(LocalizationManager::GetKeys(LangKeys::AtRank) + (m_forgeNumber == 3 ? " 20" : " 40"));
      }
      break;
    }
  }
}

// The end is stored even when the widget is hidden, so that OnEnable can start the count later.
// Any running countdown is stopped first; two at once would take two seconds off per second.
void ForgeObj::BeginUpdateTime(savefile::DateTime end) {
  unlockDT = end;
  totalSeconds = blacksmith::WholeSecondsLeft(end, blacksmith::ServiceNow());
  if (!gameObject().activeInHierarchy()) return;
  StopCountdown();
  updateTimeRoutine = StartCoroutine(WaitUpdateTime());
}

void ForgeObj::StopCountdown() {
  if (updateTimeRoutine) StopCoroutine(updateTimeRoutine);
  updateTimeRoutine = {};
}

// The first pass draws the full count and later passes subtract one before drawing. Starting from
// 2 it shows 2, 1 and 0, then reaches -1 and reports completion, so zero stays visible for a
// second. A count that starts negative reports at once.
engine::Routine ForgeObj::WaitUpdateTime() {
  bool first = true;
  for (;;) {
    if (!first) --totalSeconds;
    first = false;
    if (totalSeconds < 0) {
      if (onForgeCompleted) onForgeCompleted();
      co_return;
    }
    // A widget that stopped forging has nothing left to count.
    if (_forgeStatus != ForgeStatus::FORGING) co_return;
    UpdateTime();
    co_await engine::WaitForSecondsRealtime(1.f);
  }
}

void ForgeObj::UpdateTime() {
  if (_forgeStatus != ForgeStatus::FORGING) {
    StopAllCoroutines();
    return;
  }
  if (auto* l = timeLabel.Get()) l->SetText(blacksmith::CountdownText(totalSeconds));
  if (auto* l = m_smithTimeLabel.Get()) l->SetText(blacksmith::SelectorTimeText(std::chrono::seconds(totalSeconds)));
  // Priced again on each tick, so the cost a finish click reports belongs to the seconds on
  // display.
  SetDiamondsCost(blacksmith::RushCost(LocalGameData::MetaData().ForgeRushPricePerHour(), totalSeconds));
}

// Counts again from the stored end instead of resuming totalSeconds, so the time spent hidden is
// taken off.
void ForgeObj::OnEnable() {
  if (_forgeStatus == ForgeStatus::FORGING) BeginUpdateTime(unlockDT);
}

void ForgeObj::OnDisable() { StopCountdown(); }

void ForgeObj::Start() {
  // The callbacks hold a handle and look it up on each click, so a click that comes after the
  // widget is gone does nothing.
  auto self = engine::Handle<ForgeObj>(this);
  Bind(btnForge, [self] {
    if (auto* f = self.Get()) f->OnClickedForge();
  });
  Bind(btnUpgrade, [self] {
    if (auto* f = self.Get()) f->OnClickedUpgrade();
  });
  Bind(btnFinishNow, [self] {
    if (auto* f = self.Get()) f->OnClickedFinish();
  });
  Bind(btnCollect, [self] {
    if (auto* f = self.Get()) f->OnClickedCollect();
  });
  Bind(forgeUnblockButton, [self] {
    if (auto* f = self.Get()) f->OnClickedUnlock();
  });
  // In the tutorial just one of the two buttons is usable: forging in the first play, upgrading
  // afterwards. CheckForgeStatus runs last and may still disable the forge button when the forge
  // is not idle.
  if (Modals::HasInitTutorial()) {
    const bool firstPlay = LocalGameData::GeneralData().FirstPlay();
    if (auto* b = btnForge.Get()) UIUtils::SetButtonChildrenStates(*b, firstPlay, false);
    if (auto* b = btnUpgrade.Get()) UIUtils::SetButtonChildrenStates(*b, !firstPlay, false);
  }
  CheckForgeStatus();
}

void ForgeObj::OnClickedForge() {
  if (onClickForge) onClickForge();
}
void ForgeObj::OnClickedUpgrade() {
  if (onClickSell) onClickSell();
}
void ForgeObj::OnClickedFinish() {
  if (onClickFinish) onClickFinish(diamondsCost);
}
void ForgeObj::OnClickedCollect() {
  if (onClickCollect) onClickCollect();
}
void ForgeObj::OnClickedUnlock() {
  if (onClickUnlock) onClickUnlock(m_forgeNumber, unlockCost);
}
