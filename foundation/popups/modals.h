#pragma once
// The popup service: every dialog and overlay of the game opens through it. Each popup is made
// from its template the first time it is needed, placed under the first interface root of the
// loaded scenes and reused while its object lives; it dies with its scene and is made again on
// the next show.
//
// The popup-open flag: set at every show and recomputed from the live popups whenever one of them
// stops being shown, whichever way that happens (through ClosePopup, by deactivating itself, by
// dying with its scene, or because its template could not be made). A screen that reads the flag
// to hold back its own input is therefore never locked out after the last popup went away.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/currency.h"
#include "foundation/singleton/singleton.h"
#include "foundation/text/lang_keys.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"

class PopupModal;
class PopupTooltip;

using Game::Backend::DataModels::Currency;

// A popup that can be told to close. Each popup calls its own ClosePopup from its close button
// or its Escape handling.
class IClosable {
 public:
  virtual ~IClosable() = default;
  virtual void ClosePopup() = 0;
};

// The king's mood in tutorial dialogs.
enum class King { Happy = 0, Sad = 1, Surprised = 2 };

class Modals : public com::qor::standards::Singleton<Modals> {
 public:
  // Resource paths of the popups loaded by path.
  static constexpr std::string_view kWarningPath = "PopupModals/ShowWarningPopup";
  static constexpr std::string_view kNoMoneyPath = "PopupModals/ShowNoMoneyPopup";
  static constexpr std::string_view kPaymentPath = "PopupModals/ShowPaymentConfirmation";
  static constexpr std::string_view kCoinVideoPath = "PopupModals/ShowCoinVideoPopup";
  static constexpr std::string_view kQuestionPath = "PopupModals/ShowQuestionPopup";
  static constexpr std::string_view kWatchVideoPath = "PopupModals/ShowWatchVideo";
  static constexpr std::string_view kTutorialPath = "PopupModals/ShowTutorialPopup";
  static constexpr std::string_view kLoadingPath = "PopupModals/ShowLoadingPopup";
  static constexpr std::string_view kStorePath = "PopupModals/ShowStorePopup";
  static constexpr std::string_view kCardDescriptionPath = "PopupModals/ShowCardDescription";
  static constexpr std::string_view kNewsPath = "PopupModals/PopupNews";
  // The games service's own screens, drawn as a dialog of this layer.
  static constexpr std::string_view kGamesServicePath = "PopupModals/ShowGamesServiceScreen";

  // The dialog shown last; other parts adjust it after a show.
  engine::Handle<PopupModal> currentPopupModal;
  // Some popup is open (see the header comment). The collection screens' description popups,
  // which are not the service's, write it directly.
  bool isPopupOpen = false;

  // Templates set on the service's own template ("Modals"), by resource path: the template store
  // may unload a template and build it again, so the service names them rather than holding them.
  std::string _currenciesFeedbackTemplate;
  std::string _levelUpFeedbackTemplate;
  std::string _tooltipTemplate;
  std::string _starterPackTemplate;
  std::string _profileTemplate;
  std::string _rateTemplate;
  std::string _eventTemplate;
  std::string _kingdomLevelTemplate;

  // Every popup object the service made; destroyed ones are dropped after each scene load.
  std::vector<engine::Handle<engine::GameObject>> _popupsList;
  engine::Handle<engine::GameObject> _warningPopup, _confirmationPopup, _coinVideoPopup, _storePopup,
      _questionPopup, _cardDescriptionPopup, _watchVideoPopup, _tutorialPopup, _noMoneyPopup, _loadingPopup,
      _newsPopup, _gamesServicePopup;
  engine::Handle<engine::GameObject> _currenciesFeedPopup, _levelUpFeedPopup, _tooltipObj, _starterPackObj,
      _profileObj, _rateObj, _eventObj, _kingdomLevelObj;

