/*
 * Shows one quest and carries its collect from tap to payout. Init fills the widgets and decides
 * whether the row can be tapped. A tap sends the request, and a good reply refreshes the player
 * data, marks the collect as pending and plays the rewards; after the feedback FinishCollect hands
 * the row to onCollect. If the row is not visible when the reply comes, or is hidden during the
 * feedback, OnEnable finishes the pending collect later.
 */
#include "shell/quests/quest_item.h"

#include <algorithm>

#include "data/local_game_data.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/services/audio/sound_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/localization.h"
#include "platform/ui/tools.h"
#include "shell/feedback/currencies_feedback.h"

using Game::Backend::LocalGameData;
using Game::Backend::DataModels::Currency;
namespace events = backend::events;

namespace {

std::string Text(const std::string& key) { return ui::Localization::Get(key); }

void Write(const engine::Handle<ui::Label>& label, const std::string& text) {
  if (ui::Label* l = label.Get()) l->SetText(text);
}

// An amount of 0 or less reads "-", so a quest without diamonds shows no "0".
std::string Reward(int amount) { return amount < 1 ? "-" : std::to_string(amount); }

}  // namespace

bool QuestItem::IsReached(float progress, float target) { return target > 0.f && progress / target >= 1.0f; }

void QuestItem::Init(const std::string& name, const std::string& code, int progress, int target, int parameter,
                     int gold, int diamond, int heroExp, bool isDaily, int seriesPosition, int seriesLength) {
  m_questCode = code;
  m_isDaily = isDaily;
  m_gold = gold;
  m_diamond = diamond;
  m_heroExp = heroExp;
  m_parameter = parameter;
  m_questName = name;
  m_hasInit = true;
  // A series row passes through Init again after each collect, so nothing of the previous one may
  // stay pending.
  m_collectPending = false;
  SetDescriptionName();

  m_canCollect = IsReached(static_cast<float>(progress), static_cast<float>(target));
  // The text shows the raw numbers while the bar is clamped: 7 of 5 reads "7/5" with a full bar.
  Write(progressLabel, std::to_string(progress) + "/" + std::to_string(target));
  if (ui::Sprite* bar = progressBar.Get())
    bar->SetFillAmount(target > 0 ? std::clamp(static_cast<float>(progress) / static_cast<float>(target), 0.f, 1.f)
                                  : 0.f);
  if (engine::GameObject* done = doneLabel.Get()) done->SetActive(m_canCollect);
  if (ui::ButtonScale* press = buttonScale.Get()) press->SetEnabled(m_canCollect);
  if (ui::TweenScale* pulse = tweenScale.Get()) {
    pulse->SetEnabled(m_canCollect);
    // A pulse switched off midway would leave the row at whatever size it had reached.
    if (!m_canCollect) pulse->transform().localScale = engine::Vector3::One();
  }
  Write(coinRewardLabel, Reward(gold));
  Write(diamondRewardLabel, Reward(diamond));
  Write(expRewardLabel, Reward(heroExp));

  const std::size_t kind = isDaily ? 0 : 1;
  if (ui::Sprite* back = pamphletSprite.Get()) back->SetSpriteName(pamphletSpriteNames[kind]);
  if (ui::Sprite* border = borderSprite.Get()) border->SetColor(missionsColor[kind]);
  // At position 1 in a series of 3, stars 0 and 1 get the filled sprite, star 2 keeps the sprite
  // it has, and further ones are hidden. A daily row has length 0 and shows none.
  for (std::size_t i = 0; i < stars.size(); ++i) {
    ui::Sprite* star = stars[i].Get();
    if (!star) continue;
    const int at = static_cast<int>(i);
    if (at <= seriesPosition && !starSpriteNames.empty()) star->SetSpriteName(starSpriteNames[0]);
    star->gameObject().SetActive(at < seriesLength);
  }
}

void QuestItem::SetDescriptionName() {
  std::string text = Text(m_questName);
  if (m_questName == "useHero3" || m_questName == "useHero5") {
    // Parameter 12 looks up "char12_name".
    text += " " + Text("char" + std::to_string(m_parameter) + "_name");
  } else if (m_questName == "battle3faction" || m_questName == "battle5faction") {
    // A faction the game does not know names nothing: the mission's own text stands alone.
    if (m_parameter >= 0 && m_parameter < static_cast<int>(factionKeys.size()))
      text += " " + Text(factionKeys[static_cast<std::size_t>(m_parameter)]);
    else
      engine::Log::Warning("QuestItem: " + m_questName + " names no faction " + std::to_string(m_parameter));
  }
  Write(descriptionLabel, text);
}

