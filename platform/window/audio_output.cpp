/*
 * Keeps a list of sounding voices from audio events and turns it into samples. SdlAudioOutput
 * hands each event to its ToneMixer, where Submit adds, drops or rescales voices; SDL calls Pull
 * on its own thread, and Pull has Mix add the voices to a cleared buffer. One mutex guards the
 * voices and the listener volume, as both threads use them. Without a device nothing pulls, but
 * Submit still keeps the list.
 */
#include "platform/window/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/engine/log.h"

namespace window {

using services::AudioEventKind;

float ToneMixer::ToneFrequency(std::string_view clip) {
  // FNV-1a: stable across runs and builds, unlike std::hash.
  std::uint32_t h = 2166136261u;
  // The 32-bit wrap-around is part of the hash; unsigned char keeps bytes above 127 from being
  // sign-extended.
  for (unsigned char c : clip) h = (h ^ c) * 16777619u;
  return 330.f + static_cast<float>(h % 661u);
}

namespace {
services::AudioClipRef Sampled(const services::AudioEvent& e) {
  // Empty samples or a rate of zero count as no samples, so Duration never divides by zero and Mix
  // never takes size() - 1 of an empty list.
  return e.clipData && !e.clipData->samples.empty() && e.clipData->sampleRate > 0 ? e.clipData : nullptr;
}

// Seconds a voice sounds for: its samples' length, or the tone's.
double Duration(const ToneMixer::Voice& v) {
  return v.sampled ? static_cast<double>(v.sampled->samples.size()) / v.sampled->sampleRate : ToneMixer::kToneSeconds;
}
}  // namespace

void ToneMixer::Submit(const services::AudioEvent& e) {
  std::lock_guard lock(m_mutex);
  // A source has at most one main voice, since Play removes the earlier one before adding; its
  // one-shots are not matched, so Stop leaves them sounding.
  auto isMain = [&](const Voice& v) { return v.sourceId == e.sourceId && !v.oneShot; };
  switch (e.kind) {
    case AudioEventKind::Play: {
      std::erase_if(m_voices, isMain);
      if (e.clip.empty()) break;
      m_voices.push_back({e.sourceId, e.source, e.clip, e.volume, e.loop, false, e.position, Sampled(e)});
      break;
    }
    case AudioEventKind::Stop:
    case AudioEventKind::Ended: std::erase_if(m_voices, isMain); break;
    case AudioEventKind::OneShot: {
      if (e.clip.empty()) break;
      std::size_t count = 0;
      for (const auto& v : m_voices) count += v.sourceId == e.sourceId && v.oneShot ? 1 : 0;
      if (count >= kMaxOneShots) {
        // New voices go to the back, so the first match is the source's oldest one-shot. At least
        // 32 were counted, so there is one to erase.
        auto oldest = std::find_if(m_voices.begin(), m_voices.end(),
                                   [&](const Voice& v) { return v.sourceId == e.sourceId && v.oneShot; });
        m_voices.erase(oldest);
      }
      m_voices.push_back({e.sourceId, e.source, e.clip, e.volume, false, true, 0, Sampled(e)});
      break;
    }
    case AudioEventKind::Volume:
      for (auto& v : m_voices)
        if (isMain(v)) v.volume = e.volume;
      break;
    case AudioEventKind::ListenerVolume: m_listenerVolume = e.volume; break;
  }
}

void ToneMixer::Mix(float* out, int frames) {
  std::lock_guard lock(m_mutex);
  // The voices go on at a silent listener, so they are where they should be when it is heard.
  const float listener = m_listenerVolume;
  const double dt = 1.0 / m_rate;
  for (auto& v : m_voices) {
    if (v.sampled) {
      const auto& samples = v.sampled->samples;
      const double rate = v.sampled->sampleRate, duration = Duration(v);
      for (int i = 0; i < frames; ++i, v.played += dt) {
        if (v.played >= duration) {
          if (!v.loop) break;
          // Subtracting the length rather than setting zero keeps the fraction past the end, so a
          // loop does not drift.
          v.played -= duration;
        }
        // Takes the nearest earlier sample: 0.5 s into a 24000 Hz clip reads index 12000. The min
        // covers rounding at the very end.
        const auto at = std::min(samples.size() - 1, static_cast<std::size_t>(v.played * rate));
        out[i] += listener * v.volume * samples[at];
      }
      continue;
    }
    // Looping clips without samples are music: kept, silent.
    if (v.loop || v.played >= kToneSeconds) continue;
    const double w = 2 * std::numbers::pi * ToneFrequency(v.clip);
    for (int i = 0; i < frames && v.played < kToneSeconds; ++i, v.played += dt) {
      // By 0.12 s the tone has decayed to exp(-3.6), about 3 percent, so cutting it off there is
      // hardly heard.
      const double envelope = std::exp(-v.played * 30.0);
      out[i] += static_cast<float>(0.2 * listener * v.volume * envelope * std::sin(w * v.played));
    }
  }
  // A one-shot is over once its tone is; a played-out effect keeps its voice until the source
  // says it ended or stopped, as the source still counts it as playing.
  std::erase_if(m_voices, [](const Voice& v) { return v.oneShot && v.played >= Duration(v); });
}

std::vector<ToneMixer::Voice> ToneMixer::voices() const {
  std::lock_guard lock(m_mutex);
  return m_voices;
}

float ToneMixer::listenerVolume() const {
  std::lock_guard lock(m_mutex);
  return m_listenerVolume;
}

SdlAudioOutput::SdlAudioOutput() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::Log::Warning(std::string("Audio: no sound system (") + SDL_GetError() + "); the game is silent.");
    return;
  }
  m_audioStarted = true;
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &SdlAudioOutput::Pull;
  want.userdata = this;
  SDL_AudioSpec got{};
  // With 0 allowed changes SDL converts to the device's own format, so Pull gets mono floats at
  // 48000 Hz, the mixer's default rate.
  m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (m_device == 0) {
    engine::Log::Warning(std::string("Audio: no output device (") + SDL_GetError() + "); the game is silent.");
    return;
  }
  SDL_PauseAudioDevice(m_device, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
  // Closing ends the callbacks, which use this object's mixer, before the members go.
  if (m_device) SDL_CloseAudioDevice(m_device);
  if (m_audioStarted) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(0) == 0) SDL_Quit();  // see ~Window
  }
}

void SdlAudioOutput::Pull(void* self, std::uint8_t* stream, int bytes) {
  std::memset(stream, 0, static_cast<std::size_t>(bytes));
  auto* out = static_cast<SdlAudioOutput*>(self);
  out->m_mixer.Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

}  // namespace window