  // ---- dialogs (texts by key, looked up at the call)
  static void ShowWarning(std::function<void()> confirm, LangKeys body, LangKeys button);
  static void ShowNoMoneyPopup(LangKeys body, LangKeys button, LangKeys storeButton);
  static void ShowPaymentConfirmation(int cost, Currency currency, std::function<void()> confirm, LangKeys body,
                                      LangKeys positive, LangKeys negative);
  static void ShowCoinVideoPopup(int coinCost, Currency currency, std::function<void()> video,
                                 std::function<void()> coin, LangKeys body);
  static void ShowQuestionPopup(std::function<void()> positive, std::function<void()> negative, LangKeys body,
                                LangKeys positiveText, LangKeys negativeText);
  static void ShowWatchVideo(std::function<void()> confirm, int reward);
  static void ShowTutorialPopup(std::function<void()> confirm, King mood, LangKeys body, LangKeys button);
  static void ShowRatePopup(std::function<void()> confirm);
  // A warning whose texts are already localised (the services' dialogs and the games service).
  static void ShowWarningText(std::function<void()> confirm, const std::string& body, const std::string& button);

  // ---- other popups; each returns the popup's object, or null when it could not be made
  static engine::GameObject* ShowLoadingPopup();
  static engine::GameObject* ShowNewsPopup();
  // With `active` false the store is made (its components run their creation hooks) and hidden
  // again at once, and the flag is cleared. With true the store's opening is reported.
  static engine::GameObject* ShowStorePopup(bool active);
  static engine::GameObject* ShowCardDescriptionPopup();
  static engine::GameObject* ShowCurrenciesFeedbackPopup();
  static engine::GameObject* ShowLevelUpFeedback();
  static engine::GameObject* ShowStarterPack();
  static engine::GameObject* ShowProfilePopup();
  static engine::GameObject* ShowEventPopup();
  static engine::GameObject* ShowKingdomLevelPopup();
  // The tooltip at a world position; the text is already localised.
  static void ShowTooltip(const std::string& text, engine::Vector3 position);

  // The card description and the currency fly-out are components of the menu layer, which sits
  // above this one: the caller names the component type, and the call binds at compile time.
  template <class Description, class Card>
  static void ShowCardDescription(const Card& card) {
    if (auto* d = ComponentOf<Description>(ShowCardDescriptionPopup())) d->ShowDescription(card);
  }
  template <class Description, class Card>
  static void ShowCardDescription(const Card& card, std::function<void()> purchase, bool isGoldCost,
                                  int purchaseCost) {
    if (auto* d = ComponentOf<Description>(ShowCardDescriptionPopup()))
      d->ShowDescription(card, std::move(purchase), isGoldCost, purchaseCost);
  }
  template <class Feedback>
  static void ShowCurrenciesFeedback(int amount, engine::Vector3 position, Currency currency) {
    if (auto* f = ComponentOf<Feedback>(ShowCurrenciesFeedbackPopup())) f->CurrencyFeedback(amount, currency, position);
  }

  // ---- closing and state
  // Hides the popup (its whole subtree) and recomputes the flag.
  static void ClosePopup(engine::GameObject* popup);
  static void CloseLoading();
  bool IsLoading() const;
  engine::GameObject* CoinVideoPopupGO() const { return _coinVideoPopup.Get(); }
  // The store's component (the type named "StoreModal"), set when the store is shown or made.
  engine::Component* PopupStore() const { return m_popupStore.Get(); }
  void SetPopupStore(engine::Component* store) { m_popupStore = store; }
  PopupTooltip* GetPopupTooltip() const;
  void SetPopupTooltip(PopupTooltip* tooltip);
  static bool HasInitTutorial();
  static void SetHasInitTutorial(bool running);
  // Sets the flag from the live popups: true while any of them is shown.
  void RefreshPopupOpen();

  // Lets the music, the rewarded video and the games service open this service's popups. Safe to
  // call more than once; the service also does it when it is created.
  static void InstallServiceHooks();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  template <class T>
  static T* ComponentOf(engine::GameObject* go) {
    return go ? go->GetComponent<T>() : nullptr;
  }
  // Getting a popup: from its cached object, else from the template at `path`.
  engine::GameObject* GetPopup(std::string_view path, engine::Handle<engine::GameObject>& cached);
  // Shows a dialog loaded by path and makes it the current one; null when it has no dialog.
  PopupModal* ShowDialog(std::string_view path, engine::Handle<engine::GameObject>& cached);
  void OnSceneLoaded(engine::Scene& scene);

  engine::Handle<engine::Component> m_popupStore;
  engine::Handle<engine::Component> m_popupTooltip;
  bool m_hasInitTutorial = false;
};

// Put by the service on every popup it makes: when the popup stops being shown in any way, the
// service's flag is recomputed.
class PopupPresence : public engine::Component {
 public:
  engine::Handle<Modals> service;
  void OnDisable() override;
};
