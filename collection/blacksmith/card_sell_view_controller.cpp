/*
 * Shows the owned cards that have copies to spare and sells their upgrades. Start makes one hidden
 * row for each catalogue card that the template can serve; Rebuild then only shows, fills and
 * reorders those rows from the deck. A click on a row leads to the payment dialog, and a
 * successful ImproveCardRequest ends in OnRefreshed, which rebuilds the list. The m_waiting flag
 * lets one improvement run at a time.
 */
#include "collection/blacksmith/card_sell_view_controller.h"

#include <string>

#include "battle/definitions/card_model.h"
#include "collection/blacksmith/blacksmith_figures.h"
#include "collection/blacksmith/blacksmith_manager.h"
#include "data/catalogue/cached_resources.h"
#include "data/local_game_data.h"
#include "foundation/popups/modals.h"
#include "foundation/services/audio/sound_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/panel.h"
#include "platform/ui/tools.h"
#include "platform/ui/widget.h"
#include "shell/feedback/currencies_feedback.h"
#include "tutorial/tutorial_manager.h"

using Game::Backend::LocalGameData;

namespace {

void Show(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace

void CardSellViewController::Start() {
  auto self = engine::Handle<CardSellViewController>(this);
  if (auto* b = closeButton.Get())
    ui::EventDelegate::Set(b->onClick, ui::EventDelegate([self] {
                             if (auto* c = self.Get()) c->CloseSell();
                           }));
  engine::GameObject* original = upgradeTemplate.Get();
  engine::GameObject* grid = upgradeGrid ? &upgradeGrid->gameObject() : nullptr;
  if (!original || !grid) return;
  for (const auto& [id, definition] : CachedResources::GetCachedCards()) {
    engine::GameObject& go = ui::Tools::AddChild(*grid, *original);
    go.SetName("UpgradeRow" + std::to_string(id));
    auto* row = go.GetComponent<UpgradeCard>();
    if (!row) continue;
    row->onClickedCard = [self](int cardId, int level, bool diamonds) {
      if (auto* c = self.Get()) c->OnClickedSell(cardId, level, diamonds);
    };
    // Rows start hidden; Rebuild switches on the ones the deck calls for.
    go.SetActive(false);
    upgradeCards.emplace_back(row);
  }
}

// Finds a row by its object's name, so the text built here must stay the same as the one Start
// gives the rows. Null means the card has no row.
UpgradeCard* CardSellViewController::RowOf(int cardId) const {
  const std::string name = "UpgradeRow" + std::to_string(cardId);
  for (const auto& r : upgradeCards)
    if (UpgradeCard* row = r.Get(); row && row->gameObject().name() == name) return row;
  return nullptr;
}

void CardSellViewController::OpenSell() {
  m_isSellOpen = true;
  Show(panelUpgrade.Get(), true);
  StartCoroutine(UpdateCardInfos());
  if (BlacksmithManager* m = manager(); m && m->view()) m->view()->ShowHideHeading(true);
}

void CardSellViewController::CloseSell() {
  m_isSellOpen = false;
  Show(panelUpgrade.Get(), false);
  if (BlacksmithManager* m = manager(); m && m->view()) m->view()->ShowHideHeading(false);
}

// Puts the rebuild off to the end of the frame, so that after OpenSell it reads the panel's width
// once the panel has been switched on.
engine::Routine CardSellViewController::UpdateCardInfos() {
  co_await engine::WaitForEndOfFrame{};
  Rebuild();
}

void CardSellViewController::Rebuild() {
  ui::ScrollView* scroll = scrollView.Get();
  ui::Panel* panel = scroll ? scroll->panel() : nullptr;
  const int rowWidth = (panel ? static_cast<int>(panel->width()) : 0) - 20;
  // The row's height follows from its width: a panel 1049 wide gives rows of 1029, and 1029 / 3.43
  // + 30 makes cells about 330 high.
  if (auto* grid = upgradeGrid.Get()) grid->cellHeight = static_cast<float>(rowWidth / 3.43f) + 30;
  bool anyShown = false;
  for (const auto& card : LocalGameData::DeckData().TotalCardsList()) {
    UpgradeCard* row = RowOf(card.CardID());
    if (!row) {
      engine::Log::Error("CardSellViewController: the owned card " + std::to_string(card.CardID()) +
                         " is not in the catalogue");
      continue;
    }
    // A card is listed only while it has more copies than the number to be kept. The row is
    // switched either way, because an earlier rebuild may have left it on.
    const bool shown = card.CardAmount() > Game::Backend::DataModels::CardData::kKeptCopies;
    row->gameObject().SetActive(shown);
    if (!shown) continue;
    anyShown = true;
    CardModel* model = FindCardModel(card.CardID());
    if (!model) continue;
    row->SetInfos(*model);
    // Without a panel the width comes out as -20, and the row then keeps the width it has.
    if (auto* w = row->GetComponent<ui::Widget>(); w && rowWidth > 0) w->SetWidth(rowWidth);
    // Rows with an active tag go to the front. Each one is put before those moved earlier, so
    // tagged cards A and B, in deck order, end up as B, A.
    if (ui::Button* tag = row->UpgradeTagButton(); tag && tag->gameObject().activeSelf())
      row->transform().SetAsFirstSibling();
  }
  Show(noCards.Get(), !anyShown);
  if (scroll) scroll->ResetPosition();
  // Last, so the grid lays out the final set of visible rows in their final order.
  if (auto* grid = upgradeGrid.Get()) grid->Reposition();
}

void CardSellViewController::OnClickedSell(int cardId, int curLevel, bool isDiamondCost) {
  // Stored because the confirmation callback takes no arguments and so cannot say which card was
  // chosen.
  _currentCardID = cardId;
  const auto entry = LocalGameData::MetaData().CardUpgradeAt(curLevel);
  // A level the tables do not price is never offered.
  if (!entry) return;
  auto self = engine::Handle<CardSellViewController>(this);
  Modals::ShowPaymentConfirmation(
      isDiamondCost ? entry->Diamond : entry->Gold, isDiamondCost ? Currency::Diamond : Currency::Gold,
      [self] {
        if (auto* c = self.Get()) c->UpgradeConfirm();
      },
      LangKeys::ConfirmPayment, LangKeys::Yes, LangKeys::No);
}

void CardSellViewController::ImproveCardRequest(int cardId) {
  // A second call while a request is running is dropped. Both callbacks clear the flag; if one did
  // not, no further improvement could be sent.
  if (m_waiting) return;
  m_waiting = true;
  Modals::ShowLoadingPopup();
  auto self = engine::Handle<CardSellViewController>(this);
  LocalGameData::DeckData().ImproveCardRequest(
      cardId,
      [self] {
        if (auto* c = self.Get())
          c->OnRefreshed();
        else
          Modals::CloseLoading();
      },
      // A refusal leaves the list as it was; only the wait ends.
      [self] {
        if (auto* c = self.Get()) c->m_waiting = false;
        Modals::CloseLoading();
      });
}

void CardSellViewController::OnRefreshed() {
  m_waiting = false;
  Modals::CloseLoading();
  shell::ShowCurrenciesFeedback(1, {0, 0, 0}, Currency::PlayerExp);
  if (auto* sound = SoundManager::Instance()) sound->PlayCardSounds(1, 1);
  // The rows still show the card as it was before the improvement, so they are filled again from
  // the deck.
  StartCoroutine(UpdateCardInfos());
  if (Modals::HasInitTutorial())
    if (auto* controller = TutorialManager::RunningController()) controller->Step();
}
