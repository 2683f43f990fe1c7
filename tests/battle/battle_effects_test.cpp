// The battle's effects: an effect sent by one client lands on the same hero on both screens, a
// peer's effect message with a slot, a team or a name out of range shows nothing, and the
// templates the content names are all registered, built without art.

#include <gtest/gtest.h>

#include <fstream>

#include "battle/effects/battle_sounds.h"
#include "battle/effects/effect_templates.h"
#include "battle/effects/hit_visual.h"
#include "battle/effects/visual_effect.h"
#include "foundation/ui_utils/perlin_shake.h"
#include "platform/backend/document.h"
#include "platform/services/audio.h"
#include "platform/ui/root.h"
#include "tests/battle/board_fixture.h"
#include "tests/support/param_names.h"

namespace boardtest {
namespace {

// The effects showing on one slot of a client.
std::vector<VisualEffect*> EffectsOn(Client& c, int team, int index) {
  // Effects hang beneath the slot they show on. The pointers lead into the client's world, so read
  // them before stepping it further.
  return c([&] { return c.slot(team, index).GetComponentsInChildren<VisualEffect>(); });
}
// Counts over the whole world; together with one effect on the expected slot, a total of 1 proves
// that no other slot shows a copy.
int EffectsAnywhere(Client& c) {
  return c([] { return static_cast<int>(engine::Object::FindObjectsOfType<VisualEffect>().size()); });
}
// The start positions of the arrow, which differ by grid: it flies in from the other side.
std::array<engine::Vector3, 2> ArrowStarts(Client& c) {
  // Read from the registered template, so the tests follow the content when the arrow's positions
  // change. Index 0 is for the local grid and 1 for the opponent's.
  return c([] { return engine::Resources::Load<VisualEffect>("Effects/fx_arrow")->startPosition; });
}

// `team` is meant as the sender sees it, so it equals senderGrid, and the receiver shows the
// effect on the other grid, 3 minus that number. The slot number is the same on both clients.
struct MirrorCase {
  std::string name;
  bool masterSends;
  int team, slot;
  int senderGrid;    // the grid the sender shows it on (1 its own, 2 its opponent's)
  int receiverGrid;  // and the other client
};
void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.name; }

using BattleEffects = BoardTest;

class MirroredEffects : public BoardTest, public ::testing::WithParamInterface<MirrorCase> {};

// Each client calls its own side grid 1, so one hero stands on grid 2 for its opponent and on grid
// 1 for its owner. The effect has to be turned round on the way, or it would land on the wrong
// side of the receiver's screen.
TEST_P(MirroredEffects, LandOnTheSameHeroOnBothClients) {
  const auto& c = GetParam();
  Client& master = AddClient("master");
  Client& other = AddClient("other");
  Pair(master, other, 0.1);
  Client& sender = c.masterSends ? master : other;
  Client& receiver = c.masterSends ? other : master;

  sender([&] { BattleEffectsHandler::SendEffect("fx_arrow", c.team, c.slot); });
  // The receiver gets the effect last, so waiting for it is enough; the sender's copy must still
  // be showing by then.
  ASSERT_TRUE(StepUntil([&] { return !EffectsOn(receiver, c.receiverGrid, c.slot).empty(); }, 64));

  const auto starts = ArrowStarts(master);
  for (auto [client, grid] : {std::pair{&sender, c.senderGrid}, std::pair{&receiver, c.receiverGrid}}) {
    auto shown = EffectsOn(*client, grid, c.slot);
    ASSERT_EQ(shown.size(), 1u) << client->world->settings().name;
    EXPECT_EQ(EffectsAnywhere(*client), 1) << "nowhere else";
    // Started with the start position of its grid: 0 for the local grid, 1 for the opponent's.
    if (client == &receiver) {
      // Only the receiver's copy is compared, as it has just appeared. The sender's has been
      // stepped since the send and may have left its start. With receiverGrid 1 the expected
      // position is starts[0].
      EXPECT_EQ(shown[0]->transform().localPosition, starts[grid == 1 ? 0 : 1]) << client->world->settings().name;
    }
  }
}

// Both clients send to both teams. In the first case the master names team 2, slot 4: it shows the
// arrow on its grid 2, and the other client on its grid 1, slot 4.
INSTANTIATE_TEST_SUITE_P(
    BattleEffectsHandler, MirroredEffects,
    ::testing::Values(MirrorCase{"the master aims at its opponent", true, 2, 4, 2, 1},
                      MirrorCase{"the master aims at its own", true, 1, 0, 1, 2},
                      MirrorCase{"the other aims at its own", false, 1, 5, 1, 2},
                      MirrorCase{"the other aims at its opponent", false, 2, 2, 2, 1}),
    testsupport::PrintedName());

// No step is run between sending and looking, so the effect must be made within the call, and its
// position is still the start position: index 1 for team 2.
TEST_F(BattleEffects, WithoutARoomAnEffectShowsHereOnTheGridItsTeamNames) {
  Client& solo = AddClient("solo");
  solo([] { BattleEffectsHandler::SendEffect("fx_arrow", 2, 3); });
  auto shown = EffectsOn(solo, 2, 3);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->transform().localPosition, ArrowStarts(solo)[1]);
  solo([] { BattleEffectsHandler::SendEffect("fx_arrow", 1, 0); });
  EXPECT_EQ(EffectsOn(solo, 1, 0).size(), 1u);
}

