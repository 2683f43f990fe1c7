#include "battle/effects/battle_text_handler.h"

#include "battle/effects/damage_text_feedback.h"
#include "platform/engine/world.h"

BattleTextHandler* BattleTextHandler::Find() { return engine::Object::FindObjectOfType<BattleTextHandler>(); }
void BattleTextHandler::ShowDamage(engine::GameObject&, int, engine::Color) {}
void BattleTextHandler::ShowArmorReduction(engine::GameObject&, int, engine::Color) {}
void BattleTextHandler::ShowBlock(engine::GameObject&) {}
void BattleTextHandler::ShowCustomText(const std::string&, engine::GameObject&) {}
void BattleTextHandler::ShowScoreText(engine::GameObject&, engine::Vector3, int, engine::Color) {}
DamageTextFeedback* BattleTextHandler::GetPooledDamageText(engine::Vector3) { return nullptr; }
ui::Label* BattleTextHandler::GetPooledUILabel() { return nullptr; }
void BattleTextHandler::Start() {}
void BattleTextHandler::TextAnimation(DamageTextFeedback&) {}
void BattleTextHandler::LabelAnimation(ui::Label&, engine::Vector3) {}
