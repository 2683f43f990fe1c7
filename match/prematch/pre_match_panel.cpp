/*
 * Presents both sides before the battle and clears the screen when it starts. The state machine's
 * pre-match event starts the Banners routine, which fills in names, icons and colours, slides the
 * two banners in and bounces the emblem. The start event stops that routine, slides the banners
 * out and fades the panel. Both halves share isEventMatch, which decides whether the event banner
 * or the opponent's banner takes the right side.
 */
#include "match/prematch/pre_match_panel.h"

#include "battle/fsm/match_fsm.h"
#include "data/constants/zunt_url.h"
#include "foundation/text/localization_manager.h"
#include "match/participant/guild_player.h"
#include "match/table/table_controller.h"
#include "platform/engine/engine.h"
#include "platform/ui/localization.h"
#include "platform/ui/tools.h"
#include "platform/ui/tweener.h"

namespace {

constexpr float kBannersDelay = 1.5f;
constexpr float kSlide = 0.5f;
constexpr float kEmblemDelay = 0.5f;
constexpr float kEmblemBounce = 0.5f;
constexpr float kPanelFade = 1.f;
constexpr float kEmblemFade = 0.25f;

bool KnownFaction(Faction faction) {
  const auto value = static_cast<int>(faction);
  return value >= 0 && static_cast<std::size_t>(value) < ZuntURL::factionSpriteNames.size();
}

}  // namespace

void PreMatchPanel::DeclareMethods(engine::MethodTable& m) { m.Add("DisablePanel", &PreMatchPanel::DisablePanel); }

void PreMatchPanel::Start() {
  MatchFSM* fsm = matchFSM.Get();
  if (!fsm) {
    engine::Log::Error("PreMatchPanel: no match state machine");
    return;
  }
  // The callbacks hold a handle instead of a raw pointer, so one that fires after the panel is
  // gone finds null and does nothing.
  engine::Handle<PreMatchPanel> self(this);
  m_preMatchId = fsm->onPreMatch.Add([self] {
    if (auto* p = self.Get()) p->StartPreMatch();
  });
  m_startId = fsm->onStartMatch.Add([self] {
    if (auto* p = self.Get()) p->FinishPreMatch();
  });
}

void PreMatchPanel::OnDestroy() {
  if (auto* fsm = matchFSM.Get()) {
    fsm->onPreMatch.Remove(m_preMatchId);
    fsm->onStartMatch.Remove(m_startId);
  }
}

void PreMatchPanel::StartPreMatch() {
  // Each handler removes itself when it runs, so a repeated event does not play the sequence
  // again.
  if (auto* fsm = matchFSM.Get()) fsm->onPreMatch.Remove(m_preMatchId);
  // Has to be known before Banners runs, because RightBanner picks the widget from it.
  if (auto* table = tableController.Get()) isEventMatch = table->IsEventMatch();
  StartCoroutine("Banners", Banners());
}

// Counted from the event, the banners start sliding just after 1.5 s, and the emblem starts at
// about 2 s and settles at about 2.5 s.
engine::Routine PreMatchPanel::Banners() {
  co_await engine::WaitForSeconds(kBannersDelay);
  if (auto* go = container.Get()) ui::Tools::SetActive(*go, true);
  if (auto* panel = prematchPanel.Get()) panel->alpha = 1;
  SetPlayers();
  co_await engine::WaitForEndOfFrame();
  if (auto* w = eventWidget.Get()) ui::Tools::SetActive(w->gameObject(), isEventMatch);
  if (auto* w = topPlayerWidget.Get()) ui::Tools::SetActive(w->gameObject(), !isEventMatch);
  SetBannersAnimation(RightBanner(), true, true);
  SetBannersAnimation(bottomPlayerWidget.Get(), false, true);
  // Shrunk to nothing now so that it stays unseen until its bounce.
  if (auto* vs = vsContainer.Get()) vs->transform().localScale = engine::Vector3::Zero();
  co_await engine::WaitForSeconds(kEmblemDelay);
  if (auto* vs = vsContainer.Get()) {
    auto& bounce = ui::TweenScale::Begin(*vs, kEmblemBounce, engine::Vector3::One());
    bounce.method = ui::Tweener::Method::BounceIn;
  }
}

