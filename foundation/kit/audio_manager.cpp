#include "foundation/kit/audio_manager.h"

#include "platform/engine/world.h"

namespace com::qor::standards {

namespace {
struct BgMuteTag;
struct BgUnmuteTag;

void WriteKey(std::string_view key, bool muted) { engine::PlayerPrefs::SetInt(key, muted ? 1 : 0); }
}  // namespace

engine::Event<>& AudioManager::OnBgMute() { return engine::WorldStatic<engine::Event<>, BgMuteTag>::Get(); }
engine::Event<>& AudioManager::OnBgUnmute() { return engine::WorldStatic<engine::Event<>, BgUnmuteTag>::Get(); }

// Its own creation hook, so the base's subscription to scene loads does not run: like the game's
// SoundManager, the kit's manager is hunted for duplicates only at its first enable.
void AudioManager::Awake() {
  // On this manager itself: Instance() is still making it. Muting writes the key again.
  if (engine::PlayerPrefs::GetInt(BGS_MUTE_KEY, 0) != 0) SetBGSMuted(true, true);
  if (engine::PlayerPrefs::GetInt(SFX_MUTE_KEY, 0) != 0) SetSFXMuted(true, true);
}

void AudioManager::Mute() { services::AudioListener::SetVolume(0); }
void AudioManager::Unmute() { services::AudioListener::SetVolume(1); }

bool AudioManager::IsMute() {
  AudioManager* m = Instance();
  return m && m->sfxMute && m->bgsMute;
}

// ---- effects

void AudioManager::MuteSFX(bool persist) {
  if (AudioManager* m = Instance()) m->SetSFXMuted(true, persist);
}

void AudioManager::UnmuteSFX(bool persist) {
  if (AudioManager* m = Instance()) m->SetSFXMuted(false, persist);
}

void AudioManager::SetSFXMuted(bool muted, bool persist) {
  if (services::AudioSource* source = sfxSource.Get()) {
    // Stopped as well as silenced: an effect cut off by the mute is not resumed by the unmute.
    if (muted) source->Stop();
    source->SetVolume(muted ? 0.f : sfxVolume);
  }
  sfxMute = muted;
  if (persist) WriteKey(SFX_MUTE_KEY, muted);
}

void AudioManager::ToggleMuteSFX(bool persist) {
  if (IsMuteSFX())
    UnmuteSFX(persist);
  else
    MuteSFX(persist);
}

bool AudioManager::IsMuteSFX() {
  AudioManager* m = Instance();
  return m && m->sfxMute;
}

float AudioManager::GetSFXVolume() {
  AudioManager* m = Instance();
  return m ? m->sfxVolume : 0.f;
}

void AudioManager::SetSFXVolume(float volume) {
  if (AudioManager* m = Instance()) m->sfxVolume = volume;
}

services::AudioSource& AudioManager::EffectsSource() {
  if (services::AudioSource* source = sfxSource.Get()) return *source;
  auto& go = engine::GameObject::Create(std::string(SFX_GO_NAME));
  engine::Object::DontDestroyOnLoad(go);
  auto& source = go.AddComponent<services::AudioSource>();
  sfxSource = &source;
  return source;
}

void AudioManager::PlaySFX(const services::AudioClipRef& clip) {
  AudioManager* m = Instance();
  if (!m) return;
  PlaySFX(m->EffectsSource(), clip);
}

void AudioManager::PlaySFX(services::AudioSource& source) { PlaySFX(source, source.clip); }

void AudioManager::PlaySFX(services::AudioSource& source, const services::AudioClipRef& clip) {
  AudioManager* m = Instance();
  if (!m || m->sfxMute) return;
  source.SetVolume(m->sfxVolume);
  // The one-shot's scale is the volume again, as the kit always played its effects: what is heard
  // is the volume squared.
  source.PlayOneShot(clip, m->sfxVolume);
}

void AudioManager::PlaySFXWithDelay(services::AudioClipRef fxClip, float delay) {
  AudioManager* m = Instance();
  if (!m) return;
  m->StartCoroutine(m->PlayAfter(std::move(fxClip), delay));
}

engine::Routine AudioManager::PlayAfter(services::AudioClipRef clip, float delay) {
  co_await engine::WaitForSeconds(delay);
  if (clip) PlaySFX(clip);
}

bool AudioManager::isSFXPlaying() {
  AudioManager* m = Instance();
  services::AudioSource* source = m ? m->sfxSource.Get() : nullptr;
  return source && source->isPlaying();
}

// ---- music

void AudioManager::MuteBGS(bool persist) {
  if (AudioManager* m = Instance()) m->SetBGSMuted(true, persist);
}

void AudioManager::UnmuteBGS(bool persist) {
  if (AudioManager* m = Instance()) m->SetBGSMuted(false, persist);
}

void AudioManager::SetBGSMuted(bool muted, bool persist) {
  bgsMute = muted;
  // The music goes on at volume 0, so unmuting brings it back where it is.
  if (services::AudioSource* source = bgsSource.Get()) source->SetVolume(muted ? 0.f : bgsVolume);
  (muted ? OnBgMute() : OnBgUnmute()).Raise();
  if (persist) WriteKey(BGS_MUTE_KEY, muted);
}

void AudioManager::ToggleMuteBGS(bool persist) {
  if (IsMuteBGS())
    UnmuteBGS(persist);
  else
    MuteBGS(persist);
}

bool AudioManager::IsMuteBGS() {
  AudioManager* m = Instance();
  return m && m->bgsMute;
}

float AudioManager::GetBGSVolume() {
  AudioManager* m = Instance();
  return m ? m->bgsVolume : 0.f;
}

void AudioManager::SetBGSVolume(float volume) {
  if (AudioManager* m = Instance()) m->bgsVolume = volume;
}

void AudioManager::PlayBGS(std::string_view clipname, bool loop, bool forcestart) {
  PlayBGS(services::AudioClips::Load(std::string(PATH) + std::string(clipname)), loop, forcestart, false, 0);
}

void AudioManager::PlayBGS(const services::AudioClipRef& clip, bool loop, bool persistent) {
  PlayBGS(clip, loop, false, persistent, 0);
}

void AudioManager::PlayBGS(const services::AudioClipRef& clip, bool loop, bool forcestart, bool persistent) {
  PlayBGS(clip, loop, forcestart, persistent, 0);
}

void AudioManager::PlayBGS(const services::AudioClipRef& clip, bool loop, bool forcestart, bool persistent,
                           float time) {
  AudioManager* m = Instance();
  if (!m) return;
  services::AudioSource* source = m->bgsSource.Get();
  if (!source) {
    auto& go = engine::GameObject::Create(std::string(BGS_GO_NAME));
    if (persistent) engine::Object::DontDestroyOnLoad(go);
    source = &go.AddComponent<services::AudioSource>();
    m->bgsSource = source;
  }
  // The same track goes on where it is: a scene that starts the music already playing does not
  // restart it. No clip (a bad name) in place of a track stops the track: nothing plays.
  if (!forcestart && source->clip == clip) return;
  source->SetVolume(m->bgsMute ? 0.f : m->bgsVolume);
  source->clip = clip;
  source->loop = loop;
  if (time != 0) source->SetTime(time);
  source->Play();
}

void AudioManager::StopBGS() {
  AudioManager* m = Instance();
  if (services::AudioSource* source = m ? m->bgsSource.Get() : nullptr) source->Stop();
}

float AudioManager::PauseBGS() {
  AudioManager* m = Instance();
  services::AudioSource* source = m ? m->bgsSource.Get() : nullptr;
  if (!source) return 0;
  const float position = source->time();
  source->Stop();
  return position;
}

std::string AudioManager::GetBGSName() {
  AudioManager* m = Instance();
  services::AudioSource* source = m ? m->bgsSource.Get() : nullptr;
  return source && source->clip ? source->clip->name : std::string();
}

}  // namespace com::qor::standards