// `why` is the part of the expected log line that follows the fixed prefix, so a message dropped
// for a different reason fails the case.
struct BadEffect {
  std::string name;
  std::string effect;
  int team, slot;
  std::string why;
};
void PrintTo(const BadEffect& c, std::ostream* os) { *os << c.name; }

class BadEffectMessages : public BoardTest, public ::testing::WithParamInterface<BadEffect> {};

// The message is sent straight from the other client's network view, not through SendEffect, so
// the bad values arrive as a peer's would and the receiving method has to refuse them.
TEST_P(BadEffectMessages, AreDroppedWithALoggedErrorAndShowNothing) {
  const auto& c = GetParam();
  Client& master = AddClient("master");
  Client& other = AddClient("other");
  Pair(master, other, 0.1);
  other([&] {
    auto* view = BattleEffectsHandler::Instance()->networkView();
    // The result is asserted so that a message which was never sent is not mistaken for one that
    // was dropped.
    ASSERT_TRUE(view->RPC("RPCShowVisualEffect", realtime::RpcTarget::All, c.effect, c.team, c.slot, false));
  });
  StepSeconds(0.5);
  EXPECT_TRUE(master.LogHas(engine::LogLevel::Error, "BattleEffectsHandler dropped RPCShowVisualEffect: " + c.why));
  EXPECT_EQ(EffectsAnywhere(master), 0);
  EXPECT_EQ(EffectsAnywhere(other), 0);
  // Hit marks are counted too, because a mark's name sent as an effect could otherwise show a
  // HitVisual that the counts above miss.
  EXPECT_EQ(master([] { return engine::Object::FindObjectsOfType<HitVisual>().size(); }), 0u);
}

// Every case has one bad value and keeps the others in range, so the logged reason is certain.
// "hit_slash" is a real template in the same Effects folder, which shows that a name must belong
// to an effect and not merely load.
INSTANTIATE_TEST_SUITE_P(
    BattleEffectsHandler, BadEffectMessages,
    ::testing::Values(BadEffect{"team 0", "fx_fire", 0, 1, "team 0 is outside 1 to 2"},
                      BadEffect{"team 3", "fx_fire", 3, 1, "team 3 is outside 1 to 2"},
                      BadEffect{"slot -1", "fx_fire", 1, -1, "slot -1 is outside 0 to 5"},
                      BadEffect{"slot 6", "fx_fire", 2, 6, "slot 6 is outside 0 to 5"},
                      BadEffect{"an unknown name", "fx_nothing", 1, 1, "\"fx_nothing\" names no effect template"},
                      BadEffect{"a hit mark", "hit_slash", 1, 1, "\"hit_slash\" names no effect template"},
                      BadEffect{"another template", "../Heroes/Hero1", 1, 1,
                                "\"../Heroes/Hero1\" names no effect template"},
                      BadEffect{"nothing", "", 1, 1, "\"\" names no effect template"}),
    testsupport::PrintedName());

TEST_F(BattleEffects, AnEffectPlaysItsSoundAndEndsAfterItsTime) {
  Client& solo = AddClient("solo");
  // Taken from the template, so the two checks around the end move with the content: for a
  // lifetime of 2 s they would fall at 1.9 s and just after 2 s.
  const float lifetime = solo([] { return engine::Resources::Load<VisualEffect>("Effects/fx_fire")->timeToDestroy; });
  solo([] { BattleEffectsHandler::SendEffect("fx_fire", 1, 2); });
  const auto shots = solo([] { return services::Audio::recorder().Of(services::AudioEventKind::OneShot); });
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].clip, "sfx_fire");
  EXPECT_EQ(shots[0].volume, 1.f);
  StepSeconds(lifetime - 0.1);
  EXPECT_EQ(EffectsAnywhere(solo), 1);
  // The two extra frames leave room for rounding in the step count and for the frame in which the
  // object goes.
  StepSeconds(0.1 + 2 * kDt);
  EXPECT_EQ(EffectsAnywhere(solo), 0);
}