void PreMatchPanel::SetPlayers() {
  TableController* table = tableController.Get();
  if (!table) return;
  if (GuildPlayer* player = table->T1Player.Get())
    ShowPlayer(*player, bottomPlayerName.Get(), bottomPlayerIcon.Get(), bottomFactionColor.Get(), true);
  if (GuildPlayer* opponent = table->T2Player.Get()) {
    // A faction outside the enumeration (a computer opponent without one) shows as yellow.
    if (!KnownFaction(opponent->faction)) opponent->faction = Faction::YELLOW;
    ShowPlayer(*opponent, topPlayerName.Get(), topPlayerIcon.Get(), topFactionColor.Get(), false);
  }
}

void PreMatchPanel::ShowPlayer(const GuildPlayer& player, ui::Label* name, ui::Sprite* icon, ui::Sprite* tint,
                               bool isLocal) {
  if (name) {
    const bool unnamed = player.playerName.empty();
    // Only the local side falls back to the translated "You"; an unnamed opponent shows an empty
    // label.
    name->SetText(unnamed && isLocal ? LocalizationManager::GetKeys(LangKeys::You)
                                     : player.playerName);
  }
  const Faction faction = KnownFaction(player.faction) ? player.faction : Faction::YELLOW;
  const auto index = static_cast<std::size_t>(faction);
  if (icon) icon->SetSpriteName(std::string(ZuntURL::factionSpriteNames[index]));
  // The colour list is filled separately and may be shorter than the sprite table; the tint then
  // keeps its colour.
  if (tint && index < factionColors.size()) tint->SetColor(factionColors[index]);
}

// Takes the widget's current position as its place of rest, so an entrance must begin with the
// banner where it should end up. At x 100 with width 400, the right banner enters from 500 and the
// left one from -300. On leaving, the same offset is the target and the slide begins where the
// banner stands.
void PreMatchPanel::SetBannersAnimation(ui::Widget* widget, bool isRightSide, bool isStart) {
  if (!widget) return;
  const engine::Vector3 rest = widget->transform().localPosition;
  const float width = static_cast<float>(widget->width());
  const engine::Vector3 aside = rest + engine::Vector3{isRightSide ? width : -width, 0, 0};
  if (isStart) widget->transform().localPosition = aside;
  auto& slide = ui::TweenPosition::Begin(widget->gameObject(), kSlide, isStart ? rest : aside);
  slide.method = ui::Tweener::Method::EaseOut;
}

void PreMatchPanel::FinishPreMatch() {
  if (auto* fsm = matchFSM.Get()) fsm->onStartMatch.Remove(m_startId);
  // A match that starts early would otherwise let the routine go on and show the panel or emblem
  // again. The name must match the one given to StartCoroutine.
  StopCoroutine("Banners");
  if (auto* panel = prematchPanel.Get()) {
    auto& fade = ui::TweenAlpha::Begin(panel->gameObject(), kPanelFade, 0.f);
    // The container is switched off only after the 1 s fade, which outlasts the 0.5 s banner slide
    // and the 0.25 s emblem fade.
    fade.SetOnFinished(ui::EventDelegate(this, "DisablePanel"));
  }
  if (auto* vs = vsContainer.Get()) ui::TweenAlpha::Begin(*vs, kEmblemFade, 0.f);
  SetBannersAnimation(RightBanner(), true, false);
  SetBannersAnimation(bottomPlayerWidget.Get(), false, false);
}

void PreMatchPanel::DisablePanel() {
  if (auto* go = container.Get()) ui::Tools::SetActive(*go, false);
}

ui::Widget* PreMatchPanel::RightBanner() const {
  return isEventMatch ? eventWidget.Get() : topPlayerWidget.Get();
}
