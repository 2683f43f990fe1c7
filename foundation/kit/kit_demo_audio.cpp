// The audio kit in "KitDemo": a music toggle and a sound toggle bound to the kit's mutes (each
// clicking when it turns on), a button that clicks, and the menu tune started as the kit's music.
// The clips are the game's own synthesised sounds, registered under the kit's "Audio/" folder.

#include <string>

#include "foundation/kit/audio_manager.h"
#include "foundation/kit/button_fx.h"
#include "foundation/kit/kit_demo_parts.h"
#include "foundation/kit/mute_toggle_bgs.h"
#include "foundation/kit/mute_toggle_fxs.h"
#include "foundation/kit/play_bg_audio.h"
#include "foundation/kit/toggle_fx.h"
#include "foundation/services/audio/sound_clips.h"
#include "platform/engine/world.h"
#include "platform/services/audio.h"
#include "platform/ui/collider.h"
#include "platform/ui/label.h"
#include "platform/ui/simple/button.h"
#include "platform/ui/simple/graphic.h"
#include "platform/ui/simple/toggle.h"
#include "platform/ui/tools.h"

namespace com::qor::standards {

namespace {

constexpr engine::Color kFaceColor{0.3f, 0.45f, 0.7f, 1.f};
constexpr engine::Color kMarkColor{0.95f, 0.7f, 0.2f, 1.f};
constexpr engine::Color kBoxColor{0.12f, 0.14f, 0.2f, 1.f};

// The kit's names for the game's clips, under AudioManager::PATH.
constexpr const char* kMusicClip = "music_menu";
constexpr const char* kClickClip = "sound_click";
constexpr const char* kToggleClip = "sound_confirm";

std::string ClipPath(const char* name) { return std::string(AudioManager::PATH) + name; }

// Registered by the first build of the scene; a later build finds them there.
void RegisterDemoClips() {
  if (engine::Resources::Exists(ClipPath(kMusicClip))) return;
  services::AudioClips::Register(ClipPath(kMusicClip), [] { return sound_clips::MenuMusic(); });
  services::AudioClips::Register(ClipPath(kClickClip), [] { return sound_clips::Click(); });
  services::AudioClips::Register(ClipPath(kToggleClip), [] { return sound_clips::Confirm(); });
}

void AddCaption(engine::GameObject& parent, const std::string& text, float x) {
  auto& label = ui::Tools::AddWidget<ui::Label>(parent, parent.name() + "Label", 160, 36);
  label.fontSize = 24;
  label.SetText(text);
  label.transform().localPosition = {x, 0, 0};
  label.depth = 3;
}

ui::simple::Image& AddFace(engine::GameObject& parent, std::string name, float x, float y) {
  auto& face = ui::Tools::AddWidget<ui::simple::Image>(parent, std::move(name), 220, 64);
  face.SetSprite("white");
  face.SetColor(kFaceColor);
  face.depth = 2;
  face.transform().localPosition = {x, y, 0};
  face.gameObject().AddComponent<ui::BoxCollider>();
  return face;
}

// A toggle whose check mark, a square at its left, shows while it is on.
ui::simple::Toggle& AddToggle(engine::GameObject& parent, std::string name, const std::string& caption, float x,
                              float y) {
  auto& face = AddFace(parent, std::move(name), x, y);
  // An empty box while off, so the toggle reads as one.
  auto& box = ui::Tools::AddWidget<ui::simple::Graphic>(face.gameObject(), face.name() + "Box", 40, 40);
  box.SetColor(kBoxColor);
  box.depth = 3;
  box.transform().localPosition = {-80, 0, 0};
  auto& mark = ui::Tools::AddWidget<ui::simple::Graphic>(face.gameObject(), face.name() + "Check", 30, 30);
  mark.SetColor(kMarkColor);
  mark.depth = 4;
  mark.transform().localPosition = {-80, 0, 0};
  AddCaption(face.gameObject(), caption, 20);
  auto& toggle = face.gameObject().AddComponent<ui::simple::Toggle>();
  toggle.graphic = &mark;
  return toggle;
}

// Added after the mute binding, so its handler runs after the unmute and the effects toggle
// clicks when it turns them back on.
void AddToggleSound(ui::simple::Toggle& toggle) {
  toggle.gameObject().AddComponent<ToggleFX>().clickFX = services::AudioClips::Load(ClipPath(kToggleClip));
}

}  // namespace

void PlaceAudioKit(engine::Scene&, engine::GameObject& place) {
  RegisterDemoClips();

  auto& music = AddToggle(place, "MusicToggle", "Music", -230, 60);
  music.gameObject().AddComponent<MuteToggleBGs>();
  AddToggleSound(music);
  auto& sound = AddToggle(place, "SoundToggle", "Sound", 0, 60);
  sound.gameObject().AddComponent<MuteToggleFXs>();
  AddToggleSound(sound);

  auto& button = AddFace(place, "ClickButton", 230, 60);
  AddCaption(button.gameObject(), "Click", 0);
  button.gameObject().AddComponent<ui::simple::Button>();
  auto& fx = button.gameObject().AddComponent<ButtonFX>();
  fx.clickFX = services::AudioClips::Load(ClipPath(kClickClip));

  auto& background = ui::Tools::AddChild(place, "KitMusic");
  background.AddComponent<PlayBGAudio>().bgClip = services::AudioClips::Load(ClipPath(kMusicClip));
}

}  // namespace com::qor::standards
