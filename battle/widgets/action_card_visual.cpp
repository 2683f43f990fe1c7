/*
 * Draws a card's face and answers its information button. SetVisuals stores the card, fills in
 * pictures and cost, then runs the level, particle and anchoring steps; UpdateLevel can also run
 * alone when only the level changed. Particles and description read the stored card, so they
 * depend on an earlier SetVisuals. A missing sprite or label is skipped and the rest is still
 * drawn.
 */
#include "battle/widgets/action_card_visual.h"

#include <string>

#include "battle/definitions/card_model.h"
#include "battle/definitions/enum_to_sprite.h"
#include "battle/widgets/widget_layering.h"
#include "data/local_game_data.h"
#include "foundation/popups/modals.h"
#include "foundation/text/localization_manager.h"
#include "platform/engine/animation.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "startup/scene_loader.h"

using Game::Backend::LocalGameData;

namespace {

// The inset of a face on a card in the hand: the hand's card art leaves this margin around it.
constexpr float kGameplayLeft = 0.05f, kGameplayBottom = 0.074f, kGameplayRight = 0.95f, kGameplayTop = 0.925f;

}  // namespace

engine::GameObject* ActionCardVisual::InfoIcon() const {
  auto* b = btnInfo.Get();
  return b ? &b->gameObject() : nullptr;
}

CardModel* ActionCardVisual::Card() const { return m_card.Get(); }

// The widget is looked up on first use and kept; while none is found, each call searches again.
ui::Widget* ActionCardVisual::MyWidget() {
  if (!myWidget) myWidget = GetComponent<ui::Widget>();
  return myWidget.Get();
}

void ActionCardVisual::SetVisuals(CardModel& cardModel, bool isGameplay, int curLevel) {
  // Stored before the other steps because CheckCardParticles reads the card from this handle, not
  // from the argument.
  m_card = cardModel;
  if (ui::Sprite* picture = cardSprite.Get()) picture->SetSpriteName(cardModel.SpriteName());
  if (ui::Label* mana = manaLabel.Get()) mana->SetText(std::to_string(cardModel.apCost()));
  if (ui::Sprite* frame = frameSprite.Get())
    frame->SetSpriteName("frame_" + EnumToSprite::RaritySpriteName(cardModel.rarity));
  if (isGameplay) curLevel = LocalGameData::DeckData().GetCardLevelById(cardModel.CardID());
  UpdateLevel(curLevel);
  CheckCardParticles();
  AnchorToParent(isGameplay);
}

void ActionCardVisual::UpdateLevel(int curLevel) {
  // Stored levels start at 0, so stored 9 shows 10 and fills the first star, stored 28 shows 29
  // and fills two, and stored 29 shows 30 and fills all three.
  const int shown = curLevel + 1;
  if (ui::Label* label = levelLabel.Get())
    label->SetText(LocalizationManager::GetKeys(LangKeys::Level) + " " + std::to_string(shown));
  for (std::size_t i = 0; i < rankSprites.size(); ++i)
    if (ui::Sprite* star = rankSprites[i].Get())
      star->SetSpriteName(shown >= 10 * static_cast<int>(i + 1) ? _starFullSpriteName : _starEmptySpriteName);
}

void ActionCardVisual::AnchorToParent(bool isGameplay) {
  ui::Widget* widget = MyWidget();
  engine::Transform* parent = transform().parent();
  if (!widget || !parent) return;
  // Each edge is a fraction of the parent with an offset of 0. In battle the face covers 5% to 95%
  // of the width and 7.4% to 92.5% of the height, so it follows the parent's size in both cases.
  if (isGameplay)
    widget->SetAnchor(&parent->gameObject(), kGameplayLeft, 0, kGameplayBottom, 0, kGameplayRight, 0, kGameplayTop, 0);
  else
    widget->SetAnchor(&parent->gameObject(), 0.f, 0, 0.f, 0, 1.f, 0, 1.f, 0);
}

void ActionCardVisual::CheckCardParticles() {
  const CardModel* card = Card();
  // A face can be given another card later, so particles left from a legendary one are switched
  // off here. Having no card counts as not legendary.
  if (!card || card->rarity != Rarity::Legendary) {
    if (engine::GameObject* particles = mParticle.Get()) particles->SetActive(false);
    return;
  }
  if (engine::GameObject* particles = mParticle.Get()) {
    particles->SetActive(true);
  } else if (engine::GameObject* original = particleLegendary.Get()) {
    engine::GameObject& made = battle::AddChildAbove(gameObject(), *original);
    // The particles cover the face at whatever size the face was given.
    if (auto* area = made.GetComponent<ui::Widget>()) area->SetAnchor(&gameObject(), 0.f, 0, 0.f, 0, 1.f, 0, 1.f, 0);
    mParticle = made;
  } else {
    engine::Log::Error("ActionCardVisual " + name() + ": the legendary card " + std::to_string(card->CardID()) +
                       " has no particle template to show");
    return;
  }
  // Runs for new and reused particles alike, so the order is set on each check on this screen.
  if (engine::SceneManager::GetActiveScene().name() == SceneLoader::sceneBlacksmith)
    ChangeParticlesSortingOrder(kBlacksmithParticleOrder);
}

void ActionCardVisual::ChangeParticlesSortingOrder(int order) {
  engine::GameObject* particles = mParticle.Get();
  if (!particles) return;
  for (engine::ParticleSystem* system : particles->GetComponentsInChildren<engine::ParticleSystem>(true))
    system->sortingOrder = order;
}

void ActionCardVisual::DeactivateRankVisuals() {
  // This hides the star objects themselves. UpdateLevel changes only their sprite names, so a
  // later level update does not bring them back.
  for (auto& star : rankSprites)
    if (ui::Sprite* s = star.Get()) s->gameObject().SetActive(false);
}

void ActionCardVisual::ShowInfoButton() {
  engine::GameObject* icon = InfoIcon();
  if (!icon || OnShowInfoButton.Empty()) return;
  OnShowInfoButton.Raise(*icon, false);
}

void ActionCardVisual::ShowDescription() {
  if (!Card()) {
    engine::Log::Error("ActionCardVisual " + name() + ": no card is shown, so there is no description to open");
    return;
  }
  // The hook is read at each click, so it may be set after the face was made. An empty
  // std::function tests false here; calling it would throw.
  if (auto& show = CardDescriptionHooks::Get().showCardDescription)
    show(*Card());
  else
    Modals::ShowCardDescriptionPopup();
}

CardDescriptionHooks& CardDescriptionHooks::Get() { return engine::WorldStatic<CardDescriptionHooks>::Get(); }

void ActionCardVisual::Start() {
  // The method is given as text, which must match the name registered in DeclareMethods.
  if (ui::Button* button = btnInfo.Get()) ui::EventDelegate::Set(button->onClick, ui::EventDelegate(this, "ShowDescription"));
}

void ActionCardVisual::DeclareMethods(engine::MethodTable& m) {
  m.Add("ShowDescription", &ActionCardVisual::ShowDescription);
}
