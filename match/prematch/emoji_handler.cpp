/*
 * Opens and closes the emoji box and shows a tapped emoji on both devices. A tap closes the box,
 * pops the emoji up on the player's side and sends its index to the other client, which shows it
 * on the opponent's side through the same ShowEmoji. Hiding relies on delayed calls by method
 * name, so each path cancels the pending call before it starts a new one.
 */
#include "match/prematch/emoji_handler.h"

#include "battle/net/peer_message.h"
#include "foundation/services/audio/sound_manager.h"
#include "platform/engine/engine.h"
#include "platform/ui/tools.h"
#include "platform/ui/tweener.h"

namespace {

constexpr float kPop = 0.1f;
constexpr float kShrink = 0.2f;

}  // namespace

void EmojiHandler::DeclareMethods(engine::MethodTable& m) {
  m.Add("ShowEmojiBox", &EmojiHandler::ShowEmojiBox);
  m.Add("OnClickEmoji", &EmojiHandler::OnClickEmoji);
  m.Add("RpcShowEmojiToOpponent", &EmojiHandler::RpcShowEmojiToOpponent);
  m.Add("HideEmojiBox", &EmojiHandler::HideEmojiBox);
  m.Add("HidePlayerEmoji", &EmojiHandler::HidePlayerEmoji);
  m.Add("HideOpponentEmoji", &EmojiHandler::HideOpponentEmoji);
}

void EmojiHandler::Start() {
  // Each button carries its list position as the argument, so the third button calls
  // OnClickEmoji(2). An empty handle is skipped without shifting the others.
  for (std::size_t i = 0; i < btnEmojis.size(); ++i)
    if (auto* button = btnEmojis[i].Get())
      ui::EventDelegate::Add(button->onClick,
                             ui::EventDelegate(this, "OnClickEmoji", {engine::Value(static_cast<int>(i))}));
}

void EmojiHandler::ShowEmojiBox() {
  engine::GameObject* box = emojiBox.Get();
  if (!box) return;
  if (!box->activeSelf()) ui::Tools::SetActive(*box, true);
  if (isOpen) {
    // Without this, a box opened at 0 s, closed at 1 s and reopened at 2 s would be hidden by the
    // first timer at 3 s instead of at 5 s.
    CancelInvoke("HideEmojiBox");
    ui::TweenAlpha::Begin(*box, kFade, 0.f);
  } else {
    ui::TweenAlpha::Begin(*box, kFade, 1.f);
    Invoke("HideEmojiBox", kAutoHide);
  }
  isOpen = !isOpen;
}

void EmojiHandler::HideEmojiBox() {
  if (auto* box = emojiBox.Get()) ui::TweenAlpha::Begin(*box, kFade, 0.f);
  isOpen = false;
}

void EmojiHandler::OnClickEmoji(int i) {
  // The box closes before the index is checked, so an unknown emoji still dismisses it.
  CancelInvoke("HideEmojiBox");
  if (auto* box = emojiBox.Get()) ui::TweenAlpha::Begin(*box, kFade, 0.f);
  isOpen = false;
  if (!Known(i)) {
    engine::Log::Error("EmojiHandler: no emoji " + std::to_string(i));
    return;
  }
  ShowEmoji(playerEmoji.Get(), spritePlayerEmoji.Get(), i, true);
  ShowEmojiToOpponent(i);
}

void EmojiHandler::ShowEmojiToOpponent(int i) {
  // Outside a room (a computer battle) nobody would hear it.
  battle::SendInRoom(*this, "RpcShowEmojiToOpponent", realtime::RpcTarget::Others, i);
}

void EmojiHandler::RpcShowEmojiToOpponent(int i) {
  // The other client may hold another list (another version): an index outside ours shows nothing.
  const battle::PeerMessage guard("EmojiHandler", "RpcShowEmojiToOpponent");
  // With eight names the accepted range is 0 to 7; with an empty list the upper bound is -1 and
  // nothing passes.
  if (!guard.InRange(i, 0, static_cast<int>(emojiSpriteNames.size()) - 1, "emoji")) return;
  ShowEmoji(opponentEmoji.Get(), spriteOpponentEmoji.Get(), i, false);
}

void EmojiHandler::ShowEmoji(engine::GameObject* side, ui::Sprite* sprite, int i, bool isPlayer) {
  if (!side || !sprite || !Known(i)) return;
  // A second emoji 1.5 s after the first would otherwise shrink after 0.5 s. Each side has its own
  // hide method, so one side's emoji does not cut short the other's.
  CancelInvoke(isPlayer ? "HidePlayerEmoji" : "HideOpponentEmoji");
  // Starts from zero before the object is activated, so the pop grows from nothing even if the
  // last emoji is still at full size.
  side->transform().localScale = engine::Vector3::Zero();
  sprite->SetSpriteName(emojiSpriteNames[static_cast<std::size_t>(i)]);
  ui::Tools::SetActive(*side, true);
  auto& pop = ui::TweenScale::Begin(*side, kPop, engine::Vector3::One());
  pop.method = ui::Tweener::Method::EaseInOut;
  if (auto* sound = SoundManager::Instance()) sound->PlaySound(emojiSound, 2.f);
  currentSprite = sprite;
  Invoke(isPlayer ? "HidePlayerEmoji" : "HideOpponentEmoji", kShowSeconds);
}

// Only shrinks the object and leaves it active; ShowEmoji sets the scale again for the next one.
void EmojiHandler::HidePlayerEmoji() {
  if (auto* side = playerEmoji.Get()) ui::TweenScale::Begin(*side, kShrink, engine::Vector3::Zero());
}

void EmojiHandler::HideOpponentEmoji() {
  if (auto* side = opponentEmoji.Get()) ui::TweenScale::Begin(*side, kShrink, engine::Vector3::Zero());
}

bool EmojiHandler::Known(int i) const { return i >= 0 && static_cast<std::size_t>(i) < emojiSpriteNames.size(); }

namespace match {
const std::vector<std::string>& EmojiSpriteNames() {
  // Both clients must hold this list in this order: an emoji travels as its index.
  static const std::vector<std::string> kEmojis = {"emoji_happy", "emoji_laugh", "emoji_cool",  "emoji_surprised",
                                                    "emoji_sad",   "emoji_angry", "emoji_thumbs", "emoji_gg"};
  return kEmojis;
}
}  // namespace match
