#pragma once
// The versus banner of the pre-match countdown: the player's banner slides in from the left, the
// opponent's (or the special event's) from the right and the versus emblem bounces in; when the
// match starts the banners slide out and the panel fades away.

#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widget.h"

class GuildPlayer;
class MatchFSM;
class TableController;

class PreMatchPanel : public engine::Component {
 public:
  engine::Handle<TableController> tableController;
  engine::Handle<MatchFSM> matchFSM;
  engine::Handle<ui::Panel> prematchPanel;
  engine::Handle<engine::GameObject> container;
  engine::Handle<ui::Widget> eventWidget, topPlayerWidget, bottomPlayerWidget;
  engine::Handle<ui::Label> topPlayerName, bottomPlayerName;
  engine::Handle<ui::Sprite> topPlayerIcon, bottomPlayerIcon;
  engine::Handle<ui::Sprite> topFactionColor, bottomFactionColor;
  engine::Handle<engine::GameObject> vsContainer;
  std::vector<engine::Color> factionColors;
  bool isEventMatch = false;

  void StartPreMatch();
  void FinishPreMatch();
  void DisablePanel();
  void SetPlayers();
  void SetBannersAnimation(ui::Widget* widget, bool isRightSide, bool isStart);

  void Start() override;
  void OnDestroy() override;

  static void DeclareMethods(engine::MethodTable& m);

 private:
  engine::Routine Banners();
  void ShowPlayer(const GuildPlayer& player, ui::Label* name, ui::Sprite* icon, ui::Sprite* tint, bool isLocal);
  // The event's banner in an event match, else the opponent's.
  ui::Widget* RightBanner() const;
  engine::EventId m_preMatchId = 0, m_startId = 0;
};
