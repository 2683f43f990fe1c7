#include "match/prematch/emoji_handler.h"

void EmojiHandler::ShowEmojiBox() {}
void EmojiHandler::OnClickEmoji(int) {}
void EmojiHandler::ShowEmoji(engine::GameObject*, ui::Sprite*, int, bool) {}
void EmojiHandler::ShowEmojiToOpponent(int) {}
void EmojiHandler::RpcShowEmojiToOpponent(int) {}
void EmojiHandler::HideEmojiBox() {}
void EmojiHandler::HidePlayerEmoji() {}
void EmojiHandler::HideOpponentEmoji() {}
void EmojiHandler::Start() {}
void EmojiHandler::DeclareMethods(engine::MethodTable&) {}

namespace match {
const std::vector<std::string>& EmojiSpriteNames() {
  static const std::vector<std::string> kNone;
  return kNone;
}
}  // namespace match
