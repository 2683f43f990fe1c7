#pragma once
// The player's side of the cards on the battle scene: the five hand slots with the preview of the
// next card and the automatic draw's progress, the description box shown while a card is dragged,
// the opponent's played card and its history strip, and the slot of the faction's skill card.

namespace engine {
class GameObject;
}
class ActionPointsHandler;
class DeckManager;
class FactionSkillController;

namespace match {

// One icon of the history strip of the opponent's cards.
inline constexpr const char* kCardHistoryTemplate = "Gameplay/CardHistoryIcon";

// Registers the templates the hand makes at run time (the history icon).
void RegisterHandTemplates();

// Lays out the hand under `root` and wires `deck` (already on its networked object) to it.
void BuildHand(engine::GameObject& root, DeckManager& deck, ActionPointsHandler& meter);

// The skill card's slot under `root`, with the skill card template of every faction.
FactionSkillController& BuildFactionSkill(engine::GameObject& root);

}  // namespace match
