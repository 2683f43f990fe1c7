// The popup service and its dialogs as a player meets them: a popup is reused, a dialog can refuse
// to close, a payment checks the balance, Escape closes dialogs except during the tutorial, and
// the popup-open flag follows what is really on screen.

#include <gtest/gtest.h>

#include "foundation/services/audio/sound_clips.h"
#include "foundation/services/service_popups.h"
#include "foundation/ui_utils/button_show_tooltip.h"
#include "platform/services/games_service.h"
#include "tests/foundation_popups/popups_fixture.h"

namespace popupstest {
namespace {

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;

// The store's component as the menu layer names it: the service finds it by that name.
class StoreModal : public engine::Component {};

// Stand-ins for the menu layer's card description and currency fly-out.
struct Card {
  int id = 0;
};
class ShowCardDescription : public engine::Component {
 public:
  std::string mode;
  int cardId = -1;
  // The two overloads leave different words in mode, so a test can tell which one the service
  // picked: a card alone gives "upgrade".
  void ShowDescription(const Card& card) { mode = "upgrade", cardId = card.id; }
  // The callback is unnamed and dropped; only the flag, the cost and the card are recorded. False
  // with a cost of 30 gives "purchase diamond 30".
  void ShowDescription(const Card& card, std::function<void()>, bool isGoldCost, int cost) {
    mode = std::string("purchase ") + (isGoldCost ? "gold " : "diamond ") + std::to_string(cost);
    cardId = card.id;
  }
};
class CurrenciesFeedback : public engine::Component {
 public:
  std::string last;
  // Packs the arguments into one string to compare. The currency is written as its enum number and
  // the float with six decimals, so 50, Gold and x = 1 give "50 0 1.000000".
  void CurrencyFeedback(int val, Currency currency, engine::Vector3 initPos) {
    last = std::to_string(val) + " " + std::to_string(static_cast<int>(currency)) + " " + std::to_string(initPos.x);
  }
};

using ModalsTest = PopupTest;

TEST_F(ModalsTest, ASecondWarningReusesTheObjectWithTheNewTextsAndCallback) {
  std::vector<std::string> ran;
  Modals::ShowWarning([&] { ran.push_back("first"); }, LangKeys::NoGold, LangKeys::Ok);
  // Kept as a raw pointer so that the checks after the second show can compare addresses: the same
  // address means the object was reused, not rebuilt.
  GameObject* first = M()._warningPopup.Get();
  ASSERT_TRUE(Shown(first));
  EXPECT_EQ(first->transform().parent(), &root().transform());
  EXPECT_EQ(LabelText(first, "Body"), Text(LangKeys::NoGold));

  Modals::ShowWarning([&] { ran.push_back("second"); }, LangKeys::NoConnection, LangKeys::Retry);
  EXPECT_EQ(M()._warningPopup.Get(), first);
  // Showing a popup again must not list it twice.
  EXPECT_EQ(M()._popupsList.size(), 1u);
  EXPECT_EQ(M().currentPopupModal.Get(), first->GetComponent<PopupModal>());
  EXPECT_EQ(LabelText(first, "Body"), Text(LangKeys::NoConnection));
  EXPECT_EQ(LabelText(first, "PositiveButton/Label"), Text(LangKeys::Retry));

  ASSERT_TRUE(Click(first, "PositiveButton"));
  // Comparing the whole vector shows that the second callback replaced the first. Had the two been
  // chained, "first" would be in it as well.
  EXPECT_EQ(ran, std::vector<std::string>{"second"});
  EXPECT_FALSE(Shown(first));
  EXPECT_FALSE(M().isPopupOpen);
  EXPECT_EQ(LastOneShot(), std::make_pair(sound_clips::Click()->name, 1.f));
}

TEST_F(ModalsTest, ADialogThatBlocksClosingStaysOpenButStillRunsItsCallback) {
  int ran = 0;
  Modals::ShowWarning([&] { ++ran; }, LangKeys::GameOutdated, LangKeys::Update);
  GameObject* popup = M()._warningPopup.Get();
  // The block can only be set after the show, which is what makes this dialog the current one.
  M().currentPopupModal->SetCanBlockClose(true);

  ASSERT_TRUE(Click(popup, "PositiveButton"));
  // Running the callback and closing are separate steps of a button click: the callback and the
  // click sound happen even when the close is refused.
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(LastOneShot(), std::make_pair(sound_clips::Click()->name, 1.f));
  EXPECT_TRUE(Shown(popup));

  engine::InputFeed::TapKey(engine::KeyCode::Escape);
  Step(3);
  EXPECT_TRUE(Shown(popup));
  EXPECT_TRUE(M().isPopupOpen);
  // Escape only tries to close. It does not count as pressing the button, so the callback has
  // still run just once.
  EXPECT_EQ(ran, 1);

  // The caller that blocked it clears the block again; the same object carries it until then.
  M().currentPopupModal->SetCanBlockClose(false);
  M().currentPopupModal->ClosePopup();
  EXPECT_FALSE(Shown(popup));
}

TEST_F(ModalsTest, PaymentChecksTheBalanceOfItsCurrencyOnly) {
  struct Case {
    const char* what;
    Currency currency;
    int gold, diamond;
    bool confirms;
    LangKeys noMoneyBody;
  };
  // The price is 100 in each case. The short cases hold 99 of the currency asked for and 1000 of
  // the other, so a check that read the wrong balance would let them through. The exact cases hold
  // 100 and 0, which pins the test at "at least the price". The empty braces stand where no
  // refusal text is read, because noMoneyBody is used only when confirms is false.
  const Case cases[] = {
      {"gold short by one", Currency::Gold, 99, 1000, false, LangKeys::NoGold},
      {"gold exactly", Currency::Gold, 100, 0, true, {}},
      {"diamonds short", Currency::Diamond, 1000, 99, false, LangKeys::NoDiamond},
      {"diamonds exactly", Currency::Diamond, 0, 100, true, {}},
      {"hero experience: no balance test", Currency::HeroExp, 0, 0, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture's balance hook reads these fields at the time of the call, so a new balance
    // takes effect without installing the hook again.
    SetBalance(c.gold, c.diamond);
    // Without this, the sound of an earlier case could satisfy the check on the last one-shot.
    services::Audio::recorder().Clear();
    int paid = 0;
    Modals::ShowPaymentConfirmation(100, c.currency, [&] { ++paid; }, LangKeys::ConfirmPayment, LangKeys::Yes,
                                    LangKeys::No);
    GameObject* payment = M()._confirmationPopup.Get();
    ASSERT_TRUE(Shown(payment));
    EXPECT_EQ(Shown(Part(payment, "Gold")), c.currency == Currency::Gold);
    EXPECT_EQ(Shown(Part(payment, "Diamond")), c.currency == Currency::Diamond);
    // The gold cases come first, so from the third case on this also shows that an earlier "100"
    // does not linger in the label.
    EXPECT_EQ(LabelText(payment, "Gold/Cost"), c.currency == Currency::Gold ? "100" : "");

    ASSERT_TRUE(Click(payment, "PositiveButton"));
    // The payment dialog closes whether or not the balance suffices; only the callback depends on
    // the balance.
    EXPECT_FALSE(Shown(payment));
    EXPECT_EQ(paid, c.confirms ? 1 : 0);
    GameObject* noMoney = M()._noMoneyPopup.Get();
    if (c.confirms) {
      EXPECT_EQ(LastOneShot(), std::make_pair(sound_clips::Confirm()->name, 2.f));
      // Shown is false for a null object too, so this holds whether the refusal dialog was never
      // built or was built and then closed.
      EXPECT_FALSE(Shown(noMoney));
    } else {
      ASSERT_TRUE(Shown(noMoney));
      EXPECT_EQ(LabelText(noMoney, "Body"), Text(c.noMoneyBody));
      EXPECT_EQ(LabelText(noMoney, "PositiveButton/Label"), Text(LangKeys::Ok));
      EXPECT_EQ(LabelText(noMoney, "NegativeButton/Label"), Text(LangKeys::Shop));
      EXPECT_EQ(M().currentPopupModal.Get(), noMoney->GetComponent<PopupModal>());
      // Closes the refusal dialog too, so that the flag check below holds and the next case starts
      // with nothing open.
      ASSERT_TRUE(Click(noMoney, "PositiveButton"));
    }
    EXPECT_FALSE(M().isPopupOpen);
  }
}

TEST_F(ModalsTest, EscapeClosesEveryOpenDialogButNoneWhileTheTutorialRuns) {
  Modals::ShowWarning(nullptr, LangKeys::NoConnection, LangKeys::Ok);
  // The question becomes the newer of two open dialogs. With both up, the test can tell closing
  // every dialog from closing just the latest one.
  Modals::ShowQuestionPopup(nullptr, nullptr, LangKeys::ConfirmExit, LangKeys::Yes, LangKeys::No);
  GameObject* warning = M()._warningPopup.Get();
  GameObject* question = M()._questionPopup.Get();

  // The same key press is sent before and after this flag changes, so the flag alone accounts for
  // the different outcome.
  Modals::SetHasInitTutorial(true);
  engine::InputFeed::TapKey(engine::KeyCode::Escape);
  Step(3);
  EXPECT_TRUE(Shown(warning));
  EXPECT_TRUE(Shown(question));

  Modals::SetHasInitTutorial(false);
  engine::InputFeed::TapKey(engine::KeyCode::Escape);
  Step(3);
  EXPECT_FALSE(Shown(warning));
  EXPECT_FALSE(Shown(question));
  EXPECT_FALSE(M().isPopupOpen);
}

TEST_F(ModalsTest, TheFlagStaysSetUntilTheLastPopupCloses) {
  Modals::ShowWarning(nullptr, LangKeys::NoConnection, LangKeys::Ok);
  Modals::ShowLoadingPopup();
  // Closing one popup must not simply clear the flag, since the loading popup is still up.
  Modals::ClosePopup(M()._warningPopup.Get());
  EXPECT_TRUE(M().isPopupOpen);
  EXPECT_TRUE(M().IsLoading());
  // Any number of shows are undone by one close.
  Modals::ShowLoadingPopup();
  Modals::CloseLoading();
  EXPECT_FALSE(M().IsLoading());
  EXPECT_FALSE(M().isPopupOpen);
}

TEST_F(ModalsTest, TheFlagClearsHoweverThePopupWentAway) {
  // A popup that hides itself: the tooltip closes at the next ended touch.
  Modals::ShowTooltip("A hint", {0, 0, 0});
  ASSERT_TRUE(M().isPopupOpen);
  engine::InputFeed::MouseDown(0, ScreenAt(500, 300));
  engine::InputFeed::MouseUp(0, ScreenAt(500, 300));
  Step(3);
  EXPECT_FALSE(Shown(M()._tooltipObj.Get()));
  EXPECT_FALSE(M().isPopupOpen);

  // A popup whose template no layer registered is not shown, and is named in the log.
  LogCapture log;
  EXPECT_EQ(Modals::ShowNewsPopup(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "PopupModals/PopupNews"));
  // A show that fails must leave the flag clear, or the game would think a popup is open with
  // nothing on screen to close.
  EXPECT_FALSE(M().isPopupOpen);
  EXPECT_EQ(Modals::ShowProfilePopup(), nullptr);
  EXPECT_FALSE(M().isPopupOpen);

  // Popups die with their scene: the flag follows, and the next show builds anew under the new
  // scene's interface root.
  engine::SceneManager::RegisterScene("Next", [](engine::Scene&) {
    auto& r = GameObject::Create("UI Root");
    r.AddComponent<ui::Root>();
    r.AddComponent<ui::Camera>();
  });
  Modals::ShowLoadingPopup();
  ASSERT_TRUE(M().IsLoading());
  engine::SceneManager::LoadScene("Next");
  // LoadScene only requests the change; the old scene and its popups go during this step, so the
  // checks have to follow it.
  Step();
  EXPECT_FALSE(M().IsLoading());
  EXPECT_FALSE(M().isPopupOpen);
  // The list must drop the destroyed popups as well, not just report the flag as clear.
  EXPECT_TRUE(M()._popupsList.empty());
  Modals::CloseLoading();  // nothing to close: harmless
  GameObject* loading = Modals::ShowLoadingPopup();
  ASSERT_NE(loading, nullptr);
  EXPECT_EQ(loading->transform().parent()->gameObject().name(), "UI Root");
  EXPECT_EQ(loading->scene(), &engine::SceneManager::GetActiveScene());
  EXPECT_TRUE(M().isPopupOpen);
}

TEST_F(ModalsTest, AHiddenStoreLeavesOtherPopupsVisibleAndTheFlagCleared) {
  engine::Resources::Register(std::string(Modals::kStorePath), [](GameObject& go) { go.AddComponent<StoreModal>(); });
  Modals::ShowWarning(nullptr, LangKeys::NoConnection, LangKeys::Ok);
  GameObject* store = Modals::ShowStorePopup(false);
  ASSERT_NE(store, nullptr);
  EXPECT_FALSE(Shown(store));
  EXPECT_EQ(M().PopupStore(), store->GetComponent<StoreModal>());
  EXPECT_TRUE(Shown(M()._warningPopup.Get()));
  // Asking for the store hidden clears the flag even though the warning is still on screen.
  // ClosePopup differs: it leaves the flag set while another popup is open.
  EXPECT_FALSE(M().isPopupOpen);
  // The hidden store was built by the first call, so showing it later returns that same object.
  EXPECT_EQ(Modals::ShowStorePopup(true), store);
  EXPECT_TRUE(Shown(store));
}

TEST_F(ModalsTest, EachSetupFillsItsDialog) {
  Modals::ShowTutorialPopup(nullptr, King::Sad, LangKeys::TutorialPart_A1, LangKeys::Next);
  GameObject* tutorial = M()._tutorialPopup.Get();
  EXPECT_EQ(Part(tutorial, "King")->GetComponent<ui::Sprite>()->spriteName, "rei3");
  EXPECT_EQ(LabelText(tutorial, "Body"), Text(LangKeys::TutorialPart_A1));
  ASSERT_TRUE(Click(tutorial, "PositiveButton"));
  EXPECT_FALSE(Shown(tutorial));

  int video = 0, coin = 0;
  Modals::ShowCoinVideoPopup(25, Currency::Diamond, [&] { ++video; }, [&] { ++coin; }, LangKeys::VideoCaravan);
  GameObject* choice = M().CoinVideoPopupGO();
  EXPECT_EQ(LabelText(choice, "NegativeButton/Label"), "25");
  EXPECT_TRUE(Shown(Part(choice, "NegativeButton/DiamondIcon")));
  EXPECT_FALSE(Shown(Part(choice, "NegativeButton/GoldIcon")));
  // The balance is still the fixture's 0 here and the price is 25, yet the coin callback runs.
  // This dialog leaves the balance check to its caller, unlike the payment confirmation.
  ASSERT_TRUE(Click(choice, "NegativeButton"));
  EXPECT_EQ(std::make_pair(video, coin), std::make_pair(0, 1));

  Modals::ShowRatePopup(nullptr);
  GameObject* rate = M()._rateObj.Get();
  ASSERT_TRUE(Shown(rate));
  EXPECT_EQ(Part(rate, "King")->GetComponent<ui::Sprite>()->spriteName, "rei2");
  EXPECT_EQ(LabelText(rate, "Body"), "Enjoying the game? Please rate it in the store!");
  ASSERT_TRUE(Click(rate, "PositiveButton"));  // no callback: the button just closes
  EXPECT_FALSE(Shown(rate));
  EXPECT_FALSE(M().isPopupOpen);
}

TEST_F(ModalsTest, TheCloseButtonClosesAndLaterLayersPopupsBindByType) {
  Modals::ShowNoMoneyPopup(LangKeys::NoGold, LangKeys::Ok, LangKeys::Shop);
  GameObject* noMoney = M()._noMoneyPopup.Get();
  ASSERT_TRUE(Click(noMoney, "CloseButton"));
  EXPECT_FALSE(Shown(noMoney));
  Modals::ShowNoMoneyPopup(LangKeys::NoGold, LangKeys::Ok, LangKeys::Shop);
  // Uses the pointer from the first show, which works because the dialog is reused.
  ASSERT_TRUE(Click(noMoney, "CloseButton"));
  EXPECT_FALSE(Shown(noMoney));
  // Each show prepares the close button on the same object. One handler after two shows means that
  // handlers do not pile up and run several times per click.
  EXPECT_EQ(noMoney->transform().Find("CloseButton")->gameObject().GetComponent<ui::Button>()->onClick.size(), 1u);

  engine::Resources::Register(std::string(Modals::kCardDescriptionPath),
                              [](GameObject& go) { go.AddComponent<ShowCardDescription>(); });
  // The caller supplies the component type as a template argument, so the popup service needs no
  // knowledge of the layer that defines it.
  Modals::ShowCardDescription<ShowCardDescription>(Card{7});
  GameObject* description = M()._cardDescriptionPopup.Get();
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(description->GetComponent<ShowCardDescription>()->mode, "upgrade");
  Modals::ShowCardDescription<ShowCardDescription>(Card{8}, [] {}, false, 30);
  EXPECT_EQ(M()._cardDescriptionPopup.Get(), description);
  EXPECT_EQ(description->GetComponent<ShowCardDescription>()->mode, "purchase diamond 30");
  EXPECT_EQ(description->GetComponent<ShowCardDescription>()->cardId, 8);

  engine::Resources::Register(std::string(popup_templates::kCurrenciesFeedback),
                              [](GameObject& go) { go.AddComponent<CurrenciesFeedback>(); });
  Modals::ShowCurrenciesFeedback<CurrenciesFeedback>(50, {1, 0, 0}, Currency::Gold);
  EXPECT_EQ(M()._currenciesFeedPopup->GetComponent<CurrenciesFeedback>()->last, "50 0 1.000000");
}

TEST_F(ModalsTest, ATooltipButtonShowsItsKeysTextOrTheKeyItself) {
  // The key exists but its text is empty, which is the case where the button falls back to showing
  // the key.
  ui::Localization::Set("EmptyHint", "");
  auto& button = MakeButton(root(), "Info", 200, 0, 60, 60, 1);
  auto& hint = button.gameObject().AddComponent<ButtonShowTooltip>();
  // Spelling out the pair type in the first entry lets the compiler deduce the list's type; the
  // second entry can then use plain braces.
  for (auto [key, shown] : {std::pair<std::string, std::string>{"TooltipHeroMeleeStyle", Text(LangKeys::TooltipHeroMeleeStyle)},
                            {"EmptyHint", "EmptyHint"}}) {
    SCOPED_TRACE(key);
    // The same component gets a new key for the second round, so the text has to be looked up at
    // each click and not once at the start.
    hint.tagText = key;
    ASSERT_TRUE(ui::Camera::ClickObject(button.gameObject()));
    ASSERT_NE(M().GetPopupTooltip(), nullptr);
    EXPECT_EQ(M().GetPopupTooltip()->DescriptionText(), shown);
  }
}

TEST_F(ModalsTest, TheServicesOpenTheseDialogs) {
  // Connects the ServicePopups bundle made by the fixture to Modals. It must come before the calls
  // below, which reach the dialogs through that bundle.
  Modals::InstallServiceHooks();
  ServicePopups::ShowLoadingPopup();
  EXPECT_TRUE(M().IsLoading());
  ServicePopups::CloseLoading();
  EXPECT_FALSE(M().IsLoading());

  Modals::ShowWarning(nullptr, LangKeys::NoConnection, LangKeys::Ok);
  // The block belongs to the reused object and would outlast this warning. The dismissible warning
  // that follows has to lift it, or the player could not close it.
  M().currentPopupModal->SetCanBlockClose(true);
  // The texts are passed as key names, and "VideoInterrupted" has to arrive as the localised text
  // of the key with that name.
  ServicePopups::ShowWarning("VideoInterrupted", "Ok", /*dismissible=*/true);
  GameObject* warning = M()._warningPopup.Get();
  EXPECT_EQ(LabelText(warning, "Body"), Text(LangKeys::VideoInterrupted));
  EXPECT_FALSE(M().currentPopupModal->CanBlockClose());

  Modals::SetHasInitTutorial(true);
  EXPECT_TRUE(ServicePopups::HasInitTutorial());

  services::GamesService::ShowLeaderboardUI();
  GameObject* screen = M()._gamesServicePopup.Get();
  ASSERT_TRUE(Shown(screen));
  EXPECT_EQ(LabelText(screen, "Body"), Text(LangKeys::Ranking));
}

TEST_F(ModalsTest, TheTooltipLeansInwardsNearTheSides) {
  struct Case {
    float bubbleX, labelX;
  };
  // The label shifts by 150 towards the centre only when the bubble is strictly more than 300 from
  // it: -301 gives 150, while -300 and 300 give 0.
  for (const Case& c : {Case{350, -150}, Case{-301, 150}, Case{300, 0}, Case{-300, 0}, Case{0, 0}}) {
    SCOPED_TRACE(c.bubbleX);
    EXPECT_EQ(PopupTooltip::LabelOffsetFor(c.bubbleX), c.labelX);
  }
  // Through the service: a world point 350 interface pixels right of centre (plus the 50 the
  // bubble is lowered by).
  const float k = 2.f / 720.f;
  // k is the number of world units per interface pixel, with 720 pixels spanning 2 units. So 350 *
  // k is about 0.97 units and comes back as x = 350, while y comes back as 100 - 50 = 50.
  Modals::ShowTooltip("Right side", {350 * k, 100 * k, 0});
  PopupTooltip* tip = M().GetPopupTooltip();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->DescriptionText(), "Right side");
  EXPECT_NEAR(tip->tooltip->transform().localPosition.x, 350, 1e-3);
  EXPECT_NEAR(tip->tooltip->transform().localPosition.y, 50, 1e-3);
  // The position went through a float conversion and is compared with a tolerance; the label
  // offset is one of three fixed values and can be compared exactly.
  EXPECT_EQ(tip->descriptionLabel->transform().localPosition.x, -150);
  Modals::ShowTooltip("Left side", {-350 * k, 0, 0});
  EXPECT_EQ(tip->descriptionLabel->transform().localPosition.x, 150);
}

TEST_F(ModalsTest, AnOpenTooltipWithANewTextStaysThroughOneMoreTouch) {
  // Steps after the press and again after the release, so the two are handled in separate frames
  // and each call is one complete touch.
  auto touch = [&] {
    engine::InputFeed::MouseDown(0, ScreenAt(500, 300));
    Step();
    engine::InputFeed::MouseUp(0, ScreenAt(500, 300));
    Step();
  };
  Modals::ShowTooltip("First", {0, 0, 0});
  // Changing the text of an open tooltip buys it one touch: the first touch below leaves it up and
  // the second closes it. A tooltip shown once closes at its first touch.
  Modals::ShowTooltip("Second", {0, 0, 0});
  GameObject* tip = M()._tooltipObj.Get();
  touch();
  EXPECT_TRUE(Shown(tip));
  touch();
  EXPECT_FALSE(Shown(tip));
  // Closing also empties the text, so an old hint is not left behind for the next show.
  EXPECT_EQ(M().GetPopupTooltip()->DescriptionText(), "");
}

}  // namespace
}  // namespace popupstest
