// The settings panel on the main screen of the real road: switches, the language cycle, the
// credits and the recovery id, tapped as the player taps them.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "foundation/local_save/local_save_data.h"
#include "foundation/services/audio/sound_manager.h"
#include "foundation/text/localization_manager.h"
#include "platform/engine/engine.h"
#include "platform/services/clipboard.h"
#include "platform/ui/ui.h"
#include "tests/shell/hub_fixture.h"
#include "tests/support/param_names.h"
#include "tutorial/tutorial_controller.h"
#include "tutorial/tutorial_scripts.h"

namespace shelltest {
namespace {

// Drives the settings panel through the real screen: a fixture brings the hub up, the test taps
// named parts and steps frames, then reads back the panel, the saved data and the engine state.
// Most tests build on this class, whose SetUp has the game past the tutorial before the body runs.
// The two fixtures built on HubTest directly start the game themselves, because they need the
// first play or a changed service. Tests that check a saved setting return to the hub, since that
// is when the panel reads it.
class SettingsPanel : public HubTest {
 protected:
  void SetUp() override { StartPastTheTutorial(); }
  // Gives null when the panel has no object of that name. The tests dereference the result without
  // a check, so a name passed here must exist in the panel.
  ui::Toggle* ToggleOf(std::string_view name) {
    auto* go = InPanel(name);
    return go ? go->GetComponent<ui::Toggle>() : nullptr;
  }
  // False means either hidden or not found, so a negative check is worth something only beside a
  // positive one on the same mark, as the battery test does for both "On" and "Off".
  bool MarkShown(std::string_view switchName, std::string_view mark) {
    auto* go = Under(InPanel(switchName), mark);
    return go && go->activeInHierarchy();
  }
  // Zero or below while the credits scroll on: the offset falls as they move, so "further" means
  // more negative.
  float CreditsOffset() { return Panel()->svPanel->clipOffset.y; }
};

// ---- the settings button ---------------------------------------------------------------------

class SettingsButton : public HubTest {};

// Uses Start instead of the fixture that skips the tutorial, because the button is held disabled
// only while the tutorial is running. The scripts are emptied before the main screen is reached,
// so no part can finish and move the tutorial on.
TEST_F(SettingsButton, IsShownDisabledFromTheHubsStartInTheFirstPlayAndATapOpensNothing) {
  Start();
  // Every part but the closing one has a script that does nothing: the tutorial holds.
  for (int i = 0; i + 1 < TutorialScripts::kParts; ++i)
    TutorialScripts::Get().parts[static_cast<std::size_t>(i)] = [](TutorialController&) {};
  ASSERT_TRUE(ReachMainScreen());
  // Without this check the button could be disabled for some other reason and the test would still
  // pass.
  ASSERT_TRUE(Modals::HasInitTutorial());
  // Still on the title, before any tap.
  ui::Button* button = Panel()->btnConfig.Get();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->isEnabled());
  // The enabled flag alone would not show that the player sees the button greyed, so the drawn
  // colour is compared too.
  EXPECT_EQ(button->GetComponent<ui::Sprite>()->color(), button->disabledColor);

  ReturnToTheHub();
  // Looked up again because returning starts the hub anew; the pointer taken on the title belongs
  // to the earlier screen.
  button = Panel()->btnConfig.Get();
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->isEnabled());
  ui::Camera::ClickObject(button->gameObject());
  Step();
  EXPECT_FALSE(Panel()->ConfigPopup()->activeInHierarchy());
  EXPECT_FALSE(Panel()->CloseOverlay()->activeInHierarchy());
  // OpenedPanel is 0 with nothing open, 1 for the settings and 2 for the credits on top of them;
  // the tests below rely on these values.
  EXPECT_EQ(Panel()->OpenedPanel(), 0);
}

// ---- language --------------------------------------------------------------------------------

