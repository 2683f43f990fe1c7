#pragma once
// The kit's audio: a music channel and an effects channel, each with a volume and a mute that the
// preference store remembers across launches ("AudioBGSKey", "AudioSFXKey": 1 muted, 0 not).
// Every operation is static and works on the one manager:
//
//   AudioManager::PlayBGS("music_menu");         // the clip at "Audio/music_menu", looping
//   AudioManager::PlaySFXWithDelay(click, 0.2f);
//   AudioManager::ToggleMuteBGS();               // and remembered
//
// The two sources sit on objects of their own ("AudioBGS", "AudioSFX"), made at the first music
// or effect. A muted music channel keeps playing at volume 0, so unmuting brings the track back
// where it is; muting effects stops what they play. Volumes are not saved and take effect at the
// next effect, unmute or music start.

#include <string>
#include <string_view>

#include "foundation/singleton/singleton.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/services/audio.h"

namespace com::qor::standards {

class AudioManager : public Singleton<AudioManager> {
 public:
  static constexpr std::string_view PATH = "Audio/";
  static constexpr std::string_view BGS_GO_NAME = "AudioBGS";
  static constexpr std::string_view SFX_GO_NAME = "AudioSFX";
  static constexpr std::string_view BGS_MUTE_KEY = "AudioBGSKey";
  static constexpr std::string_view SFX_MUTE_KEY = "AudioSFXKey";

  engine::Handle<services::AudioSource> bgsSource;
  engine::Handle<services::AudioSource> sfxSource;
  float sfxVolume = 1;
  float bgsVolume = 0.5f;
  bool sfxMute = false;
  bool bgsMute = false;

  // Raised at every music mute and unmute, persisted or not. Kept per world.
  static engine::Event<>& OnBgMute();
  static engine::Event<>& OnBgUnmute();

  // ---- the whole sound, through the listener
  static void Mute();
  static void Unmute();
  // Both channels muted (the listener's volume aside).
  static bool IsMute();

  // ---- effects
  static void MuteSFX(bool persist = true);
  static void UnmuteSFX(bool persist = true);
  static void ToggleMuteSFX(bool persist = true);
  static bool IsMuteSFX();
  static float SFXVolume() { return GetSFXVolume(); }
  static float GetSFXVolume();
  static void SetSFXVolume(float volume);
  static void PlaySFX(const services::AudioClipRef& clip);
  // The source's own clip.
  static void PlaySFX(services::AudioSource& source);
  static void PlaySFX(services::AudioSource& source, const services::AudioClipRef& clip);
  static void PlaySFXWithDelay(services::AudioClipRef fxClip, float delay);
  static bool isSFXPlaying();

  // ---- music
  static void MuteBGS(bool persist = true);
  static void UnmuteBGS(bool persist = true);
  static void ToggleMuteBGS(bool persist = true);
  static bool IsMuteBGS();
  static float BGSVolume() { return GetBGSVolume(); }
  static float GetBGSVolume();
  static void SetBGSVolume(float volume);
  // By name: the clip at PATH + name, on a music object that does not survive scene changes. A
  // name with no clip there plays nothing.
  static void PlayBGS(std::string_view clipname, bool loop = true, bool forcestart = false);
  // By clip: on a music object that survives scene changes unless `persistent` is false.
  static void PlayBGS(const services::AudioClipRef& clip, bool loop = true, bool persistent = true);
  static void PlayBGS(const services::AudioClipRef& clip, bool loop, bool forcestart, bool persistent);
  // The full form. Without `forcestart`, the clip already on the music source goes on as it is.
  // `time` is the start position in seconds, as PauseBGS returned it.
  static void PlayBGS(const services::AudioClipRef& clip, bool loop, bool forcestart, bool persistent, float time);
  static void StopBGS();
  // Stops the music and returns where it was, in seconds (0 without a music source).
  static float PauseBGS();
  // The music clip's name; empty without a source or a clip.
  static std::string GetBGSName();

  void Awake() override;

 private:
  void SetSFXMuted(bool muted, bool persist);
  void SetBGSMuted(bool muted, bool persist);
  services::AudioSource& EffectsSource();
  engine::Routine PlayAfter(services::AudioClipRef clip, float delay);
};

}  // namespace com::qor::standards
