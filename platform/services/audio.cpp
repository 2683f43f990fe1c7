/*
 * Tracks what each audio source is playing and turns changes into AudioEvents. A source updates
 * its own state, builds an event with MakeEvent and passes it to Audio::Submit, which gives it to
 * the world's recorder and then to the attached output, if there is one. Update moves the position
 * forward each frame and detects the end of a clip. The recorder, output, listener volume and id
 * counter are kept per world.
 */
#include "platform/services/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace services {

namespace {
struct AudioState {
  AudioRecorder recorder;
  std::shared_ptr<AudioOutput> output;
  std::uint64_t nextSourceId = 0;
  float listenerVolume = 1;
};
AudioState& State() { return engine::WorldStatic<AudioState>::Get(); }
}  // namespace

AudioClipRef MakeClip(std::string name, float length) {
  return std::make_shared<const AudioClip>(AudioClip{std::move(name), length, {}, 0});
}

AudioClipRef MakeSampledClip(std::string name, std::vector<float> samples, int sampleRate) {
  // 22050 samples at 44100 per second last 0.5 seconds. A rate of zero or less gives length 0,
  // which playback treats as a clip without an end.
  const float length = sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.f;
  return std::make_shared<const AudioClip>(AudioClip{std::move(name), length, std::move(samples), sampleRate});
}

std::vector<AudioEvent> AudioRecorder::Of(AudioEventKind kind, const std::string& source) const {
  std::vector<AudioEvent> out;
  for (const auto& e : m_events)
    if (e.kind == kind && (source.empty() || e.source == source)) out.push_back(e);
  return out;
}

// Searches from the newest event back. The pointer refers to the recorder's own list, so a later
// Submit or Clear can invalidate it.
const AudioEvent* AudioRecorder::Last(AudioEventKind kind, const std::string& source) const {
  for (auto it = m_events.rbegin(); it != m_events.rend(); ++it)
    if (it->kind == kind && (source.empty() || it->source == source)) return &*it;
  return nullptr;
}

AudioRecorder& Audio::recorder() { return State().recorder; }
void Audio::SetOutput(std::shared_ptr<AudioOutput> output) { State().output = std::move(output); }
void Audio::Submit(const AudioEvent& event) {
  auto& state = State();
  state.recorder.Submit(event);
  if (state.output) state.output->Submit(event);
}

float AudioListener::volume() { return State().listenerVolume; }

void AudioListener::SetVolume(float volume) {
  // clamp lets NaN through, and NaN never equals the stored volume, so the test for no change
  // would not work.
  if (std::isnan(volume)) volume = 0;
  volume = std::clamp(volume, 0.f, 1.f);
  auto& state = State();
  if (volume == state.listenerVolume) return;
  state.listenerVolume = volume;
  AudioEvent e;
  e.kind = AudioEventKind::ListenerVolume;
  e.volume = volume;
  Audio::Submit(e);
}

void AudioClips::Register(std::string path, std::function<AudioClipRef()> make) {
  // An empty maker leaves the clip null, which Load reports as not being an audio clip.
  engine::Resources::Register(std::move(path), [make = std::move(make)](engine::GameObject& root) {
    root.AddComponent<AudioClipResource>().clip = make ? make() : nullptr;
  });
}

AudioClipRef AudioClips::Load(std::string_view path) {
  // Exists first: a missing clip is an ordinary answer here, not a failed template load.
  if (!engine::Resources::Exists(path)) {
    engine::Log::Warning("Audio: no clip at \"" + std::string(path) + "\"");
    return nullptr;
  }
  auto* resource = engine::Resources::Load<AudioClipResource>(path);
  if (!resource || !resource->clip) {
    engine::Log::Warning("Audio: \"" + std::string(path) + "\" is not an audio clip");
    return nullptr;
  }
  return resource->clip;
}

// A copy made by instantiation is a new voice: it does not inherit the original's playback.
AudioSource::AudioSource(const AudioSource& other)
    : engine::Component(other), clip(other.clip), loop(other.loop), m_volume(other.m_volume) {}

// Ids are given on first use and start at 1, so 0 means none yet. A copied source starts at 0 and
// gets its own.
std::uint64_t AudioSource::Id() {
  if (m_id == 0) m_id = ++State().nextSourceId;
  return m_id;
}

// Being const, it cannot assign an id, so callers run Id() first or rely on an earlier Play having
// done so.
AudioEvent AudioSource::MakeEvent(AudioEventKind kind, const AudioClipRef& eventClip, float volume) const {
  AudioEvent e;
  e.kind = kind;
  e.sourceId = m_id;
  e.source = name();
  e.clip = eventClip ? eventClip->name : std::string();
  e.volume = volume;
  e.loop = loop;
  e.position = m_time;
  e.clipData = eventClip;
  return e;
}

void AudioSource::SetVolume(float volume) {
  if (std::isnan(volume)) volume = 0;
  volume = std::clamp(volume, 0.f, 1.f);
  if (volume == m_volume) return;
  m_volume = volume;
  Id();
  if (m_playing) Audio::Submit(MakeEvent(AudioEventKind::Volume, clip, m_volume));
}

void AudioSource::Play() {
  Id();
  // Playing again starts over, unless a position was set since the last play: then it starts
  // there (kept within the clip it now has).
  m_time = m_startPending ? m_startAt : 0;
  m_startPending = false;
  // A position set for a longer clip may not fit: 5 seconds on a 3-second clip starts from 0.
  if (!clip || (clip->length > 0 && m_time >= clip->length)) m_time = 0;
  // Without a clip the Play event is still sent, with an empty clip name, but the source does not
  // count as playing.
  m_playing = static_cast<bool>(clip);
  Audio::Submit(MakeEvent(AudioEventKind::Play, clip, m_volume));
}

void AudioSource::SetTime(float seconds) {
  if (std::isnan(seconds) || seconds < 0) seconds = 0;
  if (clip && clip->length > 0) seconds = std::min(seconds, clip->length);
  m_time = m_startAt = seconds;
  m_startPending = true;
  if (m_playing) {
    Id();
    Audio::Submit(MakeEvent(AudioEventKind::Play, clip, m_volume));
  }
}

void AudioSource::Stop() {
  if (!m_playing) return;
  Id();
  // Sent before the reset below, so the event carries the position where the clip stopped.
  Audio::Submit(MakeEvent(AudioEventKind::Stop, clip, m_volume));
  m_playing = false;
  m_time = 0;
  m_startPending = false;
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
  Id();
  // A negative scale becomes silence, while one above 1 may lift the volume past 1. The source's
  // own playback is not touched.
  auto e = MakeEvent(AudioEventKind::OneShot, oneShot, m_volume * std::max(0.f, volumeScale));
  e.loop = false;
  e.position = 0;
  Audio::Submit(e);
}

void AudioSource::Update() {
  if (!m_playing || !clip) return;
  m_time += engine::Time::unscaledDeltaTime();
  if (clip->length <= 0 || m_time < clip->length) return;
  if (loop) {
    // Keeps the overshoot so the loop stays in time: 10.25 in a 10-second clip continues at 0.25.
    // No event is sent for the wrap.
    m_time = std::fmod(m_time, clip->length);
    return;
  }
  // A late frame can overshoot, so the Ended event reports exactly the clip's length.
  m_time = clip->length;
  Audio::Submit(MakeEvent(AudioEventKind::Ended, clip, m_volume));
  m_playing = false;
}

}  // namespace services
