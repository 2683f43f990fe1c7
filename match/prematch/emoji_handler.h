#pragma once
// The emoji box of a battle: a tapped emoji pops up beside the player's side and, through
// "RpcShowEmojiToOpponent", beside the opponent's side on the other device. Both clients hold the
// same list in the same order; an index outside it shows nothing.

#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/realtime/network_behaviour.h"
#include "platform/services/audio.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"

class EmojiHandler : public realtime::NetworkBehaviour {
 public:
  static constexpr float kFade = 0.3f;
  static constexpr float kAutoHide = 3.f;
  static constexpr float kShowSeconds = 2.f;

  engine::Handle<engine::GameObject> emojiBox;
  std::vector<engine::Handle<ui::Button>> btnEmojis;
  engine::Handle<engine::GameObject> playerEmoji;
  engine::Handle<ui::Sprite> spritePlayerEmoji;
  engine::Handle<engine::GameObject> opponentEmoji;
  engine::Handle<ui::Sprite> spriteOpponentEmoji;
  std::vector<std::string> emojiSpriteNames;
  services::AudioClipRef emojiSound;
  engine::Handle<ui::Sprite> currentSprite;
  bool isOpen = false;

  void ShowEmojiBox();
  void OnClickEmoji(int i);
  void ShowEmoji(engine::GameObject* side, ui::Sprite* sprite, int i, bool isPlayer);
  void ShowEmojiToOpponent(int i);
  void RpcShowEmojiToOpponent(int i);
  void HideEmojiBox();
  void HidePlayerEmoji();
  void HideOpponentEmoji();

  void Start() override;

  static void DeclareMethods(engine::MethodTable& m);

 private:
  bool Known(int i) const;
};

namespace match {
// The emoji set of a battle, in order: the sprite name of each index.
const std::vector<std::string>& EmojiSpriteNames();
}  // namespace match