struct LanguageCase {
  std::string saved;
  // Taps on the language button, each moving one place along the cycle.
  int presses;
  // Expected both as the language in use and as the one saved.
  std::string expected;
};
// Googletest finds this by argument type and prints the case with it instead of raw bytes. The
// first case reads "German pressed 1 gives English".
void PrintTo(const LanguageCase& c, std::ostream* os) {
  *os << (c.saved.empty() ? "none" : c.saved) << " pressed " << c.presses << " gives " << c.expected;
}

class SettingsLanguage : public SettingsPanel, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(SettingsLanguage, CyclesThroughTheEnabledLanguages) {
  const LanguageCase& c = GetParam();
  // The expected results depend on the length of the cycle, so a language added or taken away
  // fails here first, not as a puzzling wrong language further down.
  ASSERT_EQ(LocalGameData::LocalizationData().EnabledLanguages(), 5);
  ASSERT_EQ(ui::Localization::knownLanguages().size(), 5u);
  LocalSaveData::LocalData().SetChosenLanguage(c.saved);
  // The panel reads the saved language when the hub starts.
  ReturnToTheHub();
  OpenSettings();
  for (int i = 0; i < c.presses; ++i) {
    // The button is looked up for each tap and a frame runs after it, so one press is handled
    // before the next is made.
    Click(InPanel("BtnLanguage"));
    Step();
  }
  EXPECT_EQ(ui::Localization::language(), c.expected);
  // The language in use and the saved one are separate state; a cycle that changed only the first
  // would be lost at the next start.
  EXPECT_EQ(LocalSaveData::LocalData().ChosenLanguage(), c.expected);
  // The panel's own texts follow at once.
  EXPECT_EQ(Under(InPanel("BtnLanguage"), "Label")->GetComponent<ui::Label>()->text(),
            ui::Localization::Get("Language"));
}

// Read together, the rows give part of the order: Russian, German, English, Portuguese-BR. German
// goes to English in one press, so Russian, which needs two, must pass through German.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsLanguage,
                         ::testing::Values(LanguageCase{"German", 1, "English"},
                                           LanguageCase{"English", 1, "Portuguese-BR"},
                                           LanguageCase{"Russian", 2, "English"},
                                           // Outside the five names the cycle starts from English.
                                           LanguageCase{"Klingon", 1, "Portuguese-BR"},
                                           LanguageCase{"", 5, "English"}),
                         testsupport::PrintedName());

// ---- credits ---------------------------------------------------------------------------------

class SettingsCredits : public SettingsPanel, public ::testing::WithParamInterface<double> {};

// Runs the same seconds at three frame times, so scrolling that moved a fixed amount per frame
// would fail at least one of them.
TEST_P(SettingsCredits, StopAtTheirEndWhateverTheFrameTime) {
  const double dt = GetParam();
  OpenSettings();
  Click(InPanel("BtnCredits"));
  Step();
  EXPECT_EQ(Panel()->OpenedPanel(), 2);
  // -0.4 a second at 100 pixels a unit: 40 pixels a second, so the end is 36.25 s away.
  world().StepFrames(static_cast<int>(10.0 / dt), dt);
  // Ten seconds at 40 pixels a second is 400. The tolerance is about one frame of travel plus a
  // pixel, 5.1 pixels at 0.1 s, because the frame count is truncated and the first frame may not
  // scroll.
  EXPECT_NEAR(CreditsOffset(), -400.f, 41.f * static_cast<float>(dt) + 1.f);
  // With the ten seconds before, this makes 50 in all, well past the 36.25 needed to reach the
  // end.
  world().StepFrames(static_cast<int>(40.0 / dt), dt);
  const float end = CreditsOffset();
  EXPECT_LE(end, -1450.f);
  // The stop is noticed on a frame boundary, so the offset may run past the end by less than one
  // frame of travel. At 0.1 s that is 4 pixels, and the end must lie between -1450 and -1454.01.
  EXPECT_GT(end, -1450.f - 40.f * static_cast<float>(dt) - 0.01f);
  world().StepFrames(static_cast<int>(5.0 / dt), dt);
  // Compared exactly: five more seconds of scrolling would add 200 pixels, and even a slow drift
  // must fail.
  EXPECT_EQ(CreditsOffset(), end);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, SettingsCredits, ::testing::Values(0.05, 1.0 / 60.0, 0.1),
                         [](const ::testing::TestParamInfo<double>& info) {
                           // Googletest names allow only letters, digits and underscores, so the
                           // time is rounded to whole milliseconds: 1/60 s is 16.67, plus 0.5 and
                           // cut gives "FramesOf17ms".
                           return "FramesOf" + std::to_string(static_cast<int>(info.param * 1000 + 0.5)) + "ms";
                         });

