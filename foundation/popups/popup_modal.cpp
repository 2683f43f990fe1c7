/*
 * Runs one dialog from its setup to the press of a button. A setup fills labels, binds the buttons
 * by name to step methods and stores the callbacks in positiveAction and negativeAction. A confirm
 * or cancel step plays a sound, closes through the popup service and then runs its stored
 * callback; a payment passes the balance check first. The close button and Escape go straight to
 * ClosePopup and run neither callback. The object is reused between shows, so a setup has to run
 * before the buttons mean anything for the new one.
 */
#include "foundation/popups/popup_modal.h"

#include "foundation/foundation_hooks.h"
#include "foundation/services/audio/sound_manager.h"
#include "foundation/ui_utils/ui_utils.h"
#include "platform/engine/input.h"
#include "platform/ui/button.h"
#include "platform/ui/event_delegate.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/tools.h"

// The strings are what Bind and OnEnable refer to, so renaming one here means changing it there
// too. Arguments given to Bind must fit the method's parameters in number, order and type.
void PopupModal::DeclareMethods(engine::MethodTable& m) {
  m.Add("ClosePopup", &PopupModal::ClosePopup);
  m.Add("ConfirmStep", &PopupModal::ConfirmStep);
  m.Add("CancelStep", &PopupModal::CancelStep);
  m.Add("CheckPayment", &PopupModal::CheckPayment);
  m.Add("OpenStore", &PopupModal::OpenStore);
}

void PopupModal::ClosePopup() {
  // Holds for the buttons, Escape and the default callbacks alike, as they all close through this
  // method.
  if (m_canBlockClose) return;
  Modals::ClosePopup(&gameObject());
}

// ---- setups ----------------------------------------------------------------------------------

void PopupModal::Warning(std::function<void()> confirm, const std::string& body, const std::string& button) {
  SetLabel(bodyText, body);
  SetLabel(posBtnText, button);
  // The bound false is withPayment, which selects the click sound at volume 1 over the confirm
  // sound at volume 2.
  Bind(posBtn, "ConfirmStep", {false});
  positiveAction = OrClose(std::move(confirm));
}

void PopupModal::Payment(int cost, Currency currency, std::function<void()> confirm, const std::string& body,
                         const std::string& positive, const std::string& negative) {
  SetLabel(bodyText, body);
  SetLabel(posBtnText, positive);
  SetLabel(negBtnText, negative);
  ShowPriceObjects(currency);
  // The label of the other currency is emptied so no price remains from an earlier show. A cost of
  // 50 in Gold gives "50" here and an empty diamond label.
  SetLabel(goldCostText, currency == Currency::Gold ? std::to_string(cost) : std::string());
  SetLabel(diamondCostText, currency == Currency::Diamond ? std::to_string(cost) : std::string());
  // Cost and currency are stored with the binding, so the check at the press uses the values of
  // this setup.
  Bind(posBtn, "CheckPayment", {cost, currency});
  Bind(negBtn, "CancelStep");
  // The payment's confirm callback is kept as given: a missing one simply does not run.
  positiveAction = std::move(confirm);
  negativeAction = OrClose(nullptr);
}

void PopupModal::NoMoney(const std::string& body, const std::string& button, const std::string& storeButton) {
  SetLabel(bodyText, body);
  SetLabel(posBtnText, button);
  SetLabel(negBtnText, storeButton);
  Bind(posBtn, "ConfirmStep", {false});
  // The negative button goes to OpenStore, which does not use negativeAction, so that callback is
  // left alone.
  Bind(negBtn, "OpenStore");
  positiveAction = OrClose(nullptr);
}

void PopupModal::CoinVideo(int coinCost, Currency currency, std::function<void()> video,
                           std::function<void()> coin, const std::string& body) {
  SetLabel(bodyText, body);
  // The coin price is the negative button's own text, because that button is the paying choice;
  // goldCostText and diamondCostText are not written.
  SetLabel(negBtnText, std::to_string(coinCost));
  ShowPriceObjects(currency);
  Bind(posBtn, "ConfirmStep", {false});
  Bind(negBtn, "CancelStep");
  positiveAction = OrClose(std::move(video));
  negativeAction = OrClose(std::move(coin));
}

void PopupModal::Question(std::function<void()> positive, std::function<void()> negative, const std::string& body,
                          const std::string& positiveText, const std::string& negativeText) {
  SetLabel(bodyText, body);
  SetLabel(posBtnText, positiveText);
  SetLabel(negBtnText, negativeText);
  Bind(posBtn, "ConfirmStep", {false});
  Bind(negBtn, "CancelStep");
  positiveAction = OrClose(std::move(positive));
  negativeAction = OrClose(std::move(negative));
}

void PopupModal::WatchVideo(std::function<void()> confirm, int reward) {
  // The reward uses the gold cost label: a reward of 25 shows as "25".
  SetLabel(goldCostText, std::to_string(reward));
  Bind(posBtn, "ConfirmStep", {false});
  positiveAction = OrClose(std::move(confirm));
}

void PopupModal::Tutorial(std::function<void()> confirm, King mood, const std::string& body,
                          const std::string& button) {
  SetLabel(bodyText, body);
  SetLabel(posBtnText, button);
  if (auto* king = kingSprite.Get()) king->SetSpriteName(KingSpriteName(mood));
  Bind(posBtn, "ConfirmStep", {false});
  positiveAction = OrClose(std::move(confirm));
}

// Sets no texts, so the dialog keeps those already on its labels.
void PopupModal::Rate(std::function<void()> confirm) {
  if (auto* king = kingSprite.Get()) king->SetSpriteName(KingSpriteName(King::Happy));
  Bind(posBtn, "ConfirmStep", {false});
  Bind(negBtn, "CancelStep");
  positiveAction = OrClose(std::move(confirm));
  negativeAction = OrClose(nullptr);
}

