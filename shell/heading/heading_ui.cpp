#include "shell/heading/heading_ui.h"

#include <string>

#include "data/local_game_data.h"
#include "foundation/local_save/local_save_data.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/services/analytics/analytics_controller.h"
#include "foundation/ui_utils/ui_utils.h"
#include "platform/engine/input.h"
#include "platform/engine/world.h"
#include "platform/ui/tools.h"
#include "startup/scene_loader.h"

using Game::Backend::LocalGameData;

float HeadingUI::LevelFill(int playerLevel, int playerExp) {
  // The step is taken in integers and only then divided, as every level bar of the game does.
  const int intoLevel = playerExp - 5 * playerLevel + 5;
  return static_cast<float>(intoLevel / 5.0);
}

void HeadingUI::RefreshMoneyDisplay(int goldAmount, int diamondAmount, int /*heroExp*/, int playerLevel,
                                    int playerExp) {
  if (auto* l = gold.Get()) l->SetText(std::to_string(goldAmount));
  if (auto* l = diamond.Get()) l->SetText(std::to_string(diamondAmount));
  if (auto* l = levelLabel.Get()) l->SetText(std::to_string(playerLevel));
  if (auto* bar = levelBarSprite.Get()) bar->SetFillAmount(LevelFill(playerLevel, playerExp));
}

void HeadingUI::ActivateButtons(bool active) {
  for (auto* button : {btnBack.Get(), btnStore.Get()})
    if (button) Util::UIUtils::SetButtonChildrenStates(*button, active, false);
}

void HeadingUI::OnEnable() {
  auto& money = LocalGameData::CurrencyData();
  money.OnChangeMoney.Add(
      [this](int g, int d, int h, int level, int exp) { RefreshMoneyDisplay(g, d, h, level, exp); }, this);
  RefreshMoneyDisplay(money.Gold(), money.Diamond(), money.HeroExp(), money.PlayerLevel(), money.PlayerExp());
  if (!Modals::HasInitTutorial()) return;
  for (auto* button : {btnProfile.Get(), btnBack.Get(), btnStore.Get()})
    if (button) Util::UIUtils::SetButtonChildrenStates(*button, false, false);
  // A new player's balances are the tutorial's to reveal: it writes its own amounts later.
  if (LocalGameData::GeneralData().FirstPlay()) RefreshMoneyDisplay(0, 0, 0, 0, 0);
}

void HeadingUI::OnDisable() { LocalGameData::CurrencyData().OnChangeMoney.RemoveAll(this); }

void HeadingUI::Start() {
  // The bar owns its buttons' actions: whatever a layout put there is replaced.
  if (auto* b = btnBack.Get()) ui::EventDelegate::Set(b->onClick, ui::EventDelegate(this, "OnClickedBack"));
  if (auto* b = btnStore.Get()) ui::EventDelegate::Set(b->onClick, ui::EventDelegate(this, "OnClickedStore"));
  if (auto* b = btnProfile.Get()) ui::EventDelegate::Set(b->onClick, ui::EventDelegate(this, "OnClickedProfile"));
  if (auto* b = btnKingdomLevel.Get())
    ui::EventDelegate::Set(b->onClick, ui::EventDelegate([] { Modals::ShowKingdomLevelPopup(); }));
  PrepareStore();
}

void HeadingUI::PrepareStore() {
  Modals* modals = Modals::Instance();
  if (!modals || modals->PopupStore()) return;
  // The store popup comes with its own screen code; until its template is registered there is
  // nothing to prepare, and asking for it would only log a missing template on every screen.
  if (!engine::Resources::Exists(Modals::kStorePath)) return;
  Modals::ShowStorePopup(false);
  engine::Component* store = modals->PopupStore();
  if (!store) return;
  store->CallMethod("UpdatePromoPacks");
  if (LocalSaveData::LocalData().CanShowPromoAlert())
    if (auto* badge = storeAlertIcon.Get()) ui::Tools::SetActive(*badge, true);
}

void HeadingUI::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
  if (Modals::HasInitTutorial()) return;
  // The popups handle their own Escape after every Update (in their late step), so an Escape
  // that closes a popup is seen here while the popup is still open and does not also go back.
  if (Modals* modals = Modals::Instance(); modals && modals->isPopupOpen) return;
  OnClickedBack();
}

void HeadingUI::OnClickedBack() {
  if (btnBackCallback.IsValid()) {
    btnBackCallback.Execute();
    return;
  }
  SceneLoader::Load(SceneLoader::sceneMainScreen);
}

void HeadingUI::OnClickedStore() {
  Modals::ShowStorePopup(true);
  auto& local = LocalSaveData::LocalData();
  if (!local.CanShowPromoAlert()) return;
  local.SetCanShowPromoAlert(false);
  if (auto* badge = storeAlertIcon.Get()) ui::Tools::SetActive(*badge, false);
}

void HeadingUI::OnClickedProfile() {
  AnalyticsController::TrackOpenProfile();
  Modals::ShowProfilePopup();
}

void HeadingUI::ExitConfirm() { engine::Application::Quit(); }

void HeadingUI::DeclareMethods(engine::MethodTable& m) {
  m.Add("OnClickedBack", &HeadingUI::OnClickedBack);
  m.Add("OnClickedStore", &HeadingUI::OnClickedStore);
  m.Add("OnClickedProfile", &HeadingUI::OnClickedProfile);
  m.Add("ExitConfirm", &HeadingUI::ExitConfirm);
  // The tutorial's end unlocks the bar by name: it sits below the screens.
  m.Add("ActivateButtons", &HeadingUI::ActivateButtons);
}
