/*
 * Drives the SoundManager through saved volumes, scene loads, match phases and effects, and judges
 * it by the audio recorder's events and the state of its two sources. Boot registers a manager
 * template with named clips and the scenes to load; Load makes sure the manager exists, loads a
 * scene and steps the world. LastTrack and Plays then read the music source's play events, which
 * is how a test tells a fresh start from a track that simply goes on. Steps within a test build on
 * each other, because the manager and the recorder keep their state between loads.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/local_save/local_save_data.h"
#include "foundation/services/audio/sound_manager.h"
#include "foundation/services/audio/sound_play.h"
#include "foundation/services/service_popups.h"
#include "tests/support/world_fixture.h"

namespace foundationservicestest {
namespace {

using services::Audio;
using services::AudioEventKind;
using services::MakeClip;

// A manager made from its template, as the game makes it, with named clips of known lengths.
class SoundManagerTest : public testsupport::WorldTest {
 protected:
  SoundManagerTest() { Boot(); }

  // What the game registers at start: the manager's template and the scenes.
  void Boot() {
    engine::Resources::Register("SoundManager", [](engine::GameObject& root) {
      auto& m = root.AddComponent<SoundManager>();
      // The object names matter: the tests pick events out of the recorder by "Music" and "Sfx".
      m.musicSource = &engine::GameObject::Create("Music", &root).AddComponent<services::AudioSource>();
      m.sfxSource = &engine::GameObject::Create("Sfx", &root).AddComponent<services::AudioSource>();
      m.musicMenu = MakeClip("menu", 60);
      m.musicBattle = MakeClip("battle", 60);
      m.musicEventBattle = MakeClip("event", 60);
      // Short enough to run out within the 180 steps that the scene test waits, unless it loops.
      m.matchmakingMusic = MakeClip("matchmaking", 2);
      m.battleOpening = MakeClip("opening", 5);
      m.overtimeMusic = MakeClip("overtime", 30);
      m.soundVictory = MakeClip("victory", 3);
      m.soundDefeat = MakeClip("defeat", 3);
      // Two coins and four cards, so the valid indices are 0 to 1 and 0 to 3; the effects test
      // steps just outside them.
      m.coinSounds = {MakeClip("coin0"), MakeClip("coin1")};
      m.cardSounds = {MakeClip("card0"), MakeClip("card1"), MakeClip("card2"), MakeClip("card3")};
    });
    for (const char* name : {"MainScreen", "Gameplay", "GameplayTutorial", "GameplayHalloween"})
      engine::SceneManager::RegisterScene(name, [](engine::Scene&) {});
  }

  SoundManager& Manager() { return *SoundManager::Instance(); }
  services::AudioSource& Music() { return *Manager().musicSource; }
  void Load(const char* scene) {
    Manager();  // exists before the load, as the game's first scene makes it
    engine::SceneManager::LoadScene(scene);
    Step();
  }
  // The clip the music source last started, and whether it loops.
  std::pair<std::string, bool> LastTrack() {
    // With no play event yet this gives an empty name and false, so a comparison fails on readable
    // values and not on a null pointer.
    const auto* e = Audio::recorder().Last(AudioEventKind::Play, "Music");
    return e ? std::make_pair(e->clip, e->loop) : std::make_pair(std::string(), false);
  }
  // Counts starts, so an unchanged number across a load means the track was not restarted.
  std::size_t Plays() { return Audio::recorder().Of(AudioEventKind::Play, "Music").size(); }
};

TEST_F(SoundManagerTest, StartsFromTheSavedVolumesAndOnAtAFreshDevice) {
  struct Case {
    const char* what;
    float saved;  // negative: never written
    float volume;
    bool active;
  };
  // A saved 0 is a real setting and must not be taken for a missing one, while a saved 7 has to
  // come out as volume 1.
  for (const Case& c : {Case{"fresh device", -1, 1, true}, Case{"off", 0, 0, false}, Case{"on", 1, 1, true},
                        Case{"out of range", 7, 1, true}}) {
    SCOPED_TRACE(c.what);
    Relaunch();
    // The template and the scenes are registered again for the relaunched game, ahead of the first
    // Manager() call.
    Boot();
    // Each round starts without a save file, so the volume written by the round before cannot leak
    // into this one.
    std::filesystem::remove(std::filesystem::path(engine::Application::persistentDataPath()) / "LocalSave.bytes");
    if (c.saved >= 0) {
      LocalSaveData::LocalData().SetMusicVolume(c.saved);
      LocalSaveData::LocalData().SetSfxVolume(c.saved);
    }
    EXPECT_EQ(Manager().musicSource->volume(), c.volume);
    EXPECT_EQ(Manager().sfxSource->volume(), c.volume);
    EXPECT_EQ(Manager().IsMusicActive(), c.active);
    EXPECT_EQ(Manager().IsSFXActive(), c.active);
  }
}

TEST_F(SoundManagerTest, TogglingMusicBackOnSavesItAndResumesTheTrackWhereItIs) {
  // Written before Load makes the manager, so that it starts out silent.
  LocalSaveData::LocalData().SetMusicVolume(0);
  Load("MainScreen");
  ASSERT_FALSE(Manager().IsMusicActive());
  EXPECT_EQ(LastTrack(), std::make_pair(std::string("menu"), true));
  // The silent track runs on for sixty steps, which puts its position past 0.9 by the time the
  // sound returns.
  Step(60);

  Manager().ToggleMusic();
  EXPECT_TRUE(Manager().IsMusicActive());
  EXPECT_EQ(LocalSaveData::LocalData().MusicVolume(), 1.f);
  // Switching back on must show up as a volume change on the running track, not as a new play
  // event.
  const auto* change = Audio::recorder().Last(AudioEventKind::Volume, "Music");
  ASSERT_NE(change, nullptr);
  EXPECT_TRUE(change->audible());
  EXPECT_GT(change->position, 0.9f) << "the track goes on from where it was";
  EXPECT_EQ(Plays(), 1u) << "no restart";

  Manager().ToggleMusic();
  EXPECT_FALSE(Manager().IsMusicActive());
  EXPECT_EQ(LocalSaveData::LocalData().MusicVolume(), 0.f);
  EXPECT_TRUE(Music().isPlaying()) << "switched off by volume alone";
}

TEST_F(SoundManagerTest, MusicFollowsTheLoadedScene) {
  Load("MainScreen");
  EXPECT_EQ(LastTrack(), std::make_pair(std::string("menu"), true));
  Load("MainScreen");
  EXPECT_EQ(Plays(), 1u) << "the menu music keeps playing";

  Load("Gameplay");
  EXPECT_EQ(LastTrack(), std::make_pair(std::string("matchmaking"), true)) << "looping as the menu left it";
  Manager().PlayVictoryMusic();
  Load("MainScreen");
  EXPECT_EQ(LastTrack(), std::make_pair(std::string("menu"), true)) << "restarted after a battle";

  // The victory track clears the loop flag and loading Gameplay leaves the flag alone. Matchmaking
  // therefore starts with false here, but with true above, where it followed the looping menu
  // track.
  Manager().PlayVictoryMusic();
  Load("Gameplay");
  EXPECT_EQ(LastTrack(), std::make_pair(std::string("matchmaking"), false));
  Step(180);
  EXPECT_FALSE(Music().isPlaying()) << "so it plays once";
}

TEST_F(SoundManagerTest, TheTutorialsBattleSceneLeavesTheMusicAlone) {
  ServicePopups::Get().hasInitTutorial = [] { return true; };
  Load("MainScreen");
  const auto before = Plays();
  Load("GameplayTutorial");
  EXPECT_EQ(Plays(), before);
  // The play count alone would miss a clip that was swapped without being started.
  EXPECT_EQ(Music().clip, Manager().musicMenu);
}

TEST_F(SoundManagerTest, MatchPhasesSwitchTheTrack) {
  struct Case {
    void (SoundManager::*phase)();
    const char* clip;
    bool loop;
  };
  for (const Case& c : {Case{&SoundManager::PlayBattleOpening, "opening", false},
                        Case{&SoundManager::PlayMusic, "battle", false},
                        Case{&SoundManager::PlayOvertime, "overtime", false},
                        Case{&SoundManager::PlayVictoryMusic, "victory", false},
                        Case{&SoundManager::PlayDefeatMusic, "defeat", false}}) {
    SCOPED_TRACE(c.clip);
    // Puts the manager in an ordinary battle, where PlayMusic picks "battle"; in the event scene
    // it would pick "event".
    Load("Gameplay");
    // Forced on first, so a false afterwards proves that the phase call itself cleared it.
    Music().loop = true;
    (Manager().*c.phase)();
    EXPECT_EQ(LastTrack(), std::make_pair(std::string(c.clip), c.loop));
    EXPECT_TRUE(Music().isPlaying());
  }
}

TEST_F(SoundManagerTest, TheEventBattleLoopsItsTrackAndHasNoOvertimeTrack) {
  Load("MainScreen");
  // Loading the event scene only marks the battle as an event; its own track waits for PlayMusic.
  Load("GameplayHalloween");
  EXPECT_TRUE(Manager().IsEventBattle());
  EXPECT_EQ(Plays(), 1u) << "the menu music goes on";

  Manager().PlayMusic();
  EXPECT_EQ(LastTrack(), std::make_pair(std::string("event"), true));
  // Counts events of every kind, so a stop or a volume change would be noticed as well as a new
  // track.
  const auto events = Audio::recorder().events().size();
  Manager().PlayOvertime();
  EXPECT_EQ(Audio::recorder().events().size(), events) << "overtime and the duel change nothing";

  Load("Gameplay");
  EXPECT_FALSE(Manager().IsEventBattle());
}

TEST_F(SoundManagerTest, EffectsAreOneShotsOnTheEffectsSource) {
  Manager().PlayCoinSounds(1, 1);
  Manager().PlayCardSounds(3, 2);
  // The button sits outside the manager, yet its click must come out of the manager's effects
  // source. It is given no volume here, so the 0.5 expected below comes from the code under test.
  auto& button = engine::GameObject::Create("Button").AddComponent<SoundPlay>();
  button.audioClip = MakeClip("click");
  ASSERT_TRUE(button.CallMethod("OnClick"));

  auto shots = Audio::recorder().Of(AudioEventKind::OneShot, "Sfx");
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].clip, "coin1");
  EXPECT_EQ(shots[1].clip, "card3");
  EXPECT_FLOAT_EQ(shots[1].volume, 2);
  EXPECT_EQ(shots[2].clip, "click");
  EXPECT_FLOAT_EQ(shots[2].volume, 0.5f);

  Manager().ToggleSFX();
  EXPECT_EQ(LocalSaveData::LocalData().SfxVolume(), 0.f);
  Manager().PlayCoinSounds(0, 1);
  // With effects off the shot is still recorded, only not audible. That makes it the fourth
  // one-shot in the count below.
  EXPECT_FALSE(Audio::recorder().Last(AudioEventKind::OneShot, "Sfx")->audible());

  engine::LogCapture log;
  // Card 4 is one past the end and coin -1 one before the start. Each logs a warning and plays
  // nothing, so the count stays at four.
  Manager().PlayCardSounds(4, 1);
  Manager().PlayCoinSounds(-1, 1);
  EXPECT_EQ(Audio::recorder().Of(AudioEventKind::OneShot, "Sfx").size(), 4u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
}

}  // namespace
}  // namespace foundationservicestest
