// The news popup on the main screen of the real road, with the news the backend publishes; and
// the hub's mill on virtual time.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/local_save/local_save_data.h"
#include "foundation/text/localization_manager.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"
#include "shell/news/mill.h"
#include "shell/news/popup_news.h"
#include "tests/shell/hub_fixture.h"
#include "tests/support/param_names.h"
#include "tests/support/world_fixture.h"

namespace shelltest {
namespace {

// The position in the list stands for the language, so the order matters: the cases expect
// Portuguese at index 1 and German at index 4. The texts all differ, which lets a shown text
// reveal the index it came from.
const std::vector<std::string> kFiveLanguages = {"English news", "Notícias", "Noticias", "Новости", "Nachrichten"};

struct NewsCase {
  std::string name;
  std::vector<std::string> descriptions;
  std::string savedLanguage;
  // What the popup shows: a description, or none for the NoNews text.
  std::optional<std::string> shown;
  // What it records as seen: the first description, or none when the record is left alone.
  std::optional<std::string> recorded;
};
void PrintTo(const NewsCase& c, std::ostream* os) { *os << c.name; }

class NewsPopupRules : public HubTest, public ::testing::WithParamInterface<NewsCase> {};

// Shown and recorded texts are checked apart because they can differ: a German player reads the
// fifth description while the first is what gets saved.
TEST_P(NewsPopupRules, ShowTheLanguagesDescriptionAndRecordTheFirst) {
  const NewsCase& c = GetParam();
  auto service = OpenService();
  ASSERT_TRUE(service);
  Start(std::make_shared<PublishedNews>(service, backend::Json{{"version", "7"}, {"descriptions", c.descriptions}}));
  ASSERT_TRUE(ReachMainScreen());
  // Confirms that the published list reached the game's data; otherwise a wrong text in the popup
  // could not be told from news that never arrived.
  ASSERT_EQ(LocalGameData::MetaData().GameNewsMetadata().Descriptions, c.descriptions);
  auto& local = LocalSaveData::LocalData();
  local.SetChosenLanguage(c.savedLanguage);
  // A text that no case publishes, so a record left alone can be told from one written anew.
  local.SetNewsDescription("what the player saw yesterday");

  engine::GameObject* popup = Modals::ShowNewsPopup();
  ASSERT_NE(popup, nullptr);
  Step();
  auto* news = popup->GetComponent<shell::PopupNews>();
  ASSERT_NE(news, nullptr);
  EXPECT_EQ(news->_labelBody->text(), c.shown.value_or(LocalizationManager::GetKeys(LangKeys::NoNews)));
  EXPECT_EQ(local.NewsDescription(), c.recorded.value_or("what the player saw yesterday"));
}

// Russian with a list of two falls back to the first entry, as an unknown or unsaved language
// does. With an empty list there is no first entry to record, so yesterday's text has to survive.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewsPopupRules,
    ::testing::Values(NewsCase{"German shows the fifth", kFiveLanguages, "German", "Nachrichten", "English news"},
                      NewsCase{"Portuguese shows the second", kFiveLanguages, "Portuguese-BR", "Notícias",
                               "English news"},
                      NewsCase{"no saved language shows the first", kFiveLanguages, "", "English news", "English news"},
                      NewsCase{"another language shows the first", kFiveLanguages, "Klingon", "English news",
                               "English news"},
                      NewsCase{"a list short of the language shows the first", {"Only English", "Só português"},
                               "Russian", "Only English", "Only English"},
                      NewsCase{"an empty list shows no news and records nothing", {}, "German", std::nullopt,
                               std::nullopt}),
    testsupport::PrintedName());

class NewsPopup : public HubTest {
 protected:
  // Gives the popup one frame after it is shown, and returns null when no popup was made.
  shell::PopupNews* Show() {
    engine::GameObject* popup = Modals::ShowNewsPopup();
    Step();
    return popup ? popup->GetComponent<shell::PopupNews>() : nullptr;
  }
  // Tests ask this again with the same pointer after a close, so it relies on a closed popup being
  // hidden and not destroyed.
  bool Shown(shell::PopupNews* news) { return news && news->gameObject().activeInHierarchy(); }
  void PressEscape() {
    engine::InputFeed::TapKey(engine::KeyCode::Escape);
    Step(2);
  }
};

// The text is chosen at the first showing in a scene. Changing the language between two showings
// must therefore leave the German text in place.
TEST_F(NewsPopup, AShowInTheSameSceneKeepsItsText) {
  StartPastTheTutorial();
  LocalSaveData::LocalData().SetChosenLanguage("German");
  auto* news = Show();
  ASSERT_NE(news, nullptr);
  const std::string first = news->_labelBody->text();
  EXPECT_EQ(first, LocalGameData::MetaData().GameNewsMetadata().Descriptions.at(4));
  news->ClosePopup();
  LocalSaveData::LocalData().SetChosenLanguage("English");
  news = Show();
  ASSERT_TRUE(Shown(news));
  EXPECT_EQ(news->_labelBody->text(), first);
}

TEST_F(NewsPopup, EscapeClosesItOutsideTheTutorial) {
  StartPastTheTutorial();
  auto* news = Show();
  ASSERT_TRUE(Shown(news));
  PressEscape();
  EXPECT_FALSE(Shown(news));
  // Hiding the object is not enough: the flag that a popup is open has to be cleared as well.
  EXPECT_FALSE(Modals::Instance()->isPopupOpen);
}

TEST_F(NewsPopup, InTheTutorialOnlyItsCloseButtonClosesIt) {
  Start();
  ASSERT_TRUE(ReachMainScreen());
  // Makes sure that the player really is in the first play, without which Escape would be expected
  // to close the popup.
  ASSERT_TRUE(LocalGameData::GeneralData().FirstPlay());
  auto* news = Show();
  ASSERT_TRUE(Shown(news));
  PressEscape();
  EXPECT_TRUE(Shown(news));
  // The button must still work where Escape does not, or a new player could not leave the popup.
  Click(Under(&news->gameObject(), "CloseButton"));
  Step();
  EXPECT_FALSE(Shown(news));
}

// ---- the mill ----------------------------------------------------------------------------------

class MillTest : public testsupport::WorldTest {
 protected:
  // The mill is built under a root that already carries the UI components. The speed is set before
  // the first step, so it holds from the first turn on.
  shell::Mill& Build(float speed) {
    auto& root = engine::GameObject::Create("UI Root");
    root.AddComponent<ui::Root>();
    root.AddComponent<ui::Panel>();
    auto& mill = shell::BuildMill(root);
    auto* sails = mill.GetComponentInChildren<shell::Mill>();
    sails->millSpeed = speed;
    return *sails;
  }
  static float Angle(const shell::Mill& mill) { return mill.transform().localEulerAngles.z; }
};

struct MillCase {
  double frameSeconds;
  float speed;
};
// Rounds to whole milliseconds for the test's name: a frame of 1/60 s prints as 17 ms.
void PrintTo(const MillCase& c, std::ostream* os) {
  *os << "frames of " << static_cast<int>(std::lround(c.frameSeconds * 1000)) << " ms at " << c.speed;
}

class MillTurn : public MillTest, public ::testing::WithParamInterface<MillCase> {};

// The turn follows the frame time but happens once a tenth of a second: between two turns the
// sails stand still, and each turn is the speed times the duration of the frame it falls on.
TEST_P(MillTurn, TurnsEveryTenthOfASecondByTheSpeedTimesTheFrame) {
  const MillCase c = GetParam();
  shell::Mill& mill = Build(c.speed);
  std::vector<int> turnFrames;
  std::vector<float> turns;
  float last = Angle(mill);
  // Two seconds of virtual time: 40, 120 and 100 frames for the three cases.
  const int frames = static_cast<int>(std::lround(2.0 / c.frameSeconds));
  for (int frame = 0; frame < frames; ++frame) {
    Step(1, c.frameSeconds);
    // Exact comparison is intended, since the sails do not move at all between turns. The angle is
    // taken raw, so a wrap at a full circle would show up as one huge turn.
    if (Angle(mill) != last) {
      turns.push_back(Angle(mill) - last);
      turnFrames.push_back(frame);
    }
    last = Angle(mill);
  }
  // At least two turns are needed, or the loop over the gaps would pass without checking anything.
  ASSERT_GE(turns.size(), 2u);
  // The expected turns are -0.6 for 50 ms at -12, -0.2 for 1/60 s at -12 and 0.6 for 20 ms at 30.
  for (float turn : turns) EXPECT_NEAR(turn, c.speed * static_cast<float>(c.frameSeconds), 1e-4f);
  // A wait of a tenth of a second ends on the first frame at or past it.
  for (std::size_t i = 1; i < turnFrames.size(); ++i) {
    // Frames between two turns, converted to seconds. At 20 ms a gap of 5 or 6 frames passes, that
    // is 0.10 or 0.12 s; the extra 1e-6 absorbs rounding in the product.
    const double gap = (turnFrames[i] - turnFrames[i - 1]) * c.frameSeconds;
    EXPECT_GE(gap, 0.1 - 1e-6);
    EXPECT_LE(gap, 0.1 + c.frameSeconds + 1e-6);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MillTurn,
                         ::testing::Values(MillCase{0.05, -12.f}, MillCase{1.0 / 60.0, -12.f},
                                           MillCase{0.02, 30.f}),
                         testsupport::PrintedName());

}  // namespace
}  // namespace shelltest