TEST_F(SettingsPanel, CreditsNeverScrollOnTheirOwnAfterADrag) {
  OpenSettings();
  Click(InPanel("BtnCredits"));
  // Two seconds of scrolling, at most 80 pixels, so the drag starts while the credits are still
  // moving and far from their end. Otherwise the stillness below would prove nothing.
  world().StepFrames(40, 0.05);
  // The middle of the credits' box lies inside the scrolling view, over the text.
  auto* box = Under(Panel()->CreditsPopup(), "Box");
  ASSERT_NE(box, nullptr);
  const engine::Vector2 at = ui::Camera::ScreenCenterOf(*box);
  // The drag goes to whatever lies under the point, so this makes sure it is the credits' text and
  // not something drawn over it.
  ASSERT_EQ(ui::Camera::Raycast(at), InPanel("CreditsText"));
  ui::Camera::Drag(at, {at.x, at.y + 120});
  Step();
  EXPECT_TRUE(Panel()->hasDraggedSV);
  // Taken after the drag and one more frame, so it is the place where the finger left the text.
  const float held = CreditsOffset();
  // Ten seconds, in which the credits would move 400 pixels if they still scrolled by themselves.
  world().StepFrames(200, 0.05);
  EXPECT_EQ(CreditsOffset(), held);
  // Closed and opened again in the same screen: still only under the finger.
  Click(Under(Panel()->CreditsPopup(), "CloseButton"));
  Step();
  EXPECT_EQ(Panel()->OpenedPanel(), 1);
  Click(InPanel("BtnCredits"));
  world().StepFrames(200, 0.05);
  // The same offset as before closing shows two things: opening again neither restarts the
  // scrolling nor sends the text back to its beginning.
  EXPECT_EQ(CreditsOffset(), held);
}

// ---- switches --------------------------------------------------------------------------------

TEST_F(SettingsPanel, BatterySavingGivesThirtyFramesAtOnceAndAtTheNextStart) {
  // A known rate to begin with, so the 30 read after the tap can come only from the switch.
  engine::Application::SetTargetFrameRate(60);
  OpenSettings();
  ASSERT_FALSE(ToggleOf("BtnBattery")->value());
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  EXPECT_TRUE(MarkShown("BtnBattery", "Off"));
  EXPECT_FALSE(MarkShown("BtnBattery", "On"));
  EXPECT_TRUE(MarkShown("BtnSound", "On")) << "the sound is on from the first launch";
  Click(InPanel("BtnBattery"));
  Step();
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);
  EXPECT_TRUE(LocalSaveData::LocalData().CanSaveBattery());
  EXPECT_TRUE(MarkShown("BtnBattery", "On"));
  EXPECT_FALSE(MarkShown("BtnBattery", "Off"));

  // The next start of the screen applies the saved setting before any tap.
  engine::Application::SetTargetFrameRate(60);
  ReturnToTheHub();
  EXPECT_EQ(engine::Application::targetFrameRate(), 30);
  OpenSettings();
  EXPECT_TRUE(ToggleOf("BtnBattery")->value());

  // Switching off is tried after the restart, so it starts from a switch that was set by the saved
  // value and not by a tap.
  Click(InPanel("BtnBattery"));
  Step();
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  EXPECT_FALSE(LocalSaveData::LocalData().CanSaveBattery());
  EXPECT_TRUE(MarkShown("BtnBattery", "Off"));
}

