#pragma once
// The audio layer: clips, sources that play them, and the output that makes them heard.
//
// A source is a component: it holds a clip, a volume and a loop flag, plays and stops its clip
// and mixes one-shot clips over it. Every change a listener could hear is handed to the world's
// audio output as an AudioEvent. Headless, nothing more happens than the world's recorder
// keeping the events, which is what tests read; a real output (a mixer over the window layer)
// implements AudioOutput and is attached with Audio::SetOutput, and gets the same events.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"

namespace services {

// A clip is shared, never copied: sources and managers compare clips by identity.
struct AudioClip {
  std::string name;
  float length = 0;  // seconds; 0: unknown, a clip that never ends by itself
  // Mono samples from -1 to 1 at `sampleRate`; empty for a clip that only has a name, which an
  // output may still make heard its own way.
  std::vector<float> samples;
  int sampleRate = 0;
};
using AudioClipRef = std::shared_ptr<const AudioClip>;
AudioClipRef MakeClip(std::string name, float length = 0);
// A clip of sampled sound; its length is that of the samples.
AudioClipRef MakeSampledClip(std::string name, std::vector<float> samples, int sampleRate);

enum class AudioEventKind {
  Play,     // the source starts its clip at `position`
  Stop,     // the source stops its clip
  Ended,    // a clip that does not loop reached its end
  OneShot,  // a clip mixed once over whatever the source plays
  Volume,   // the source's volume changed; its clip goes on where it is
  // The listener's volume, which scales everything heard, changed; `volume` is the new one and
  // the event names no source.
  ListenerVolume,
};

struct AudioEvent {
  AudioEventKind kind = AudioEventKind::Play;
  std::uint64_t sourceId = 0;  // stable for the source's life, for an output that keeps voices
  std::string source;          // the source's object name
  std::string clip;            // empty when the source has none
  float volume = 0;            // the effective volume: the source's, times the one-shot's scale
  bool loop = false;
  float position = 0;          // seconds into the clip when the event happened
  AudioClipRef clipData;       // the clip itself, for an output that plays its samples

  bool audible() const { return volume > 0 && !clip.empty(); }
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void Submit(const AudioEvent& event) = 0;
};

// Keeps every event, in order.
class AudioRecorder final : public AudioOutput {
 public:
  void Submit(const AudioEvent& event) override { m_events.push_back(event); }
  const std::vector<AudioEvent>& events() const { return m_events; }
  std::vector<AudioEvent> Of(AudioEventKind kind, const std::string& source = "") const;
  // The last event of that kind (and source, when given); null when there is none.
  const AudioEvent* Last(AudioEventKind kind, const std::string& source = "") const;
  void Clear() { m_events.clear(); }

 private:
  std::vector<AudioEvent> m_events;
};

class Audio {
 public:
  // The current world's recorder, which sees every event whatever output is attached.
  static AudioRecorder& recorder();
  // An output that gets every event after the recorder; null detaches it.
  static void SetOutput(std::shared_ptr<AudioOutput> output);
  static void Submit(const AudioEvent& event);
};

// What hears every source: its volume scales all of them at once, on top of their own volumes,
// and is kept per world (1 until set). The events of the sources keep their own volumes; an
// output applies the listener's from its ListenerVolume event.
class AudioListener {
 public:
  static float volume();
  // Clamped to 0..1 like a source's.
  static void SetVolume(float volume);
};

// A clip kept as a resource: the template at its path carries this component on its root.
class AudioClipResource : public engine::Component {
 public:
  AudioClipRef clip;
};

class AudioClips {
 public:
  // Registers the clip that `make` returns under a resource path ("Audio/music_menu"); it is
  // made on the first Load.
  static void Register(std::string path, std::function<AudioClipRef()> make);
  // The clip at that path; null, with a logged warning, when nothing is there or what is there
  // is not a clip.
  static AudioClipRef Load(std::string_view path);
};

class AudioSource : public engine::Component {
 public:
  AudioClipRef clip;
  bool loop = false;

  float volume() const { return m_volume; }
  // Clamped to 0..1, as a mixer would.
  void SetVolume(float volume);

  void Play();
  void Stop();
  void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1);
  bool isPlaying() const { return m_playing; }
  // The playback position in seconds.
  float time() const { return m_time; }
  // Where the next Play starts (a Play without it starts over; Stop goes back to 0). While
  // playing it is also a jump there, told to the output as a Play at that position. Kept
  // within the clip's length when it has one.
  void SetTime(float seconds);

  // Clips advance in real (unscaled) time: pausing the game's clock does not stop the music.
  void Update() override;

  AudioSource() = default;
  AudioSource(const AudioSource& other);

 private:
  AudioEvent MakeEvent(AudioEventKind kind, const AudioClipRef& eventClip, float volume) const;
  std::uint64_t Id();

  float m_volume = 1;
  bool m_playing = false;
  float m_time = 0;
  float m_startAt = 0;
  bool m_startPending = false;
  std::uint64_t m_id = 0;
};

}  // namespace services
