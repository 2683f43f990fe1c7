#pragma once
// The quests popup's layout and its row, and the quests button with its badge.
//
//   PopupQuests              the popup (hidden until the button opens it), panel over the screen
//     Box, Title, CloseButton
//     HeroExpBlock/HeroExpContainer   the hero-experience counter the fly-out aims at
//     ScrollView/Table       DailyTitle (with DailyInfoButton), GridDaily, SeriesTitle, GridFixed
//   QuestsButton             with QuestsAlertIcon and its QuestsCountLabel
//
// The "Caravan" scene carries the button and the popup.

#include <string>

#include "platform/engine/object.h"

class PopupQuests;

namespace shell {

inline constexpr const char* kQuestItemTemplate = "Quests/QuestItem";
inline constexpr const char* kQuestParticleTemplate = "Quests/QuestParticle";

// Registers the row and its collect particle. Call once per world.
void RegisterQuestTemplates();
// Builds the popup, hidden, under `parent` (a screen's interface root).
PopupQuests& BuildPopupQuests(engine::GameObject& parent);
// Builds the quests button with its badge under `parent`; it opens `popup`.
engine::GameObject& BuildQuestsButton(engine::GameObject& parent, PopupQuests& popup);
// Puts the button and the popup on the named screen after its builder ran, under the object the
// screen exposes as "Root".
void AddQuestsToScreen(const std::string& scene);

}  // namespace shell