TEST_F(SettingsPanel, TheSoundSwitchesSwitchTheirChannelAndSaveItsVolume) {
  OpenSettings();
  SoundManager* sound = SoundManager::Instance();
  ASSERT_NE(sound, nullptr);
  ASSERT_TRUE(sound->IsSFXActive());
  ASSERT_TRUE(sound->IsMusicActive());
  Click(InPanel("BtnSound"));
  Step();
  EXPECT_FALSE(sound->IsSFXActive());
  // Each switch must leave the other channel alone, so the music is checked after the sound is
  // turned off.
  EXPECT_TRUE(sound->IsMusicActive());
  EXPECT_EQ(LocalSaveData::LocalData().SfxVolume(), 0.f);
  EXPECT_FALSE(ToggleOf("BtnSound")->value());
  EXPECT_TRUE(MarkShown("BtnSound", "Off"));
  Click(InPanel("BtnMusic"));
  Step();
  EXPECT_FALSE(sound->IsMusicActive());
  EXPECT_EQ(LocalSaveData::LocalData().MusicVolume(), 0.f);
  // The sound comes back while the music is still off. The switch saves full volume, 1, where off
  // saved 0.
  Click(InPanel("BtnSound"));
  Step();
  EXPECT_TRUE(sound->IsSFXActive());
  EXPECT_EQ(LocalSaveData::LocalData().SfxVolume(), 1.f);
  EXPECT_TRUE(ToggleOf("BtnSound")->value());
}

TEST_F(SettingsPanel, TheOverlayClosesTheSettings) {
  OpenSettings();
  ClickOverlay();
  EXPECT_FALSE(Panel()->ConfigPopup()->activeInHierarchy());
  // The overlay is checked apart from the popup because it is a separate object that must be
  // hidden too.
  EXPECT_FALSE(Panel()->CloseOverlay()->activeInHierarchy());
}

// ---- the back action -------------------------------------------------------------------------

// What one back press on the hub closes: the settings' popups, the innermost first, and only then
// the exit question.
struct BackCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* opened;  // the panel's button tapped after opening the settings, or none
  // Counts the press that brings the question. For the credits it is 3: the first closes the
  // credits, the second the settings, the third asks.
  int pressesToTheQuestion;
};

void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class SettingsBack : public SettingsPanel, public ::testing::WithParamInterface<BackCase> {
 protected:
  // Calls the screen's exit handler directly and runs a frame. A failed ASSERT here leaves only
  // this helper, and the test that called it goes on.
  void PressBack() {
    auto* view = engine::Object::FindObjectOfType<MainScreenViewController>();
    ASSERT_NE(view, nullptr);
    view->OnClickedExit();
    Step();
  }
  // The handle is empty if no question popup exists, which counts as not shown, just like a hidden
  // one.
  bool QuestionShown() {
    auto* question = Modals::Instance()->_questionPopup.Get();
    return question && question->activeInHierarchy();
  }
};

TEST_P(SettingsBack, ClosesTheOpenPopupsOneAPressBeforeAskingToQuit) {
  const BackCase& c = GetParam();
  OpenSettings();
  if (c.opened) Click(InPanel(c.opened));
  Step();
  // Makes one press fewer than the case's count, so that the last one, which should ask, is made
  // and checked apart below.
  for (int press = 1; press < c.pressesToTheQuestion; ++press) {
    PressBack();
    EXPECT_FALSE(QuestionShown()) << "press " << press;
  }
  // The settings popup is the last to go, with its overlay.
  EXPECT_FALSE(Panel()->CreditsPopup()->activeSelf());
  // activeSelf reads the popup's own flag. A popup that is merely hidden by an inactive parent
  // would still count as open here and fail.
  EXPECT_FALSE(Panel()->ChangeNamePopup()->activeSelf());
  EXPECT_FALSE(Panel()->RecoverAccountPopup()->activeSelf());
  EXPECT_FALSE(Panel()->ConfigPopup()->activeInHierarchy());
  EXPECT_FALSE(Panel()->CloseOverlay()->activeInHierarchy());
  PressBack();
  EXPECT_TRUE(QuestionShown());
  // The back presses only ask; quitting must wait for the player's answer.
  EXPECT_FALSE(world().quitRequested());
}

