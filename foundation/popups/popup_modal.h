#pragma once
// The generic dialog behind the warnings, payment confirmations, no-money notices, coin-or-video
// choices, questions, watch-video offers, the tutorial's king dialogs and the rate dialog. The
// popup service calls one setup operation on it, which fills the texts and binds the buttons;
// what a setup does not set keeps its value from the previous show of the same dialog object.
//
// The buttons are bound by method name, so a copy of a dialog calls its own methods.

#include <functional>
#include <string>
#include <vector>

#include "foundation/popups/modals.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"
#include "platform/services/audio.h"

namespace ui {
class Button;
class Label;
class Sprite;
}  // namespace ui

class PopupModal : public engine::Component, public IClosable {
 public:
  // Set on the template.
  services::AudioClipRef confirmSound;
  services::AudioClipRef clickSound;
  engine::Handle<ui::Label> bodyText;
  engine::Handle<ui::Label> posBtnText, negBtnText;
  engine::Handle<ui::Label> diamondCostText;
  std::vector<engine::Handle<engine::GameObject>> diamondGOs;
  engine::Handle<ui::Label> goldCostText;
  std::vector<engine::Handle<engine::GameObject>> goldGOs;
  engine::Handle<ui::Button> posBtn, negBtn;
  engine::Handle<ui::Button> closeBtn;  // optional
  engine::Handle<ui::Sprite> kingSprite;

  // What the positive and the negative button run after the dialog closed.
  std::function<void()> positiveAction;
  std::function<void()> negativeAction;

  // While set the dialog refuses to close. The caller that sets it also clears it.
  bool CanBlockClose() const { return m_canBlockClose; }
  void SetCanBlockClose(bool block) { m_canBlockClose = block; }

  // Closes through the popup service, unless closing is blocked.
  void ClosePopup() override;

  // ---- setups (a callback given as none becomes this dialog's ClosePopup, except in Payment)
  void Warning(std::function<void()> confirm, const std::string& body, const std::string& button);
  void Payment(int cost, Currency currency, std::function<void()> confirm, const std::string& body,
               const std::string& positive, const std::string& negative);
  void NoMoney(const std::string& body, const std::string& button, const std::string& storeButton);
  void CoinVideo(int coinCost, Currency currency, std::function<void()> video, std::function<void()> coin,
                 const std::string& body);
  void Question(std::function<void()> positive, std::function<void()> negative, const std::string& body,
                const std::string& positiveText, const std::string& negativeText);
  void WatchVideo(std::function<void()> confirm, int reward);
  void Tutorial(std::function<void()> confirm, King mood, const std::string& body, const std::string& button);
  void Rate(std::function<void()> confirm);

  // ---- adjusters used after a show
  void SetTexts(const std::string& newBodyText, const std::string& newBtnText);
  void SetBodyText(const std::string& newBodyText);
  std::string GetBodyText() const;
  // The positive button's state and look.
  void ToggleButton(bool enabled);
  // Hides the positive button's object.
  void DeactivateButtons();

  // ---- what the buttons run (bound by name)
  // Plays the confirm sound (payment) or the click, closes, then runs positiveAction, also when
  // the close was refused.
  void ConfirmStep(bool withPayment);
  // Plays the click, closes, then runs negativeAction.
  void CancelStep();
  // The payment dialog's positive button: confirms when the balance covers the cost, otherwise
  // closes and shows the no-money dialog. Nothing is debited here.
  void CheckPayment(int cost, Currency currency);
  // The no-money dialog's store button.
  void OpenStore();

  // The portrait of each mood.
  static std::string KingSpriteName(King mood);

  static void DeclareMethods(engine::MethodTable& m);

  void OnEnable() override;
  void Update() override;

 private:
  void Bind(const engine::Handle<ui::Button>& button, const char* method, std::vector<engine::Value> args = {});
  std::function<void()> OrClose(std::function<void()> callback);
  void ShowPriceObjects(Currency currency);
  static void SetLabel(const engine::Handle<ui::Label>& label, const std::string& text);
  void Play(const services::AudioClipRef& clip, float volume);

  bool m_canBlockClose = false;
  bool m_closeBound = false;
};
