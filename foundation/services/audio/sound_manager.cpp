#include "foundation/services/audio/sound_manager.h"

#include <cmath>
#include <string>

#include "foundation/local_save/local_save_data.h"
#include "foundation/services/service_popups.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace {
// A volume is saved as 0 or 1. Anything else, above all the -1 of a volume never written on a
// fresh device (before the first launch's defaults), would leave a source at an invalid volume:
// it counts as on.
float SavedVolume(float saved) { return saved >= 0.f && saved <= 1.f ? saved : 1.f; }

services::AudioSource& EnsureSource(engine::Handle<services::AudioSource>& source, engine::GameObject& owner,
                                    const char* name) {
  if (!source) source = &engine::GameObject::Create(name, &owner).AddComponent<services::AudioSource>();
  return *source;
}
}  // namespace

void SoundManager::Awake() {
  // The template supplies both sources; a manager made without one still gets working ones.
  auto& music = EnsureSource(musicSource, gameObject(), "Music");
  auto& sfx = EnsureSource(sfxSource, gameObject(), "Sfx");
  auto& local = LocalSaveData::LocalData();
  music.SetVolume(SavedVolume(local.MusicVolume()));
  sfx.SetVolume(SavedVolume(local.SfxVolume()));
  if (music.volume() == 0.f) isMusicActive = false;
  if (sfx.volume() == 0.f) isSFXActive = false;
}

void SoundManager::OnEnable() {
  engine::SceneManager::sceneLoaded().Add([this](engine::Scene& scene) { OnSceneLoaded(scene); }, this);
}

void SoundManager::OnDisable() { engine::SceneManager::sceneLoaded().RemoveAll(this); }

void SoundManager::OnSceneLoaded(engine::Scene& scene) {
  auto* music = musicSource.Get();
  if (!music) return;
  const std::string& name = scene.name();
  if (name == kGameplayScene || name == kGameplayTutorialScene) {
    // The tutorial starts the battle track itself once its battle scene is up. The looping
    // setting stays as the previous track left it.
    if (!ServicePopups::HasInitTutorial()) {
      music->clip = matchmakingMusic;
      music->Play();
    }
  } else if (music->clip != musicMenu || !music->isPlaying()) {
    PlayMenuMusic();
  }
  isEventBattle = name == kEventBattleScene;
}

void SoundManager::PlayTrack(const services::AudioClipRef& clip, bool loop) {
  auto* music = musicSource.Get();
  if (!music) return;
  music->loop = loop;
  music->clip = clip;
  music->Play();
}

void SoundManager::PlayMenuMusic() { PlayTrack(musicMenu, true); }

void SoundManager::PlayMusic() {
  if (auto* music = musicSource.Get()) music->Stop();
  PlayTrack(isEventBattle ? musicEventBattle : musicBattle, isEventBattle);
}

void SoundManager::PlayOvertime() {
  if (isEventBattle) return;
  PlayTrack(overtimeMusic, false);
}

void SoundManager::PlayBattleOpening() { PlayTrack(battleOpening, false); }
void SoundManager::PlayVictoryMusic() { PlayTrack(soundVictory, false); }
void SoundManager::PlayDefeatMusic() { PlayTrack(soundDefeat, false); }

void SoundManager::PlaySound(const services::AudioClipRef& clip, float volume) {
  if (auto* sfx = sfxSource.Get()) sfx->PlayOneShot(clip, volume);
}

void SoundManager::PlayCoinSounds(int i, float volume) {
  if (i < 0 || i >= static_cast<int>(coinSounds.size())) {
    engine::Log::Warning("SoundManager: no coin sound at index " + std::to_string(i));
    return;
  }
  PlaySound(coinSounds[i], volume);
}

void SoundManager::PlayCardSounds(int i, float volume) {
  if (i < 0 || i >= static_cast<int>(cardSounds.size())) {
    engine::Log::Warning("SoundManager: no card sound at index " + std::to_string(i));
    return;
  }
  PlaySound(cardSounds[i], volume);
}

// The track and its position are left alone: a switched-off track goes on playing silently.
void SoundManager::ToggleMusic() {
  auto* music = musicSource.Get();
  if (!music) return;
  const bool wasOn = isMusicActive;
  isMusicActive = !wasOn;
  music->SetVolume(wasOn ? 0.f : 1.f);
  LocalSaveData::LocalData().SetMusicVolume(music->volume());
}

void SoundManager::ToggleSFX() {
  auto* sfx = sfxSource.Get();
  if (!sfx) return;
  const bool wasOn = isSFXActive;
  isSFXActive = !wasOn;
  sfx->SetVolume(wasOn ? 0.f : 1.f);
  LocalSaveData::LocalData().SetSfxVolume(sfx->volume());
}