TEST_F(SettingsBack, ClosingTheCreditsLeavesTheSettingsOpen) {
  OpenSettings();
  Click(InPanel("BtnCredits"));
  Step();
  // Makes sure the credits are on top first, or the press below would close the settings instead.
  ASSERT_EQ(Panel()->OpenedPanel(), 2);
  PressBack();
  EXPECT_FALSE(Panel()->CreditsPopup()->activeSelf());
  EXPECT_EQ(Panel()->OpenedPanel(), 1);
  EXPECT_TRUE(Panel()->ConfigPopup()->activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Popups, SettingsBack,
                         ::testing::Values(BackCase{"SettingsAlone", nullptr, 2}, BackCase{"Credits", "BtnCredits", 3},
                                           BackCase{"ChangeName", "BtnChangeName", 3},
                                           BackCase{"RecoverAccount", "BtnRecoverAccount", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- display name ----------------------------------------------------------------------------

TEST_F(SettingsPanel, AnEmptyNameWarnsAndAGoodOneIsKept) {
  OpenSettings();
  Click(InPanel("BtnChangeName"));
  Step();
  auto* input = InPanel("NameInput")->GetComponent<ui::InputField>();
  // The field opens with the current name in it, so the empty case has to be made by clearing it.
  EXPECT_EQ(input->value(), LocalGameData::PersonalData().PlayerName);
  input->SetValue("");
  Click(InPanel("BtnConfirmName"));
  Step();
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->GetBodyText(), LocalizationManager::GetKeys(LangKeys::PleaseChooseNick));
  AnswerDialog("PositiveButton");

  // The same input is used after the warning is dismissed: an empty name leaves the popup open for
  // another try.
  input->SetValue("Lady Zunt");
  Click(InPanel("BtnConfirmName"));
  // The change takes some frames, so the test waits, up to 100 of them, for the popup to close as
  // the sign that it went through.
  ASSERT_TRUE(world().StepUntil([&] { return !Panel()->ChangeNamePopup()->activeInHierarchy(); }, 100));
  EXPECT_EQ(LocalGameData::PersonalData().PlayerName, "Lady Zunt");
  EXPECT_TRUE(Panel()->btnChangeName->isEnabled());
}

// ---- recovery id -----------------------------------------------------------------------------

TEST_F(SettingsPanel, TheFirstTapRevealsANewIdAndTheSecondCopiesIt) {
  OpenSettings();
  EXPECT_EQ(RecoverIdLabel(), ui::Localization::Get("ViewRecoverId"));
  const std::string id = RevealNewRecoveryId();
  // Needed by the searches below: an empty string is found at position 0 of any text, so they
  // would all fail for the wrong reason.
  ASSERT_FALSE(id.empty());
  // Searching backwards from position 0 can match only at the start, so this is a test for the
  // prefix.
  EXPECT_EQ(id.rfind("ZR", 0), 0u) << id;
  EXPECT_EQ(RecoverIdLabel(), id + " - " + ui::Localization::Get("TapToCopy"));
  EXPECT_EQ(RecoverIdLabel().find(LocalGameData::GeneralData().UserID()), std::string::npos);
  // Revealing must not copy; that is left to the second tap.
  EXPECT_TRUE(services::Clipboard::Text().empty());

  Click(InPanel("BtnShowRecoverId"));
  Step();
  EXPECT_EQ(services::Clipboard::Text(), id);
  // A dialog here would mean the tap had asked for a new id instead of copying the one on show.
  EXPECT_EQ(Dialog(), nullptr);

  // Opened again, the id is hidden; the next tap shows the same id without a new one.
  ClickOverlay();
  EXPECT_FALSE(Panel()->ConfigPopup()->activeInHierarchy());
  OpenSettings();
  EXPECT_EQ(RecoverIdLabel(), ui::Localization::Get("ViewRecoverId"));
  Click(InPanel("BtnShowRecoverId"));
  Step();
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(RecoverIdLabel(), id + " - " + ui::Localization::Get("TapToCopy"));

  // The secret is in no log line and in no saved file.
  for (const auto& e : trace_->Entries()) EXPECT_EQ(e.text.find(id), std::string::npos) << e.text;
  for (const char* file : {"/LocalSave.bytes", "/backend-durable.json"}) {
    std::ifstream in(engine::Application::persistentDataPath() + file, std::ios::binary);
    // The extra parentheses around the first iterator matter: without them the line would declare
    // a function instead of building a string.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(id), std::string::npos) << file;
  }
}

TEST_F(SettingsPanel, DecliningANewIdAsksNothingOfTheService) {
  OpenSettings();
  Click(InPanel("BtnShowRecoverId"));
  Step();
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->GetBodyText(), ui::Localization::Get("ConfirmNewRecoverId"));
  AnswerDialog("NegativeButton");
  // Two seconds of frames, so that a request wrongly sent after the refusal would have time to
  // reach the database before it is counted.
  world().StepFrames(40, 0.05);
  EXPECT_EQ(RecoverIdLabel(), ui::Localization::Get("ViewRecoverId"));
  server::Database db(DatabasePath());
  auto issued = db.Prepare("SELECT COUNT(*) FROM recovery_codes");
  // A COUNT query gives one row even for an empty table, so a failed step means that the query
  // went wrong and not that no id was issued.
  ASSERT_TRUE(issued.Step());
  EXPECT_EQ(issued.Int(0), 0);
}

TEST_F(SettingsPanel, AnEmptyRecoveryIdWarnsWithoutAsking) {
  OpenSettings();
  Click(InPanel("BtnRecoverAccount"));
  Step();
  ASSERT_TRUE(Panel()->RecoverAccountPopup()->activeInHierarchy());
  // The field has the focus as soon as the popup opens, so the player can type without tapping it.
  EXPECT_TRUE(InPanel("RecoverIdInput")->GetComponent<ui::InputField>()->isSelected());
  Click(InPanel("BtnRecover"));
  Step();
  // Accepts the dialog that the recover button brings; the warning checked next is the one that
  // stands after this answer.
  AnswerDialog("PositiveButton");
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->GetBodyText(), LocalizationManager::GetKeys(LangKeys::RecoverIdNotFound));
  // No loading popup is up, so the panel is not waiting for an answer from the service.
  EXPECT_FALSE(Modals::Instance()->IsLoading());
}

// Built on HubTest because SettingsPanel would start the game in SetUp, before the service could
// be wrapped.
class SettingsRecoveryRefused : public HubTest {};

// A service that issues no id leaves the label hidden and the clipboard alone: the panel never
// shows anything else (the user id least of all) in the id's place.
TEST_F(SettingsRecoveryRefused, AnUnansweredIdIsNeverShownOrCopied) {
  auto service = OpenService();
  ASSERT_TRUE(service);
  StartPastTheTutorialOn(std::make_shared<startup_test::Intercept>(
      service, [](const backend::Json& in) -> std::optional<std::string> {
        // Only the request for a recovery id gets the made-up error. Other requests give nullopt
        // and go on to the real service, which the start of the game needs.
        if (in.value("key", "") != "REQUEST_RECOVERY_ID") return std::nullopt;
        return R"({"ok":false,"error":{"code":"internal","message":"the service is busy"}})";
      }));
  // A known text on the clipboard, so that copying anything at all would show, an empty id
  // included.
  services::Clipboard::SetText("what the player copied before");
  OpenSettings();
  EXPECT_EQ(RevealNewRecoveryId(), "");
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->GetBodyText(), LocalizationManager::GetKeys(LangKeys::SomethingWrong));
  // The error has to be dismissed before the panel can be tapped again.
  AnswerDialog("PositiveButton");
  EXPECT_EQ(RecoverIdLabel(), ui::Localization::Get("ViewRecoverId"));
  Click(InPanel("BtnShowRecoverId"));
  Step();
  EXPECT_EQ(services::Clipboard::Text(), "what the player copied before");
  // The tap asks again, as at first.
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->GetBodyText(), ui::Localization::Get("ConfirmNewRecoverId"));
}

}  // namespace
}  // namespace shelltest
