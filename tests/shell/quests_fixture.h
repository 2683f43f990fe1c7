/*
 * Fills the shared LocalGameData models with chosen quest state and opens the quests popup over
 * them. Plain records become JSON, are dumped and parsed into a backend document, and enter the
 * models through the parsers for backend data, so the rows and the badge read values that went
 * through real parsing. Setup adds the quests to the caravan screen before a test loads that
 * screen. Tests fill the models first and open the popup afterwards, because its lists are built
 * from what the models hold at that moment. The lookup helpers search the active scene and give
 * null when the object is absent.
 */
#pragma once
// The shell's world with the quests on the placeholder caravan screen, as the composition root
// wires them, and the models the quests read, filled as the service's sections fill them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/document.h"
#include "shell/feedback/currencies_feedback.h"
#include "shell/quests/popup_quests.h"
#include "shell/quests/quest_item.h"
#include "shell/quests/quests_alert.h"
#include "shell/quests/quests_layout.h"
#include "tests/shell/shell_fixture.h"

namespace shelltest {

// The tests fill this by position, as in {"battle3", 1.f, 0, 0, 0, 0, true} for an earned mission,
// so a reordered field silently changes their meaning.
struct MissionRecord {
  std::string type;
  // A share of the target, not a count: 0.6 of a five-battle mission shows as 3/5.
  float progress = 0;
  // Read as a hero for the useHero types and as a faction for the faction types; plain battle
  // missions ignore it.
  int parameter = 0;
  int gold = 0, diamond = 0, heroExp = 0;
  bool hasEarned = false;
};

struct AchievementRecord {
  std::string name, shortCode;
  bool earned = false;
  // Travels as text in the "description" field of the list.
  int target = 0;
  int gold = 0, diamond = 0, heroExp = 0;
};

class QuestsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so the failure has to
    // be checked here before the scene is touched.
    if (HasFatalFailure()) return;
    shell::AddQuestsToScreen(SceneLoader::sceneCaravan);
  }

  // The general section with these missions and a track of `trackLength` rewards.
  static void SetGeneral(const std::vector<MissionRecord>& missions, int trackLength = 8, int rewardsWin = 0) {
    backend::Json section = {{"firstPlay", false}, {"rewardsWin", rewardsWin},
                             {"rewardsLastRefresh", "2027-01-01T00:00:00Z"}};
    // Created as an explicit array so that an empty mission list is sent as [] and not as null.
    section["missions"] = backend::Json::array();
    for (const auto& m : missions)
      section["missions"].push_back({{"type", m.type}, {"progress", m.progress}, {"parameter", m.parameter},
                                     {"gold", m.gold}, {"diamond", m.diamond}, {"heroExp", m.heroExp},
                                     {"hasEarned", m.hasEarned}});
    section["rewards"] = backend::Json::array();
    // A track of 3 gives gold 10, 20, 30 and diamonds 0, 1, 2; its length is what the
    // completeRewards target follows.
    for (int i = 0; i < trackLength; ++i) section["rewards"].push_back({{"gold", 10 * (i + 1)}, {"diamond", i}});
    const auto doc = backend::Document::Parse(backend::Json{{"general", section}}.dump());
    // A failed assertion leaves this helper but not the test that called it.
    ASSERT_TRUE(doc);
    ASSERT_TRUE(LocalGameData::GeneralData().FromBackendData("general", *doc));
  }

  // The achievement list as the service answers it.
  static void SetAchievements(const std::vector<AchievementRecord>& list) {
    backend::Json out = {{"achievements", backend::Json::array()}};
    for (const auto& a : list)
      out["achievements"].push_back({{"name", a.name},
                                     {"shortCode", a.shortCode},
                                     {"earned", a.earned},
                                     {"description", std::to_string(a.target)},
                                     {"currencyAwards", {{"gold", a.gold}, {"diamond", a.diamond}, {"heroExp", a.heroExp}}}});
    const auto doc = backend::Document::Parse(out.dump());
    ASSERT_TRUE(doc);
    ASSERT_TRUE(LocalGameData::AchievementsData().FromAchievementList(*doc));
  }

  // The ranking section: the series "win", "battle" and "reach" count from it.
  static void SetRanking(int totalStars, int matchesWon, int playerBattles) {
    const backend::Json section = {{"totalStars", totalStars}, {"lastWin", false},       {"matchesWon", matchesWon},
                                   {"matchesLost", 0},         {"playerBattles", playerBattles},
                                   {"favoriteCardId", 0},      {"maxRankAmount", 0}};
    const auto doc = backend::Document::Parse(backend::Json{{"ranking", section}}.dump());
    ASSERT_TRUE(doc);
    ASSERT_TRUE(LocalGameData::RankingData().FromBackendData("ranking", *doc));
  }

  static engine::GameObject* Exposed(const std::string& name) {
    return engine::SceneManager::GetActiveScene().Exposed(name);
  }
  static PopupQuests* Popup() {
    engine::GameObject* go = Exposed("PopupQuests");
    return go ? go->GetComponent<PopupQuests>() : nullptr;
  }
  static QuestsAlert* Alert() {
    engine::GameObject* button = engine::GameObject::Find("QuestsButton");
    return button ? button->GetComponent<QuestsAlert>() : nullptr;
  }

  // The caravan screen, its quests button tapped and the lists built.
  PopupQuests& OpenQuests() {
    OpenMetaScreen(SceneLoader::sceneCaravan);
    Tap(engine::GameObject::Find("QuestsButton"));
    PopupQuests* popup = Popup();
    // EXPECT is used because ASSERT needs a function returning void.
    EXPECT_NE(popup, nullptr);
    EXPECT_TRUE(world().StepUntil([&] { return popup && popup->HasPopulated(); }, 20));
    return *popup;
  }

  // The placeholder keeps a handle with no label apart from a label whose text is empty.
  static std::string Label(const engine::Handle<ui::Label>& label) { return label ? label->text() : "<none>"; }
};

}  // namespace shelltest
