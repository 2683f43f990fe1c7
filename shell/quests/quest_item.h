#pragma once
// One row of the quests popup: a daily mission or the next achievement of a series, with its
// description, progress, rewards and stars. A row whose goal is reached pulses and can be tapped
// to collect it; the backend pays the reward and the row flies it to the counters.
//
// A tap sends the collect once: the row stops being collectable at the tap and only an error
// reply gives that back. A popup hidden before the row's feedback ended finishes the collect the
// next time it is shown, so the row never comes back collectable for a reward already paid.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/request.h"
#include "platform/engine/asset_ref.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/tweener.h"

class QuestItem : public engine::Component {
 public:
  // How long the collect particle plays before the popup takes the row away.
  static constexpr float kFeedbackSeconds = 3.f;
  // Texts of the faction missions' subject, by faction (Yellow 0 to Neutral 5).
  static constexpr std::array<const char*, 6> factionKeys = {"FactionYellow", "FactionRed",  "FactionGreen",
                                                             "FactionPurple", "FactionBlue", "FactionNeutral"};

  // Run with the row after a successful collect; the popup sets it, the tutorial adds to it.
  std::vector<std::function<void(QuestItem&)>> onCollect;
  engine::AssetRef<engine::GameObject> questParticle;
  engine::Handle<ui::Label> descriptionLabel, expRewardLabel, coinRewardLabel, diamondRewardLabel, progressLabel;
  engine::Handle<ui::Sprite> progressBar, pamphletSprite, borderSprite;
  std::vector<engine::Handle<ui::Sprite>> stars;
  engine::Handle<ui::Sprite> glowSprite;
  engine::Handle<engine::GameObject> doneLabel;
  engine::Handle<ui::ButtonScale> buttonScale;
  engine::Handle<ui::TweenScale> tweenScale;
  std::array<ui::Color, 2> missionsColor{};          // border: daily 0, series 1
  std::array<std::string, 2> pamphletSpriteNames{};  // background: daily 0, series 1
  std::vector<std::string> starSpriteNames;          // entry 0 is the filled star

  // Sets the row up; the rewards are the amounts shown (the level bonus already in).
  void Init(const std::string& name, const std::string& code, int progress, int target, int parameter, int gold,
            int diamond, int heroExp, bool isDaily, int seriesPosition, int seriesLength);
  // The tap on the row.
  void OnClickedQuestItem();

  // Whether progress of target is a reached goal, in single precision. A target of 0 names no
  // goal (an unknown mission type, an achievement without a number): never reached.
  static bool IsReached(float progress, float target);

  const std::string& QuestCode() const { return m_questCode; }
  bool IsDaily() const { return m_isDaily; }
  bool CanCollect() const { return m_canCollect; }
  bool HasInit() const { return m_hasInit; }
  int Gold() const { return m_gold; }
  int Diamond() const { return m_diamond; }
  int HeroExp() const { return m_heroExp; }
  // A paid collect whose row has not yet been handed to onCollect.
  bool CollectPending() const { return m_collectPending; }

  void OnEnable() override;

  static void DeclareMethods(engine::MethodTable& m);

 private:
  void SetDescriptionName();
  void OnCollectReply(const backend::Reply& reply, bool tutorial);
  void PlayRewards();
  engine::Routine WaitFeedback();
  engine::Routine FinishOnceShown();
  void FinishCollect();

  bool m_hasInit = false;
  bool m_canCollect = false;
  bool m_collectPending = false;
  int m_gold = 0, m_diamond = 0, m_heroExp = 0;
  int m_parameter = 0;
  std::string m_questName;
  std::string m_questCode;
  bool m_isDaily = false;
  engine::Handle<engine::GameObject> m_particle;
};