TEST_F(BattleEffects, AnEffectThatShakesAtItsEndShakesOnceWhenItIsDestroyed) {
  Client& solo = AddClient("solo");
  solo([] {
    // The probe is registered by the test itself, so its times do not depend on the content.
    engine::Resources::Register("Effects/fx_probe", [](engine::GameObject& root) {
      auto& e = root.AddComponent<VisualEffect>();
      e.timeToDestroy = 2;
      e.hasShakeScreen = true;
      e.shakeAtEnd = true;
      e.shakeDuration = 0.3f;
      e.shakeSpeed = 10;
      e.shakeMagnitude = 0.05f;
    });
    BattleEffectsHandler::SendEffect("fx_probe", 1, 0);
  });
  auto shaking = [&] { return solo([] { return PerlinShake::instance()->isShaking(); }); };
  // The last check falls at 30 * 0.0625 = 1.875 s and the loop leaves the clock at 1.9375 s, just
  // short of the 2 s lifetime.
  for (int i = 0; i < 31; ++i) {
    EXPECT_FALSE(shaking()) << "at " << i * 0.0625 << " s";
    StepSeconds(0.0625);
  }
  ASSERT_TRUE(StepUntil([&] { return shaking(); }, 8)) << "the shake starts 2 s in";
  // The effect is already gone when the shake is seen, so the shake must run without the object
  // that started it.
  EXPECT_EQ(EffectsAnywhere(solo), 0);
  StepSeconds(0.3 + 2 * kDt);
  EXPECT_FALSE(shaking()) << "one shake of its duration";
}

// The copy is made without a parent. After one step it must be under an interface root, at the
// same world position and with the root's scale.
TEST_F(BattleEffects, AnAttackMarkMadeOutsideTheInterfaceMovesUnderItInPlaceAndEnds) {
  Client& solo = AddClient("solo");
  engine::Vector3 target;
  engine::Handle<engine::GameObject> mark = solo([&] {
    target = solo.slot(2, 1).transform().position();
    auto& copy = engine::Object::Instantiate(*engine::Resources::Load("Effects/hit_slash"));
    copy.transform().SetPosition(target);
    // A handle is returned rather than a pointer, since the last check asks whether the mark still
    // exists after it has been destroyed.
    return copy.handle();
  });
  StepAll();
  solo([&] {
    ASSERT_TRUE(mark);
    EXPECT_NE(ui::Root::Find(*mark), nullptr);
    const auto at = mark->transform().position();
    EXPECT_NEAR(at.x, target.x, 1e-6);
    EXPECT_NEAR(at.y, target.y, 1e-6);
    EXPECT_NEAR(mark->transform().lossyScale().x, ui::Root::list().front()->transform().lossyScale().x, 1e-9)
        << "measured in interface pixels";
  });
  StepSeconds(1);
  EXPECT_FALSE(solo([&] { return static_cast<bool>(mark); }));
}

// The names the content's schemas allow for effects, marks and sounds.
std::vector<std::string> SchemaNames(const std::string& folder, const std::string& list) {
  // An unreadable file gives an empty list, which the caller must refuse, or its loops would pass
  // without checking anything.
  auto j = backend::ReadJsonFile(engine::ContentFolder() + "/" + folder + "/_schema.json");
  std::vector<std::string> out;
  if (j) out = (*j)["names"][list]["items"].get<std::vector<std::string>>();
  return out;
}

// The names come from the schemas, so a name allowed there without a matching template or sound
// fails here before a card or hero uses it.
TEST_F(BattleEffects, EveryEffectMarkAndSoundTheContentMayNameIsRegistered) {
  Client& solo = AddClient("solo");
  solo([] {
    const auto effects = SchemaNames("cards", "visualEffect");
    const auto marks = SchemaNames("heroes", "attackVisual");
    const auto sounds = SchemaNames("heroes", "sound");
    ASSERT_FALSE(effects.empty());
    ASSERT_FALSE(marks.empty());
    ASSERT_FALSE(sounds.empty());
    for (const auto& name : effects) {
      auto* go = engine::Resources::Load("Effects/" + name);
      ASSERT_NE(go, nullptr) << name;
      EXPECT_NE(go->GetComponent<VisualEffect>(), nullptr) << name;
      EXPECT_FALSE(go->GetComponentsInChildren<ui::Sprite>(true).empty()) << name << " draws a shape";
    }
    for (const auto& name : marks) {
      auto* go = engine::Resources::Load("Effects/" + name);
      ASSERT_NE(go, nullptr) << name;
      EXPECT_NE(go->GetComponent<HitVisual>(), nullptr) << name;
    }
    for (const auto& name : sounds) EXPECT_TRUE(battle::HasBattleSound(name)) << name;
  });
}

