// The main screen's own states on the scene alone: the text under the title while the game
// connects, the event building's dressing and the debug panel of preview and test builds.

#include <ostream>
#include <string>

#include "data/local_game_data.h"
#include "foundation/text/localization_manager.h"
#include "tests/shell/main_screen_fixture.h"
#include "tests/support/param_names.h"

namespace shelltest {
namespace {

using Game::Backend::LocalGameData;

// ---- the intro label ------------------------------------------------------------------------------

struct ConnectionCase {
  const char* name;
  bool backendSignedIn;
  bool realtimeConnected;
  // Also decides the expected connected flag: the test takes "TapStart" to mean connected and any
  // other key to mean not.
  const char* textKey;  // what the label under the title reads
  friend void PrintTo(const ConnectionCase& c, std::ostream* os) { *os << c.name; }
};

class IntroLabel : public MainScreenScene, public ::testing::WithParamInterface<ConnectionCase> {};

// The services come up before the scene opens, so this covers the state the screen finds at its
// start; a service arriving later is the next test's subject.
TEST_P(IntroLabel, AsksForTheTapOnlyOnceBothServicesAreUp) {
  const ConnectionCase& c = GetParam();
  if (c.backendSignedIn) SignIn();
  if (c.realtimeConnected) ConnectRealtime();
  Open();
  Step(5);
  EXPECT_EQ(View().introTextLabel->text(), ui::Localization::Get(c.textKey));
  // The key is wrapped in a std::string so that the characters are compared and not two pointers.
  EXPECT_EQ(View().connected, std::string(c.textKey) == "TapStart");
}

// All four combinations of the two flags; a single service, whichever it is, still reads
// "Connecting".
INSTANTIATE_TEST_SUITE_P(Connections, IntroLabel,
                         ::testing::Values(ConnectionCase{"neither", false, false, "Connecting"},
                                           ConnectionCase{"backend only", true, false, "Connecting"},
                                           ConnectionCase{"real-time only", false, true, "Connecting"},
                                           ConnectionCase{"both", true, true, "TapStart"}),
                         testsupport::PrintedName());

// A TEST_F on the parameterised fixture runs once and has no parameter, so GetParam must not be
// called here.
TEST_F(IntroLabel, SwitchesToTheTapTextWhenTheLastServiceComesUpAndOnlyThenTakesTheTap) {
  ConnectRealtime();
  Open();
  Step(5);
  ASSERT_EQ(View().introTextLabel->text(), ui::Localization::Get("Connecting"));
  // The assertion makes sure that the tap lands, so the hidden login panel afterwards shows that
  // the tap was ignored and not that it missed.
  ASSERT_TRUE(ui::Camera::ClickObject(*Exposed("BlockPanel")));
  Step();
  EXPECT_FALSE(Shown(Exposed("LoginPanel"))) << "a tap while connecting does nothing";

  // Signing in with the scene already open makes the screen notice the change by itself, without
  // being loaded again.
  SignIn();
  Step();
  EXPECT_EQ(View().introTextLabel->text(), ui::Localization::Get("TapStart"));
  // The new account has no name yet: the tap asks for one.
  ASSERT_TRUE(ui::Camera::ClickObject(*Exposed("BlockPanel")));
  Step();
  EXPECT_TRUE(Shown(Exposed("LoginPanel")));
  EXPECT_TRUE(Shown(View().loginBox));
  EXPECT_FALSE(Shown(View().chooseNameBox));
}

// ---- the event building ---------------------------------------------------------------------------

struct EventCase {
  const char* name;
  std::string eventType;
  // True when the event building should be open for taps, with its event look and label.
  bool dressed;
  friend void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }
};

class EventDressing : public MainScreenScene, public ::testing::WithParamInterface<EventCase> {};

TEST_P(EventDressing, IsPutOnOnlyForTheHalloweenEvent) {
  const EventCase& c = GetParam();
  // The event type travels as eventName under EVENT, and it is stored before Open so that the
  // scene finds it when it starts.
  const backend::Document set(backend::Json{{"EVENT", {{"eventName", c.eventType}}}});
  ASSERT_TRUE(LocalGameData::MetaData().FromEventPropertySet(set));
  // Straight to the hub, so the building is where a tap reaches it.
  MainScreenViewController::SetCanShowIntro(false);
  Open();

  MainScreenViewController& view = View();
  // The buttons are addressed by position, and at throws on a list that is too short. The name
  // check below ties position 6 to the event building, so a reordered list fails there and not in
  // the later checks.
  ui::Button* building = view.sceneBtns.at(6).Get();
  ASSERT_NE(building, nullptr);
  EXPECT_EQ(building->gameObject().name(), "EventButton");
  EXPECT_EQ(building->isEnabled(), c.dressed) << "the building takes taps only while dressed";
  // A ray through the building's centre must hit the building itself when dressed and something
  // else, or nothing, when not. This checks what a tap would really reach, beyond the button's own
  // enabled flag.
  EXPECT_EQ(ui::Camera::Raycast(ui::Camera::ScreenCenterOf(building->gameObject())) == &building->gameObject(),
            c.dressed);
  // The two mountains exclude each other: entry 0 belongs to the undressed building and entry 1 to
  // the dressed one.
  EXPECT_EQ(Shown(view.eventMountains[0]), !c.dressed);
  EXPECT_EQ(Shown(view.eventMountains[1]), c.dressed);
  for (auto& sprite : view.eventsSprites)
    EXPECT_EQ(sprite->atlas, c.dressed ? view.halloweenAtlas : std::string()) << sprite->gameObject().name();
  EXPECT_EQ(view.eventsLabel->text(), c.dressed ? LocalizationManager::GetKeys(LangKeys::Events)
                                                : ui::Localization::Get("ComingSoon"));
  // White marks the dressed state for both the sprite and the intro label; for the undressed one
  // the test asks just for some other colour.
  EXPECT_EQ(view.eventSprite->color() == engine::Color::White(), c.dressed);
  EXPECT_EQ(view.introTextLabel->color() == engine::Color::White(), c.dressed);
}

// The type must match exactly: "Halloween" with a capital and "halloween " with a trailing space
// both leave the building undressed.
INSTANTIATE_TEST_SUITE_P(EventTypes, EventDressing,
                         ::testing::Values(EventCase{"halloween", "halloween", true},
                                           EventCase{"no event", "", false},
                                           EventCase{"capitalised", "Halloween", false},
                                           EventCase{"trailing space", "halloween ", false},
                                           EventCase{"another event", "christmas", false}),
                         testsupport::PrintedName());

// ---- the debug panel ------------------------------------------------------------------------------

constexpr const char* kLive = "live12345678";
// The three keys differ from one another, so a label can be traced to the one key that chose it.
constexpr const char* kTest = "test12345678";
constexpr const char* kVuj = "vuj123456789";

struct DebugCase {
  const char* name;
  std::string apiKey;
  bool preview;
  bool shown;
  std::string label;  // "DEBUG" is the label as laid out
  friend void PrintTo(const DebugCase& c, std::ostream* os) { *os << c.name; }
};

class DebugPanel : public MainScreenScene, public ::testing::WithParamInterface<DebugCase> {};

// The settings are filled in before Open, since panel and label are read straight after it.
TEST_P(DebugPanel, ShowsInPreviewAndTestBuildsNamingTheEnvironmentByItsKey) {
  const DebugCase& c = GetParam();
  auto& settings = backend::Client::Current().settings();
  settings.liveEnvironmentApiKey = kLive;
  settings.testEnvironmentApiKey = kTest;
  settings.vujEnvironmentApiKey = kVuj;
  settings.apiKey = c.apiKey;
  settings.previewBuild = c.preview;
  Open();
  EXPECT_EQ(Shown(View().debugPanel), c.shown);
  EXPECT_EQ(View().debugLabel->text(), c.label);
}

// Visibility and label are decided separately. The test key shows the panel even without the
// preview flag, while a preview build shows it for whatever key it has. A preview with an unknown
// key therefore has a visible panel whose label stays "DEBUG".
INSTANTIATE_TEST_SUITE_P(
    Settings, DebugPanel,
    ::testing::Values(DebugCase{"live build", kLive, false, false, "DEBUG"},
                      DebugCase{"live build without keys", "", false, false, "DEBUG"},
                      DebugCase{"test environment", kTest, false, true, "ZUNT TEST"},
                      DebugCase{"preview on live", kLive, true, true, "ZUNT LIVE"},
                      DebugCase{"preview on the third environment", kVuj, true, true, "VUJ LIVE"},
                      DebugCase{"preview with an unknown key", "other1234567", true, true, "DEBUG"},
                      DebugCase{"preview without a key", "", true, true, "DEBUG"}),
    testsupport::PrintedName());

// The row "live build without keys" above still fills in the three environment keys; here the
// settings stay as SetUp leaves them.
TEST_F(DebugPanel, AnUnconfiguredTestKeyDoesNotMakeABuildWithoutAKeyATestBuild) {
  // Neither key set: the two empty texts are equal, and still no environment is named.
  Open();
  EXPECT_FALSE(Shown(View().debugPanel));
}

}  // namespace
}  // namespace shelltest
