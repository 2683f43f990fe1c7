/*
 * Shows the starter pack offer and carries out its purchase in two steps: the payment through
 * IAPManager, then a backend event that brings the hero and the card. OnEnable fills the widgets
 * once; OnClickBuy leads to PurchaseListener, which sends the event, and OnStarterPackReply
 * updates the models and closes the popup. The second half builds the template, binds the buttons
 * to these methods and stores in the popup the widgets that Fill writes to.
 */
#include "shell/store/starter_pack.h"

#include "battle/definitions/card_model.h"
#include "battle/definitions/hero_stats.h"
#include "battle/widgets/action_card_visual.h"
#include "battle/widgets/card_templates.h"
#include "battle/widgets/hero_card_visual.h"
#include "data/catalogue/cached_resources.h"
#include "data/constants/zunt_url.h"
#include "data/local_game_data.h"
#include "foundation/popups/popup_templates.h"
#include "foundation/services/games/game_platform.h"
#include "foundation/services/games/game_service_ids.h"
#include "platform/backend/event_keys.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/panel.h"
#include "shell/feedback/currencies_feedback.h"
#include "shell/heading/layout_parts.h"
#include "shell/store/iap_manager.h"

using Game::Backend::LocalGameData;
using Game::Backend::DataModels::Currency;
using com::qor::standards::GamePlatform;

// ---- showing ------------------------------------------------------------------------------------

void PopupStarterPack::OnEnable() {
  if (!m_filled) Fill();
}

void PopupStarterPack::Fill() {
  // Set before the work, so reopening the popup neither asks for the price again nor repeats a
  // lookup that failed.
  m_filled = true;
  // An amount of zero or less leaves its label untouched instead of showing 0.
  const auto& pack = LocalGameData::VirtualGoodsData().StarterPack();
  // The amounts as the catalogue gives them: the offer's own, not raised by the level bonus.
  if (auto* l = goldLabel.Get(); l && pack.Gold > 0) l->SetText(std::to_string(pack.Gold));
  if (auto* l = diamondLabel.Get(); l && pack.Diamond > 0) l->SetText(std::to_string(pack.Diamond));
  if (auto* l = heroExpLabel.Get(); l && pack.HeroExp > 0) l->SetText(std::to_string(pack.HeroExp));
  _productId = pack.ProductId;
  // Without a product id the first default price is shown and IAPManager is not asked, since for a
  // product it cannot find it would open a warning and return "-".
  if (auto* l = priceLabel.Get())
    l->SetText(_productId.empty() ? std::string(ZuntURL::starterPackDefaultPrices[0])
                                  : IAPManager::GetLocalizedPrice(_productId));

  // The cast gives null for a missing entry and for one of another type, so both end in the logged
  // branch and the card's widgets stay as built.
  if (auto* card = dynamic_cast<CardModel*>(CachedResources::GetCachedCards().Find(excaliburId))) {
    if (auto* l = cardLabel.Get()) l->SetText(card->cardName());
    if (auto* face = actionCardVisual.Get()) face->SetVisuals(*card, false, 0);
  } else {
    engine::Log::Error("PopupStarterPack: the card " + std::to_string(excaliburId) + " is not in the catalogue");
  }
  if (auto* hero = dynamic_cast<HeroStats*>(CachedResources::GetCachedHeroes().Find(kingId))) {
    if (auto* l = heroLabel.Get()) l->SetText(hero->heroName());
    if (auto* face = heroCardVisual.Get()) face->SetVisuals(*hero, true, 0);
  } else {
    engine::Log::Error("PopupStarterPack: the hero " + std::to_string(kingId) + " is not in the catalogue");
  }
}

void PopupStarterPack::ClosePopup() { ui::Tools::SetActive(gameObject(), false); }

// ---- buying -------------------------------------------------------------------------------------

void PopupStarterPack::OnClickBuy() {
  // The payment can outlast the popup, so the callback goes through a handle. IAPManager also
  // drops the callback when this component, passed as the caller, is gone.
  engine::Handle<PopupStarterPack> self(this);
  IAPManager::Purchase(_productId, *this, [self](const backend::Reply* reply, const std::string& price) {
    if (auto* popup = self.Get()) popup->PurchaseListener(reply, price);
  });
}

void PopupStarterPack::PurchaseListener(const backend::Reply* reply, const std::string& localizedPrice) {
  if (!reply) return;  // failed or cancelled: nothing was bought
  if (reply->hasErrors) {
    engine::Log::Error(reply->text);
    return;
  }
  // Held until the hero and card are in, so no second payment can start in between.
  Modals::ShowLoadingPopup();
  LocalGameData::CurrencyData().Refresh();
  if (auto exp = reply->currenciesAdded.GetInt("playerExp"); exp && *exp > 0)
    shell::ShowCurrenciesFeedback(static_cast<int>(*exp), engine::Vector3{}, Currency::PlayerExp);
  LocalGameData::StoreData().SendStorePurchase(localizedPrice,
                                               reply->boughtItems.empty() ? std::string() : reply->boughtItems.front());
  // The handle decides who closes the loading popup: OnStarterPackReply while this popup lives,
  // the callback itself otherwise. A new path through the answer must close it too, or it stays on
  // screen.
  engine::Handle<PopupStarterPack> self(this);
  backend::EventRequest(backend::events::kPurchaseStarterPack)
      .Set("heroId", kingId)
      .Set("cardId", excaliburId)
      .Send([self](const backend::Reply& r) {
        if (auto* popup = self.Get()) {
          popup->OnStarterPackReply(r);
        } else {
          // The popup went with its scene: the loading popup it held still closes.
          Modals::CloseLoading();
        }
      });
}