// ---- adjusters -------------------------------------------------------------------------------

void PopupModal::SetTexts(const std::string& newBodyText, const std::string& newBtnText) {
  SetLabel(bodyText, newBodyText);
  SetLabel(posBtnText, newBtnText);
}

void PopupModal::SetBodyText(const std::string& newBodyText) { SetLabel(bodyText, newBodyText); }

std::string PopupModal::GetBodyText() const {
  auto* label = bodyText.Get();
  return label ? label->text() : std::string();
}

void PopupModal::ToggleButton(bool enabled) {
  if (auto* b = posBtn.Get()) Util::UIUtils::SetButtonChildrenStates(*b, enabled, false);
}

void PopupModal::DeactivateButtons() {
  // The setups do not change the button's active state, so whoever hides it here also has to show
  // it again for a later use.
  if (auto* b = posBtn.Get()) ui::Tools::SetActive(b->gameObject(), false);
}

// ---- button steps ----------------------------------------------------------------------------

void PopupModal::ConfirmStep(bool withPayment) {
  if (withPayment)
    Play(confirmSound, 2.0f);
  else
    Play(clickSound, 1.0f);
  // Closing comes before the action because the action may show this same dialog object again; a
  // close afterwards would hide the new show.
  ClosePopup();
  // A copy: the action may set up this very dialog again.
  if (auto action = positiveAction) action();
}

void PopupModal::CancelStep() {
  Play(clickSound, 1.0f);
  ClosePopup();
  // Copied and run after the close for the same reasons as in ConfirmStep.
  if (auto action = negativeAction) action();
}

void PopupModal::CheckPayment(int cost, Currency currency) {
  const auto& balance = FoundationHooks::Get().balance;
  // Without a balance hook the player counts as unable to pay. An exact match is enough: a cost of
  // 50 passes with 50 and fails with 49.
  auto has = [&](Currency c) { return balance && balance(c) >= cost; };
  switch (currency) {
    case Currency::Diamond:
      if (has(Currency::Diamond)) {
        ConfirmStep(true);
      } else {
        // The payment dialog is hidden first so the notice does not open on top of it. The notice
        // is a separate object and becomes the service's current dialog.
        ClosePopup();
        Modals::ShowNoMoneyPopup(LangKeys::NoDiamond, LangKeys::Ok, LangKeys::Shop);
      }
      return;
    case Currency::Gold:
      if (has(Currency::Gold)) {
        ConfirmStep(true);
      } else {
        ClosePopup();
        Modals::ShowNoMoneyPopup(LangKeys::NoGold, LangKeys::Ok, LangKeys::Shop);
      }
      return;
    default:
      ConfirmStep(true);
      return;
  }
}

void PopupModal::OpenStore() {
  // The store opens before this dialog closes, so the recompute in the close finds the store shown
  // and the popup-open flag stays true. In the reverse order the flag could drop to false in
  // between.
  Modals::ShowStorePopup(true);
  ClosePopup();
}

std::string PopupModal::KingSpriteName(King mood) {
  switch (mood) {
    case King::Sad: return "rei3";
    case King::Surprised: return "rei1";
    case King::Happy:
    // A value outside the enum gets the same portrait as Happy.
    default: return "rei2";
  }
}

// ---- hooks -----------------------------------------------------------------------------------

void PopupModal::OnEnable() {
  // Bound once: a later setup never touches the close button, so binding again would only stack.
  if (m_closeBound) return;
  // The button is optional, and the bound mark is set just when it was there, so a dialog without
  // one looks again at the next enable.
  if (auto* close = closeBtn.Get()) {
    ui::EventDelegate::Add(close->onClick, ui::EventDelegate(this, "ClosePopup"));
    m_closeBound = true;
  }
}

void PopupModal::Update() {
  // Escape is ignored while the initial tutorial flag is set; the close button does not look at
  // that flag.
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && !Modals::HasInitTutorial()) ClosePopup();
}

// ---- helpers ---------------------------------------------------------------------------------

void PopupModal::Bind(const engine::Handle<ui::Button>& button, const char* method, std::vector<engine::Value> args) {
  // Set replaces the earlier binding, so on a reused dialog the step of the previous setup does
  // not run as well.
  if (auto* b = button.Get()) ui::EventDelegate::Set(b->onClick, ui::EventDelegate(this, method, std::move(args)));
}

std::function<void()> PopupModal::OrClose(std::function<void()> callback) {
  if (callback) return callback;
  // Captures a handle instead of this, so a callback that outlives the dialog finds null and does
  // nothing.
  return [self = engine::Handle<PopupModal>(this)] {
    if (auto* me = self.Get()) me->ClosePopup();
  };
}

// Both groups are switched on every call: Gold shows the gold objects and hides the diamond ones,
// and a currency that is neither hides both.
void PopupModal::ShowPriceObjects(Currency currency) {
  for (auto& h : goldGOs)
    if (auto* go = h.Get()) ui::Tools::SetActive(*go, currency == Currency::Gold);
  for (auto& h : diamondGOs)
    if (auto* go = h.Get()) ui::Tools::SetActive(*go, currency == Currency::Diamond);
}

void PopupModal::SetLabel(const engine::Handle<ui::Label>& label, const std::string& text) {
  // Templates differ in the labels they have; a missing one is skipped, so the setups need no
  // checks of their own.
  if (auto* l = label.Get()) l->SetText(text);
}

void PopupModal::Play(const services::AudioClipRef& clip, float volume) {
  // An unset clip or an absent sound manager means silence, and the button step carries on.
  if (!clip) return;
  if (auto* sound = SoundManager::Instance()) sound->PlaySound(clip, volume);
}
