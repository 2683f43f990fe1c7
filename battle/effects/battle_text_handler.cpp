/*
 * Shows short animated texts at a hero's place, drawn from two pools whose free members are the
 * inactive ones. Start fills the damage pool to a fixed size, so it has to run before the first
 * text; the score label pool grows on demand. Each Show method for a hero takes a free member,
 * places it, sets its text and colour and starts an animation that ends by deactivating the
 * object, which frees it again. When no member can be had, nothing is shown.
 */
#include "battle/effects/battle_text_handler.h"

#include <cstdint>
#include <cstdlib>

#include "battle/definitions/enums.h"
#include "battle/effects/damage_text_feedback.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/localization.h"
#include "platform/ui/root.h"
#include "platform/ui/tweener.h"

namespace {

// Texts over a hero's own slot stay on the board: a block or a line of dialogue on an outer
// slot would otherwise run off its edge.
constexpr float kClampX = 2.f;

// Where a text about goHero shows: the world position of its parent (the hero's view).
engine::Vector3 AnchorOf(engine::GameObject& goHero) {
  auto* parent = goHero.transform().parent();
  return parent ? parent->position() : goHero.transform().position();
}

// The scale that makes an object under `parent` measure in interface pixels, whatever the scale
// of the objects between it and its interface root.
engine::Vector3 PixelScaleUnder(const engine::GameObject& parent) {
  auto* root = ui::Root::Find(parent);
  if (!root) return engine::Vector3::One();
  const engine::Vector3 pixel = root->transform().lossyScale();
  const engine::Vector3 here = parent.transform().lossyScale();
  // Dividing by the parent's scale cancels it: with a pixel of 0.01 and a parent at 0.02 the local
  // scale is 0.5, and 0.02 * 0.5 is 0.01 again. A parent flattened to 0 on an axis gets 1 there
  // instead of a division by zero.
  auto div = [](float a, float b) { return b == 0 ? 1.f : a / b; };
  return {div(pixel.x, here.x), div(pixel.y, here.y), div(pixel.z, here.z)};
}

}  // namespace

BattleTextHandler* BattleTextHandler::Find() { return engine::Object::FindObjectOfType<BattleTextHandler>(); }

void BattleTextHandler::Start() {
  auto* parent = damagePoolParent.Get();
  auto* original = damageTextTemplate.Get();
  if (!parent || !original) {
    engine::Log::Error("BattleTextHandler: no text template or pool parent; no floating texts will show");
    return;
  }
  const engine::Vector3 scale = PixelScaleUnder(*parent);
  for (int i = 0; i < damagePoolAmount; ++i) {
    auto& copy = engine::Object::Instantiate(*original, &parent->transform());
    copy.transform().localScale = scale;
    // Inactive means free to GetPooledDamageText, so a copy must enter the list switched off.
    copy.SetActive(false);
    auto* text = copy.GetComponent<DamageTextFeedback>();
    if (!text) {
      engine::Log::Error("BattleTextHandler: the text template has no DamageTextFeedback");
      engine::Object::Destroy(&copy);
      return;
    }
    damagePoolList.emplace_back(text);
  }
}

// Takes the first free text in list order and gives null when all are in use; the pool does not
// grow, so a ninth text at the default size of 8 is dropped.
DamageTextFeedback* BattleTextHandler::GetPooledDamageText(engine::Vector3 position) {
  for (std::size_t i = 0; i < damagePoolList.size(); ++i) {
    auto* text = damagePoolList[i].Get();
    if (!text || text->gameObject().activeSelf()) continue;
    text->gameObject().SetActive(true);
    text->ResetVisibility();
    text->transform().SetPosition(position);
    // Each text draws over the one listed before it.
    int order = 1;
    // Entries before a free one are in use or gone, so the depth builds on a text still showing:
    // after one at depth 3 this one gets 4. The first entry, or one whose neighbour is gone, gets
    // 1.
    if (i > 0)
      if (auto* before = damagePoolList[i - 1].Get(); before && before->Canvas()) order = before->Canvas()->depth + 1;
    if (auto* canvas = text->Canvas()) canvas->depth = order;
    return text;
  }
  return nullptr;
}

void BattleTextHandler::ShowDamage(engine::GameObject& goHero, int damageAmount, engine::Color color) {
  auto* text = GetPooledDamageText(AnchorOf(goHero));
  if (!text) return;
  // Wide enough for the smallest int, whose magnitude an int cannot hold.
  Show(*text, std::to_string(std::llabs(static_cast<long long>(damageAmount))), color);
}

void BattleTextHandler::ShowArmorReduction(engine::GameObject& goHero, int armorAmount, engine::Color color) {
  auto* text = GetPooledDamageText(AnchorOf(goHero));
  if (!text) return;
  Show(*text, "(" + std::to_string(armorAmount) + ")", color);
}

