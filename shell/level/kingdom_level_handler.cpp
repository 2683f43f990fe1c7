/*
 * Runs the player-level popup while it is shown. Enabling it subscribes to the currency model,
 * shows the current level, makes the rows if none exist yet and starts a routine that fills them
 * and then centres the list. Closing hides the object first and raises OnClose afterwards, so
 * listeners find the popup already hidden.
 */
#include "shell/level/kingdom_level_handler.h"

#include <string>

#include "data/local_game_data.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/tools.h"

using Game::Backend::LocalGameData;

void KingdomLevelHandler::RefreshLevelDisplay(int, int, int, int playerLevel, int) {
  if (auto* l = levelLabel.Get()) l->SetText(std::to_string(playerLevel));
}

void KingdomLevelHandler::OnEnable() {
  auto& money = LocalGameData::CurrencyData();
  // Passing `this` as the owner is what lets OnDisable remove the handler; without that, repeated
  // showings would pile up subscriptions.
  money.OnChangeMoney.Add([this](int g, int d, int h, int level, int exp) { RefreshLevelDisplay(g, d, h, level, exp); },
                          this);
  RefreshLevelDisplay(money.Gold(), money.Diamond(), money.HeroExp(), money.PlayerLevel(), money.PlayerExp());
  // Must come before SetupItems, which walks the row handles. If CreateItems fails, the flag stays
  // false and the next showing tries again.
  if (!hasCreatedItems) CreateItems();
  StartCoroutine("SetupItems", SetupItems());
}

void KingdomLevelHandler::OnDisable() { LocalGameData::CurrencyData().OnChangeMoney.RemoveAll(this); }

void KingdomLevelHandler::CreateItems() {
  engine::GameObject* row = kingdomLevelItem.Get();
  ui::Grid* list = grid.Get();
  if (!row || !list) {
    engine::Log::Error("KingdomLevelHandler: the popup has no row template or no grid");
    return;
  }
  // Creation order is the grid's order: the highest level heads the list.
  for (int level = kLevels; level >= 1; --level) {
    auto& made = ui::Tools::AddChild(list->gameObject(), *row);
    made.SetName("Level" + std::to_string(level));
    // Rows are made from the top level down but stored by level: level 30 goes to element 29,
    // level 1 to element 0.
    kingdomLevelItems[static_cast<std::size_t>(level - 1)] = made.GetComponent<KingdomLevelItem>();
  }
  list->Reposition();
  hasCreatedItems = true;
}

engine::Routine KingdomLevelHandler::SetupItems() {
  const int playerLevel = LocalGameData::CurrencyData().PlayerLevel();
  engine::Handle<KingdomLevelItem> current;
  for (int level = kLevels; level >= 1; --level) {
    auto& item = kingdomLevelItems[static_cast<std::size_t>(level - 1)];
    if (auto* row = item.Get()) row->StartSetup(level);
    // A player level outside 1 to 30 matches no row, so `current` stays empty and the list is not
    // centred.
    if (level == playerLevel) current = item;
  }
  co_await engine::WaitForSeconds(kCenterDelay);
  // The handles are resolved after the wait because the grid or the row may be gone by then.
  auto* list = grid.Get();
  auto* centre = list ? list->GetComponent<ui::CenterOnChild>() : nullptr;
  if (auto* row = current.Get(); row && centre) centre->CenterOn(&row->transform());
}

void KingdomLevelHandler::OnClickClose() {
  // Hidden directly, not through the popup service: the service's presence marker on the popup
  // still recomputes the popup-open flag, so the screen's Escape works again at once.
  ui::Tools::SetActive(gameObject(), false);
  if (!OnClose.Empty()) OnClose.Raise();
}

void KingdomLevelHandler::DeclareMethods(engine::MethodTable& m) {
  m.Add("OnClickClose", &KingdomLevelHandler::OnClickClose);
}
