#pragma once
// The deck editor's view: the shown deck's name, its filled positions and average cost, the
// collection's backgrounds, the tiles' places and looks, and the name's editing.

#include <array>
#include <string>
#include <vector>

#include "battle/definitions/enums.h"
#include "collection/deck/deck_card.h"
#include "collection/deck/deck_screen_element.h"
#include "platform/engine/asset_ref.h"
#include "platform/engine/handle.h"
#include "platform/ui/button.h"
#include "platform/ui/grid.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/widget.h"

class DeckScreenView : public DeckScreenElement {
 public:
  static constexpr int kCardsPerRow = 4;

  engine::AssetRef<engine::GameObject> deckCardTemplate;
  engine::Handle<ui::Table> table;
  engine::Handle<ui::Button> editBtn;
  engine::Handle<ui::Label> deckName;
  engine::Handle<ui::InputField> deckNameInput;
  engine::Handle<ui::Label> manaCost;
  engine::Handle<ui::Label> cardsAmount;
  engine::Handle<engine::GameObject> cardsPanel;
  std::vector<engine::Handle<ui::Widget>> cardBgs;
  int _cardBgStartHeight = 0;
  DeckCard::VolumeNames cardsVolumeCommon{"cards_volume_common1", "cards_volume_common2", "cards_volume_common3"};
  DeckCard::VolumeNames cardsVolumeRare{"cards_volume_rare1", "cards_volume_rare2", "cards_volume_rare3"};
  DeckCard::VolumeNames cardsVolumeUltra{"cards_volume_ultra1", "cards_volume_ultra2", "cards_volume_ultra3"};
  DeckCard::VolumeNames cardsVolumeLegendary{"cards_volume_legendary1", "cards_volume_legendary2",
                                             "cards_volume_legendary3"};
  // By rarity value: Common, Rare, UltraRare, Legendary.
  std::array<DeckCard::VolumeNames, 4> cardsVolumes;

  void Start() override;

  void SetGridCellSize(int width, int height);
  // A tile of the card under the collection grid; null, with a logged error, without a template.
  engine::GameObject* CreateCard(int id, int width, int height, Rarity cardRarity);
  void SetCardsView(DeckCard& deckCard, engine::GameObject& newParent, bool setSize, bool showAmount, bool resetPos);
  void UpdateDeckInfos(int curDeck);
  void ResizeCardsBG();
  void ShowSelectedGrid();
  void HideSelectedGrid();
  void SetSlotsView(const std::vector<engine::Handle<ui::Button>>& slots, bool isActive);
  void UpdateTableView();
  void SViewPreviousPosition(float sViewLocalY, float sViewOffsetY);
  void OnClickedEditName();
  void OnDeckNameSubmitted();

 private:
  void BuildVolumes();
};