void BattleTextHandler::ShowBlock(engine::GameObject& goHero) {
  auto* text = GetPooledDamageText(AnchorOf(goHero));
  if (!text) return;
  // Clamped before Show, because the rise computes its target from the position the text has when
  // the animation starts.
  ClampX(*text);
  Show(*text, "(" + ui::Localization::Get("Block_Gameplay") + ")", TextColor(static_cast<int>(EffectType::BLOCK)));
}

void BattleTextHandler::ShowCustomText(const std::string& text, engine::GameObject& goHero) {
  auto* pooled = GetPooledDamageText(AnchorOf(goHero));
  if (!pooled) return;
  ClampX(*pooled);
  Show(*pooled, text, TextColor(static_cast<int>(EffectType::DIALOGUE)));
}

void BattleTextHandler::ShowScoreText(engine::GameObject& goHero, engine::Vector3 targetPos, int scoreAmount,
                                      engine::Color color) {
  auto* label = GetPooledUILabel();
  if (!label) return;
  label->transform().SetPosition(AnchorOf(goHero));
  // SetPosition works in world space and may leave an offset in depth; zeroing the local z puts
  // the label in its parent's plane.
  label->transform().localPosition.z = 0;
  label->SetText("+" + std::to_string(scoreAmount));
  label->SetColor(color);
  LabelAnimation(*label, targetPos);
}

ui::Label* BattleTextHandler::GetPooledUILabel() {
  for (auto& h : uiLabelPoolList) {
    auto* label = h.Get();
    if (!label || label->gameObject().activeSelf()) continue;
    label->gameObject().SetActive(true);
    label->SetAlpha(1.f);
    return label;
  }
  auto* parent = uiPoolParent.Get();
  auto* original = uiLabelTemplate.Get();
  if (!parent || !original) {
    engine::Log::Error("BattleTextHandler: no score label template or parent; the score is not shown");
    return nullptr;
  }
  // Reached when no pooled label is free; the new one joins the list, so the pool grows as far as
  // simultaneous scores demand.
  auto& copy = engine::Object::Instantiate(*original, &parent->transform());
  auto* label = copy.GetComponent<ui::Label>();
  if (!label) {
    engine::Log::Error("BattleTextHandler: the score label template has no label");
    engine::Object::Destroy(&copy);
    return nullptr;
  }
  uiLabelPoolList.emplace_back(label);
  return label;
}

engine::Color BattleTextHandler::TextColor(int effectType) const {
  if (effectType >= 0 && static_cast<std::size_t>(effectType) < textColors.size())
    return textColors[static_cast<std::size_t>(effectType)];
  engine::Log::Error("BattleTextHandler: no text colour for effect type " + std::to_string(effectType));
  return engine::Color::White();
}

void BattleTextHandler::ClampX(DamageTextFeedback& text) {
  auto& position = text.transform().localPosition;
  position.x = engine::Mathf::Clamp(position.x, -kClampX, kClampX);
}

void BattleTextHandler::Show(DamageTextFeedback& text, std::string line, engine::Color color) {
  if (auto* label = text.TextUI()) {
    label->SetText(std::move(line));
    label->SetColor(color);
  }
  // Runs even without a label, since the animation is what returns the text to the pool.
  TextAnimation(text);
}

void BattleTextHandler::TextAnimation(DamageTextFeedback& text) {
  tween::Options rise;
  rise.time = 0.5f;
  rise.easeType = "easeOutQuad";
  rise.isLocal = true;
  tween::Tween::MoveTo(text.gameObject(), text.transform().localPosition + engine::Vector3{0, 0.5f, 0}, rise);
  // Counted from the start of the rise: 0.5 s of movement, 0.5 s at rest, then the fade of
  // fadeoutTime, 0.5 s by default, so a text is out of the pool for about 1.5 s.
  text.BeginDeactivateSelf(1.f);
}

void BattleTextHandler::LabelAnimation(ui::Label& label, engine::Vector3 targetPos) {
  tween::Options move;
  move.time = 0.5f;
  move.easeType = "easeOutQuad";
  tween::Tween::MoveTo(label.gameObject(), targetPos, move);
  auto& fade = ui::TweenAlpha::Begin(label.gameObject(), 0.25f, 0.f);
  fade.from = 1.f;
  // The fade waits out the 0.5 s move and takes 0.25 s, so the label is free again after about
  // 0.75 s.
  fade.delay = 0.5f;
  // A handle is captured, not a reference, because the label may be destroyed before the fade
  // finishes; Get then yields null.
  engine::Handle<engine::GameObject> go = label.gameObject().handle();
  fade.SetOnFinished(ui::EventDelegate([go] {
    if (auto* o = go.Get()) o->SetActive(false);
  }));
}