void QuestItem::OnEnable() {
  // Looked up at each showing, so a language changed while the row was hidden is picked up. Before
  // Init there is no name to look up.
  if (m_hasInit) SetDescriptionName();
  if (m_collectPending) StartCoroutine("FinishOnceShown", FinishOnceShown());
}

void QuestItem::OnClickedQuestItem() {
  if (!m_canCollect) return;
  // Taken at once: a second tap, or one after the popup was hidden and shown again, sends nothing.
  m_canCollect = false;
  Modals::ShowLoadingPopup();
  const bool tutorial = Modals::HasInitTutorial();
  backend::EventRequest request(tutorial ? events::kCompleteTutorialMission : events::kCollectQuest);
  // The tutorial's request is a separate event and carries neither code nor daily flag.
  if (!tutorial) {
    request.Set(events::attribute::kQuestCode, m_questCode);
    request.SetBool(events::attribute::kIsDaily, m_isDaily);
  }
  // The reply may arrive after the row is destroyed, so the callback holds a handle and checks it.
  engine::Handle<QuestItem> self(*this);
  request.Send([self, tutorial](const backend::Reply& reply) {
    if (QuestItem* row = self.Get(); row && !row->IsDestroyed()) {
      row->OnCollectReply(reply, tutorial);
      return;
    }
    // The row went with its scene: what the service paid still reaches the counters.
    Modals::CloseLoading();
    if (reply.hasErrors) return;
    LocalGameData::CurrencyData().Refresh();
    LocalGameData::GeneralData().Refresh();
  });
}

void QuestItem::OnCollectReply(const backend::Reply& reply, bool tutorial) {
  Modals::CloseLoading();
  if (reply.hasErrors) {
    if (!tutorial) engine::Log::Error("QuestItem: " + reply.text);
    // The tap had taken this away; giving it back lets the player try again.
    m_canCollect = true;
    return;
  }
  LocalGameData::CurrencyData().Refresh();
  LocalGameData::GeneralData().Refresh();
  // A series row comes back with the next achievement; the earned one must read as earned.
  if (!m_isDaily) LocalGameData::AchievementsData().Refresh();
  // Set before the visibility check, because OnEnable relies on it to finish a collect whose reply
  // came while the popup was hidden.
  m_collectPending = true;
  if (!gameObject().activeInHierarchy()) return;  // finished when the popup is shown again
  PlayRewards();
  StartCoroutine("WaitFeedback", WaitFeedback());
}

void QuestItem::PlayRewards() {
  const struct {
    int amount;
    const engine::Handle<ui::Label>& from;
    Currency currency;
  } rewards[] = {{m_gold, coinRewardLabel, Currency::Gold},
                 {m_diamond, diamondRewardLabel, Currency::Diamond},
                 {m_heroExp, expRewardLabel, Currency::HeroExp}};
  for (const auto& r : rewards) {
    if (r.amount <= 0) continue;
    // The reward starts from its own label, or from the row's position when that label is missing.
    const engine::Vector3 at = r.from ? r.from->transform().position() : transform().position();
    shell::ShowCurrenciesFeedback(r.amount, at, r.currency);
  }
}

engine::Routine QuestItem::WaitFeedback() {
  // The particle is kept in a handle so that FinishCollect can remove it; a series row lives on
  // and would otherwise keep it.
  if (engine::GameObject* original = questParticle.Get()) m_particle = ui::Tools::AddChild(gameObject(), *original);
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayCoinSounds(1, 1.f);
  co_await engine::WaitForSeconds(kFeedbackSeconds);
  FinishCollect();
}

engine::Routine QuestItem::FinishOnceShown() {
  // The popup's own enabling runs first; the row is taken away once it is laid out again.
  co_await engine::NextFrame();
  FinishCollect();
}

void QuestItem::FinishCollect() {
  // Both WaitFeedback and FinishOnceShown end here; the flag lets the first one through and stops
  // a second from running the callbacks again.
  if (!m_collectPending) return;
  m_collectPending = false;
  if (engine::GameObject* particle = m_particle.Get()) engine::Object::Destroy(particle);
  m_particle = {};
  // A copy is run because the popup's callback may fill this same row again and assign a new
  // onCollect, which would destroy the list during the loop.
  const auto callbacks = onCollect;
  for (const auto& callback : callbacks)
    if (callback) callback(*this);
}

void QuestItem::DeclareMethods(engine::MethodTable& m) { m.Add("OnClickedQuestItem", &QuestItem::OnClickedQuestItem); }
