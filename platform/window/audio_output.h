#pragma once
// The audio layer's output through SDL. A clip with samples is played as they are, music
// looping; a clip with a name only is heard, as a sound effect, as a short tone whose pitch comes
// from the name (different sounds stay tellable apart), and kept silent as music. Every voice is still kept track of exactly as
// a real mixer would: what plays on which source, looping or not, at which volume. Without an
// audio device the game is silent and nothing else changes.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/audio.h"

namespace window {

// The voices and their samples, apart from any device so tests can hear what would play.
class ToneMixer {
 public:
  struct Voice {
    std::uint64_t sourceId = 0;
    std::string source;
    std::string clip;
    float volume = 0;
    bool loop = false;
    bool oneShot = false;
    double played = 0;  // seconds produced
    services::AudioClipRef sampled;  // null: a tone
  };

  static constexpr double kToneSeconds = 0.12;
  // A source's voices past this many one-shots drop their oldest, so a mixer that is never
  // pulled (no device) stays small.
  static constexpr std::size_t kMaxOneShots = 32;

  explicit ToneMixer(int sampleRate = 48000) : m_rate(sampleRate) {}

  // Thread-safe, like Mix: the device pulls samples on its own thread.
  void Submit(const services::AudioEvent& event);
  // Adds `frames` mono samples to `out` (which the caller has cleared) and advances the voices.
  void Mix(float* out, int frames);
  std::vector<Voice> voices() const;
  // What every voice is scaled by, from the last ListenerVolume event (1 before any).
  float listenerVolume() const;

  // The tone's pitch for a clip name, in hertz (330 to 990).
  static float ToneFrequency(std::string_view clip);

 private:
  mutable std::mutex m_mutex;
  std::vector<Voice> m_voices;
  float m_listenerVolume = 1;
  int m_rate;
};

class SdlAudioOutput final : public services::AudioOutput {
 public:
  // Opens the default output device; when there is none the output stays silent (logged once).
  SdlAudioOutput();
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  void Submit(const services::AudioEvent& event) override { m_mixer.Submit(event); }
  bool hasDevice() const { return m_device != 0; }
  const ToneMixer& mixer() const { return m_mixer; }

 private:
  static void Pull(void* self, std::uint8_t* stream, int bytes);
  ToneMixer m_mixer;
  std::uint32_t m_device = 0;
  bool m_audioStarted = false;
};

}  // namespace window
