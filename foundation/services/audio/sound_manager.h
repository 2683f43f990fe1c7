#pragma once
// The one long-lived player of the game's music and sound effects. Its object template
// ("SoundManager") supplies the two sources and every clip; music follows the loaded scene and
// the match phase, effects are one-shots mixed on the effects source, and each channel is
// switched by volume alone (0 off, 1 on), kept in the local save.

#include <string_view>
#include <vector>

#include "foundation/singleton/singleton.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/scene.h"
#include "platform/services/audio.h"

class SoundManager : public com::qor::standards::Singleton<SoundManager> {
 public:
  static constexpr std::string_view kGameplayScene = "Gameplay";
  static constexpr std::string_view kGameplayTutorialScene = "GameplayTutorial";
  // The special event's battle scene.
  static constexpr std::string_view kEventBattleScene = "GameplayHalloween";

  engine::Handle<services::AudioSource> musicSource;
  engine::Handle<services::AudioSource> sfxSource;
  services::AudioClipRef musicMenu;
  services::AudioClipRef musicBattle;
  services::AudioClipRef musicEventBattle;
  services::AudioClipRef matchmakingMusic;
  services::AudioClipRef battleOpening;
  services::AudioClipRef overtimeMusic;
  services::AudioClipRef soundVictory;
  services::AudioClipRef soundDefeat;
  std::vector<services::AudioClipRef> coinSounds;
  std::vector<services::AudioClipRef> cardSounds;

  bool IsMusicActive() const { return isMusicActive; }
  bool IsSFXActive() const { return isSFXActive; }
  bool IsEventBattle() const { return isEventBattle; }

  void PlayMenuMusic();
  void PlayMusic();
  void PlayOvertime();
  void PlayBattleOpening();
  void PlayVictoryMusic();
  void PlayDefeatMusic();
  void PlaySound(const services::AudioClipRef& clip, float volume);
  void PlayCoinSounds(int i, float volume);
  void PlayCardSounds(int i, float volume);
  void ToggleMusic();
  void ToggleSFX();

  // Its own creation step: the manager is not hunted for duplicates after scene loads.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnSceneLoaded(engine::Scene& scene);
  // Replaces what plays on the music source.
  void PlayTrack(const services::AudioClipRef& clip, bool loop);

  bool isMusicActive = true;
  bool isSFXActive = true;
  bool isEventBattle = false;
};