void PopupStarterPack::OnStarterPackReply(const backend::Reply& reply) {
  if (reply.hasErrors) {
    // The hero, caravan and deck models stay as they were; the popup stays open.
    engine::Log::Error(reply.text);
    Modals::CloseLoading();
    return;
  }
  // The models take in the answer before the scores are read from them: if it raises the hero list
  // from 4 to 5, then 5 is submitted. Submitting first would send the old counts.
  LocalGameData::HeroData().FromBackendData("heroes", reply.scriptData);
  LocalGameData::CaravanData().FromBackendData("caravan", reply.scriptData);
  LocalGameData::DeckData().FromBackendData("deck", reply.scriptData);
  const auto& ids = GameServiceIds::Get();
  GamePlatform::SubmitScore(ids.leaderboardHeroes, static_cast<std::int64_t>(LocalGameData::HeroData().AllHeroes().size()));
  GamePlatform::SubmitScore(ids.leaderboardCards,
                            static_cast<std::int64_t>(LocalGameData::DeckData().TotalCardsList().size()));
  GamePlatform::UnlockAchievement(ids.achievementLegendaryHero);
  GamePlatform::UnlockAchievement(ids.achievementLegendaryCard);
  Modals::CloseLoading();
  ClosePopup();
}

// ---- template -----------------------------------------------------------------------------------

namespace shell {

namespace {

using engine::GameObject;
using namespace layout;

// Higher values lie in front. The price label uses kButton + 1, which is 6, to stay above its
// button at 5.
enum Depth { kBackdrop = 0, kBox = 1, kArt = 2, kText = 4, kButton = 5 };

// A card face from its template, under `parent`; null (logged) when the template is missing.
template <class Face>
Face* AddFace(GameObject& parent, const char* path, const std::string& name, engine::Vector3 at) {
  GameObject* original = engine::Resources::Load(path);
  if (!original) return nullptr;
  GameObject& face = engine::Object::Instantiate(*original, &parent.transform());
  face.SetName(name);
  face.transform().localPosition = at;
  // Null as well when the copy has no such component; the caller then leaves its handle unset, and
  // Fill skips that face.
  return face.GetComponent<Face>();
}

// Builds one row of the offer, the icon at x 190 and the number at 300. The three rows sit at 110,
// 20 and -70, so 90 apart.
engine::Handle<ui::Label> Amount(GameObject& parent, const std::string& name, const std::string& icon, float y) {
  AddSprite(parent, name + "Icon", icon, 56, 56, {190, y, 0}, kArt);
  auto& label = AddLabel(parent, name + "Label", 30, 160, {300, y, 0}, kText);
  label.alignment = ui::Label::Alignment::Left;
  return label;
}

void BuildStarterPack(GameObject& root) {
  root.AddComponent<ui::Panel>().depth = popup_templates::kPanelDepth;
  auto& backdrop = AddSprite(root, "Backdrop", "backdrop", 2560, 1440, {}, kBackdrop);
  backdrop.SetColor({0, 0, 0, 0.6f});
  // Gives the full-size backdrop a hit area but no handler, so a tap beside the box does not close
  // the popup.
  backdrop.gameObject().AddComponent<ui::BoxCollider>();
  auto& popup = root.AddComponent<PopupStarterPack>();

  AddSprite(root, "Box", "profile_box", 960, 600, {}, kBox);
  AddLabel(root, "Title", 38, 600, {0, 255, 0}, kText, "StarterPackTitle");
  auto& close = AddButton(root, "CloseButton", "button_close", 64, 64, {450, 265, 0}, kButton);
  // The handler is named by text, so renaming ClosePopup means changing the text here too; the
  // same goes for OnClickBuy below.
  ui::EventDelegate::Add(close.onClick, ui::EventDelegate(&popup, "ClosePopup"));

  auto& hero = Child(root, "Hero", {-300, 20, 0});
  if (auto* face = AddFace<HeroCardVisual>(hero, battle::kHeroCardFaceTemplate, "HeroFace", {0, 20, 0}))
    popup.heroCardVisual = face;
  popup.heroLabel = AddLabel(hero, "HeroLabel", 26, 240, {0, -170, 0}, kText);
  auto& card = Child(root, "Card", {-40, 20, 0});
  if (auto* face = AddFace<ActionCardVisual>(card, battle::kCardFaceTemplate, "CardFace", {0, 20, 0}))
    popup.actionCardVisual = face;
  popup.cardLabel = AddLabel(card, "CardLabel", 26, 240, {0, -170, 0}, kText);

  popup.goldLabel = Amount(root, "Gold", "Moeda", 110);
  popup.diamondLabel = Amount(root, "Diamond", "Diamante", 20);
  popup.heroExpLabel = Amount(root, "HeroExp", "icone_exp", -70);

  auto& buy = AddButton(root, "BuyButton", "button_green", 260, 84, {250, -210, 0}, kButton);
  ui::EventDelegate::Add(buy.onClick, ui::EventDelegate(&popup, "OnClickBuy"));
  // A child of the button, so it moves with it; it has no text until Fill sets the price.
  popup.priceLabel = AddLabel(buy.gameObject(), "PriceLabel", 32, 240, {}, kButton + 1);
}

}  // namespace

void RegisterStarterPackTemplate() {
  engine::Resources::Register(std::string(popup_templates::kStarterPack), BuildStarterPack);
}

}  // namespace shell