// Good and bad entries are mixed in one file, and each bad one breaks a single rule, so each
// expected message can be tied to its entry.
TEST_F(BattleEffects, AMalformedEffectEntryIsLoggedAndTheOthersStillRegister) {
  Client& solo = AddClient("solo");
  testsupport::TempDir content;
  std::filesystem::create_directories(content.path() + "/effects");
  // The stream is a temporary that closes at the end of this statement, so the whole text is on
  // disk before RegisterEffectTemplates reads it.
  std::ofstream(content.path() + "/effects/effects.json") << R"({
    "sounds": [{"name": "sfx_probe", "length": 0.2}, {"name": "probe", "length": 0.2}, {"name": "sfx_long", "length": 99}],
    "effects": [
      {"name": "fx_good", "shape": "star", "color": "#FF0000", "size": 80, "timeToDestroy": 1,
       "startPosition": [[0,1,0],[0,-1,0]], "sfx": "sfx_probe"},
      {"name": "fx_badcolour", "shape": "star", "color": "red", "size": 80, "timeToDestroy": 1,
       "startPosition": [[0,0,0],[0,0,0]], "sfx": ""},
      {"name": "fx_badshape", "shape": "blob", "color": "#FF0000", "size": 80, "timeToDestroy": 1,
       "startPosition": [[0,0,0],[0,0,0]], "sfx": ""},
      {"name": "fx_badsound", "shape": "star", "color": "#FF0000", "size": 80, "timeToDestroy": 1,
       "startPosition": [[0,0,0],[0,0,0]], "sfx": "sfx_none"},
      {"name": "fx_oneposition", "shape": "star", "color": "#FF0000", "size": 80, "timeToDestroy": 1,
       "startPosition": [[0,0,0]], "sfx": ""},
      {"shape": "star"},
      7,
      {"name": "fx_good", "shape": "circle", "color": "#00FF00", "size": 10, "timeToDestroy": 1,
       "startPosition": [[0,0,0],[0,0,0]], "sfx": ""}
    ],
    "hits": [{"name": "hit_good", "shape": "circle", "color": "#00FF00", "size": 40, "timeToDestroy": 0.3},
             {"name": "fx_misnamed", "shape": "circle", "color": "#00FF00", "size": 40, "timeToDestroy": 0.3}]
  })";
  solo([&] {
    engine::LogCapture log;
    const auto names = battle::RegisterEffectTemplates(content.path());
    // The accepted names come back with effects before hits. The second "fx_good" adds no name of
    // its own.
    EXPECT_EQ(names, (std::vector<std::string>{"fx_good", "hit_good"}));
    EXPECT_TRUE(battle::HasBattleSound("sfx_probe"));
    // One text for each of the ten bad entries: two sounds, seven effects and one hit. An entry is
    // called by its name where the message has one; the object without a name and the bare 7 are
    // reported without it.
    for (const char* text : {"a sound: \"name\" must be a name beginning with \"sfx_\"",
                             "a sound: \"length\" must be a number from 0.01 to 10",
                             "an effect \"fx_badcolour\": \"color\" must be a colour \"#RRGGBB\"",
                             "an effect \"fx_badshape\": \"shape\" must be one of",
                             "an effect \"fx_badsound\": \"sfx\" must be a sound of the \"sounds\" list",
                             "an effect \"fx_oneposition\": \"startPosition\" must be two positions",
                             "an effect: \"name\" must be a text", "an effect is not an object",
                             "a hit \"fx_misnamed\": \"name\" must be a name beginning with \"hit_\"",
                             "an effect \"fx_good\": \"name\" must be a name no entry before it has"})
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, text)) << text;
    auto* good = engine::Resources::Load<VisualEffect>("Effects/fx_good");
    ASSERT_NE(good, nullptr);
    // This position tells the two "fx_good" entries apart: the first has -1 here and the second 0,
    // so the first one must have been kept.
    EXPECT_EQ(good->startPosition[1], (engine::Vector3{0, -1, 0}));
    EXPECT_EQ(good->sfx, "sfx_probe");
    EXPECT_FALSE(engine::Resources::Exists("Effects/fx_badcolour"));
  });
}

// A missing file must end in an empty list and a logged error, not in an exception that would stop
// the client from starting.
TEST_F(BattleEffects, WithoutAnEffectsFileTheBattleHasNoEffectsAndSaysSo) {
  Client& solo = AddClient("solo");
  testsupport::TempDir empty;
  solo([&] {
    engine::LogCapture log;
    EXPECT_TRUE(battle::RegisterEffectTemplates(empty.path()).empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "/effects/effects.json cannot be read"));
  });
}

}  // namespace
}  // namespace boardtest
