/*
 * Builds the event popup's whole object tree in code and registers it, with its particle bursts,
 * as templates. BuildEventPopup adds the HalloweenEvent component first, then passes it through
 * the builders for the body, the loading overlay and the reveal panel, which store the parts they
 * make in its fields and bind clicks to its methods. Nothing here runs the popup: the builders
 * only set the starting state, with overlays and alternative faces switched off. Drawing and touch
 * order rest on the depth values, so a new part needs a depth from the right band.
 */
#include "match/event/event_popup_layout.h"

#include <string>

#include "battle/widgets/action_card.h"
#include "battle/widgets/card_templates.h"
#include "battle/widgets/hero_card.h"
#include "foundation/popups/popup_templates.h"
#include "match/event/halloween_event.h"
#include "platform/engine/animation.h"
#include "platform/engine/world.h"
#include "platform/services/audio.h"
#include "platform/ui/ui.h"

namespace match {

namespace {

using engine::GameObject;
using engine::Vector3;

// Depth bands inside the popup's panel: what lies above catches the pointer first. The reveal
// panel covers the body, its card back covers the revealed card until tapped.
enum Depth {
  kSplash = 0,
  kBox = 1,
  kArt = 2,
  kText = 3,
  kButton = 4,
  kButtonText = 5,
  // The overlay uses 20 and 21: above the body, which ends at 5, and below the reveal panel, which
  // starts at 30.
  kLoading = 20,
  kCollectBackdrop = 30,
  kCollectGlow = 31,
  kCollectCard = 32,
  kCardBack = 40,
  // The button's label takes 42 and the bursts 43, so a burst shows over everything in the reveal
  // panel.
  kCollectButton = 41,
};

// Makes a bare object without a widget, used to group parts so that they can be moved or switched
// on and off together.
GameObject& Child(GameObject& parent, const std::string& name, Vector3 at = {}) {
  auto& go = ui::Tools::AddChild(parent, name);
  go.transform().localPosition = at;
  return go;
}

ui::Sprite& AddSprite(GameObject& parent, const std::string& name, const std::string& image, int w, int h,
                      Vector3 at, int depth) {
  auto& s = ui::Tools::AddWidget<ui::Sprite>(parent, name, w, h);
  s.SetSpriteName(image);
  s.depth = depth;
  s.transform().localPosition = at;
  return s;
}

ui::Label& AddLabel(GameObject& parent, const std::string& name, int size, int w, Vector3 at, int depth,
                    const std::string& key = {}) {
  // The height follows the font size with 12 units to spare: size 28 gives a label 40 high.
  auto& l = ui::Tools::AddWidget<ui::Label>(parent, name, w, size + 12);
  l.fontSize = size;
  l.depth = depth;
  l.alignment = ui::Label::Alignment::Center;
  l.transform().localPosition = at;
  // Texts no code writes follow the table by key.
  if (!key.empty()) l.gameObject().AddComponent<ui::Localize>().key = key;
  return l;
}

// Makes a sprite clickable by adding a collider for the pointer and a button. The click method is
// bound by its name as text, so renaming it in HalloweenEvent means changing the string here too.
// The depth is always kButton; callers that need another set it on the sprite afterwards.
ui::Button& AddButton(GameObject& parent, const std::string& name, const std::string& image, int w, int h,
                      Vector3 at, HalloweenEvent& target, const char* method) {
  auto& sprite = AddSprite(parent, name, image, w, h, at, kButton);
  sprite.gameObject().AddComponent<ui::BoxCollider>();
  auto& button = sprite.gameObject().AddComponent<ui::Button>();
  ui::EventDelegate::Add(button.onClick, ui::EventDelegate(&target, method));
  return button;
}

// A card widget made from its template, placed like the screens place theirs.
template <class T>
T* AddCardWidget(GameObject& parent, const char* path, Vector3 at, int depth) {
  GameObject* original = engine::Resources::Load(path);
  // Without a registered template the caller gets null and leaves its popup field unset, so the
  // rest of the popup is still built.
  if (!original) return nullptr;
  GameObject& go = ui::Tools::AddChild(parent, *original);
  go.transform().localPosition = at;
  // Only the copy's root widget gets the new depth; the widgets below it are not touched here.
  if (auto* widget = go.GetComponent<ui::Widget>()) widget->depth = depth;
  return go.GetComponent<T>();
}

// ---- the body ----------------------------------------------------------------------------------

void BuildReward(GameObject& body, HalloweenEvent& popup) {
  // The whole reward frame is one button, and its contents are children of it, so they move and
  // scale with it.
  auto& reward = AddButton(body, "RewardItem", "event_reward_frame", 300, 340, {-220, 20, 0}, popup, "OnClickCollect");
  GameObject& item = reward.gameObject();
  // The frame lies under what it shows; its contents catch no pointer, so a tap on them still
  // reaches the frame's button.
  item.GetComponent<ui::Sprite>()->depth = kArt;
  popup.rewardItem = item;
  auto& press = item.AddComponent<ui::ButtonScale>();
  // The press effect scales the frame's own object, and with it the cards, amounts and banner
  // inside.
  press.tweenTarget = item;

  popup.cardsPack = AddSprite(item, "CardsPack", "event_card_pack", 150, 200, {0, 40, 0}, kText).gameObject();
  // The hero card takes the same place and depth as the card pack, so the two are meant as
  // alternatives.
  if (auto* hero = AddCardWidget<HeroCard>(item, battle::kHeroCardTileTemplate, {0, 40, 0}, kText)) {
    hero->gameObject().SetName("HeroCard");
    popup.heroCard = *hero;
  }
  // Gold and diamonds each have a group of their own, which keeps the icon and its amount
  // together.
  auto& gold = Child(item, "Gold", {-60, -120, 0});
  AddSprite(gold, "Icon", "icon_gold", 40, 40, {-30, 0, 0}, kButton);
  popup.coinLabel = AddLabel(gold, "CoinLabel", 28, 80, {25, 0, 0}, kButtonText);
  auto& diamond = Child(item, "Diamond", {70, -120, 0});
  AddSprite(diamond, "Icon", "icon_diamond", 40, 40, {-30, 0, 0}, kButton);
  popup.diamondLabel = AddLabel(diamond, "DiamondLabel", 28, 80, {25, 0, 0}, kButtonText);

  auto& complete = AddSprite(item, "RewardComplete", "event_reward_ready", 280, 60, {0, -165, 0}, kButton);
  AddLabel(complete.gameObject(), "Label", 26, 260, {}, kButtonText, "CollectNow");
  popup.rewardComplete = complete.gameObject();

  // The pumpkin beats while the reward waits to be collected.
  auto& pumpkin = AddSprite(item, "Pumpkin", "event_pumpkin", 90, 90, {120, 150, 0}, kButton);
  auto& pulse = pumpkin.gameObject().AddComponent<ui::TweenScale>();
  pulse.from = Vector3::One();
  pulse.to = {1.15f, 1.15f, 1.f};
  pulse.duration = 0.6f;
  // Ping-pong runs the scale from 1 to 1.15 in 0.6 seconds and back in another 0.6, so one beat
  // lasts 1.2 seconds.
  pulse.style = ui::Tweener::Style::PingPong;
  pulse.method = ui::Tweener::Method::EaseInOut;
  // Starts switched off, so the pumpkin rests until the tween is enabled through
  // pumpkinTweenScale.
  pulse.SetEnabled(false);
  popup.pumpkinTweenScale = pulse;
}

void BuildProgress(GameObject& body, HalloweenEvent& popup) {
  auto& bar = Child(body, "Progress", {150, 110, 0});
  AddSprite(bar, "Background", "bar_background", 380, 36, {}, kArt);
  auto& fill = AddSprite(bar, "Fill", "event_bar_fill", 380, 36, {}, kText);
  // A filled sprite is cut off rather than squeezed: at a fill amount of 0.5, 190 of the 380 units
  // show.
  fill.type = ui::Sprite::Type::Filled;
  fill.fillDirection = ui::Sprite::FillDirection::Horizontal;
  fill.SetFillAmount(0);
  popup.progressBar = fill;
  popup.progressLabel = AddLabel(bar, "ProgressLabel", 26, 360, {}, kButtonText);
  // Attached to the body, not the bar, so hiding the bar's group would leave the best score
  // visible.
  popup.highestScoreLabel = AddLabel(body, "HighestScoreLabel", 28, 400, {150, 40, 0}, kText);
}

void BuildFightButton(GameObject& body, HalloweenEvent& popup) {
  auto& holder = Child(body, "FightButtonContainer", {150, -120, 0});
  popup.fightButtonContainer = holder;
  // One button carries both faces, so OnClickFight receives the tap whether the fight or the
  // countdown is showing.
  auto& fight = AddButton(holder, "FightButton", "btn_fight", 320, 100, {}, popup, "OnClickFight");
  popup.fightButton = fight;
  auto& fightFace = Child(fight.gameObject(), "FightContainer");
  AddLabel(fightFace, "Label", 34, 300, {}, kButtonText, "Fight");
  popup.fightContainer = fightFace;
  // The waiting face: the time to the next period and the price of not waiting.
  auto& awaitFace = Child(fight.gameObject(), "AwaitContainer");
  popup.awaitContainer = awaitFace;
  popup.waitTimeLabel = AddLabel(awaitFace, "WaitTimeLabel", 30, 300, {0, 18, 0}, kButtonText);
  AddSprite(awaitFace, "Icon", "icon_diamond", 34, 34, {-30, -22, 0}, kButtonText);
  popup.cooldownCostLabel = AddLabel(awaitFace, "CooldownCostLabel", 26, 100, {20, -22, 0}, kButtonText);
  // Hidden at the start, since both faces lie on the same button and their texts would overlap.
  awaitFace.SetActive(false);

  // Lies exactly where the fight button does, but outside its container, so that one can be shown
  // while the other is hidden.
  auto& finished = Child(body, "FinishedContainer", {150, -120, 0});
  AddSprite(finished, "Mark", "event_finished", 320, 100, {}, kArt);
  AddLabel(finished, "Label", 34, 300, {}, kText, "Max");
  finished.SetActive(false);
  popup.finishedContainer = finished;
}

GameObject& BuildBody(GameObject& root, HalloweenEvent& popup) {
  // The body starts at the hidden position. Its parts are placed relative to it, so moving this
  // one object slides them all.
  auto& body = Child(root, "Container", HalloweenEvent::kHiddenPosition);
  popup.container = body;
  AddSprite(body, "Box", "event_box", 900, 560, {}, kBox);
  AddLabel(body, "Title", 40, 600, {0, 240, 0}, kText, "Events");
  popup.descriptionLabel = AddLabel(body, "DescriptionLabel", 28, 300, {-220, 210, 0}, kText);
  AddButton(body, "CloseButton", "button_close", 64, 64, {420, 250, 0}, popup, "OnClose");
  BuildReward(body, popup);
  BuildProgress(body, popup);
  BuildFightButton(body, popup);
  return body;
}

// The room's own loading overlay: the fight waits on the real-time service, not the backend.
void BuildLoading(GameObject& root, HalloweenEvent& popup) {
  // A child of the root, not of the body, so it stays centred wherever the body has slid to.
  auto& loading = Child(root, "LoadingPopup");
  auto& shade = AddSprite(loading, "Backdrop", "backdrop", 2560, 1440, {}, kLoading);
  shade.SetColor({0, 0, 0, 0.6f});
  // While the overlay is active, its collider takes the taps that would otherwise reach the body's
  // buttons.
  shade.gameObject().AddComponent<ui::BoxCollider>();
  AddSprite(loading, "Spinner", "loading_spinner", 96, 96, {0, 30, 0}, kLoading + 1);
  AddLabel(loading, "Label", 30, 400, {0, -50, 0}, kLoading + 1, "Loading");
  loading.SetActive(false);
  popup.loadingPopup = loading;
}

void BuildCollectPanel(GameObject& root, HalloweenEvent& popup) {
  auto& panel = Child(root, "CollectPanel");
  popup.collectPanel = panel;
  auto& shade = AddSprite(panel, "Backdrop", "backdrop", 2560, 1440, {}, kCollectBackdrop);
  shade.SetColor({0, 0, 0, 0.85f});
  // Keeps taps off the body while the panel is open. The panel's own buttons must therefore lie
  // deeper than kCollectBackdrop.
  shade.gameObject().AddComponent<ui::BoxCollider>();
  auto& title = Child(panel, "CollectTitleContainer", {0, 260, 0});
  AddLabel(title, "Label", 40, 600, {}, kCollectGlow, "CollectNow");
  popup.collectTitleContainer = title;
  popup.cardGlow = AddSprite(panel, "CardGlow", "event_card_glow", 420, 520, {}, kCollectGlow);

  auto& cards = Child(panel, "CardContainer");
  popup.cardContainer = cards;
  // The action card and the hero card share one place and depth, and both start inactive; the one
  // that was won has to be activated.
  if (auto* card = AddCardWidget<ActionCard>(cards, battle::kCardTileTemplate, {}, kCollectCard)) {
    card->gameObject().SetName("ActionCard");
    card->gameObject().SetActive(false);
    popup.actionCard = *card;
  }
  if (auto* hero = AddCardWidget<HeroCard>(cards, battle::kHeroCardTileTemplate, {}, kCollectCard)) {
    hero->gameObject().SetName("CollectHeroCard");
    hero->gameObject().SetActive(false);
    popup.collectHeroCard = *hero;
  }
  auto& back = AddButton(cards, "CardBack", "card_back", 190, 270, {}, popup, "OnClickedCollectCard");
  // AddButton left it at depth 4, under the card and the backdrop; at 40 it hides the card and
  // gets the tap.
  back.GetComponent<ui::Sprite>()->depth = kCardBack;
  popup.cardBack = back.gameObject();

  auto& burst = Child(panel, "CollectParticle", {0, 0, -1});
  auto& particles = burst.AddComponent<engine::ParticleSystem>();
  particles.duration = 1.f;
  popup.collectParticle = particles;

  auto& close = AddButton(panel, "CloseCollectButton", "button_green", 220, 80, {0, -260, 0}, popup, "OnCloseCollect");
  // Raised for the same reason: at depth 4 the backdrop's collider at 30 would catch the tap
  // first.
  close.GetComponent<ui::Sprite>()->depth = kCollectButton;
  AddLabel(close.gameObject(), "Label", 28, 200, {}, kCollectButton + 1, "Ok");
  popup.closeCollectButton = close.gameObject();
  // The panel is switched off as a whole, so its parts can keep their own states for when it
  // opens.
  panel.SetActive(false);
}

void BuildEventPopup(GameObject& root) {
  root.AddComponent<ui::Panel>().depth = popup_templates::kPanelDepth;
  // Must exist before the builders run, since they write into its fields and use it as the target
  // of the clicks.
  auto& popup = root.AddComponent<HalloweenEvent>();
  auto& splash = AddSprite(root, "Splash", "event_splash", 2560, 1440, {}, kSplash);
  // Alpha starts at 0, so the dark tint stays unseen until it is raised through popup.splash.
  splash.SetColor({0.08f, 0.02f, 0.12f, 0.f});
  // Touches meant for the screen behind stop here.
  splash.gameObject().AddComponent<ui::BoxCollider>();
  popup.splash = splash;
  BuildBody(root, popup);
  BuildLoading(root, popup);
  BuildCollectPanel(root, popup);

  popup.feedbackParticle = engine::AssetRef<GameObject>(engine::Resources::Load(kEventFeedbackTemplate));
  // Loaded in rarity order, as are the glow colours below, so one rarity index fits both lists.
  for (const char* path : kEventRevealBurstTemplates)
    popup.collectParticles.emplace_back(engine::Resources::Load(path));
  popup.glowColors.assign(kEventGlowColors.begin(), kEventGlowColors.end());
  popup.openCardPackSound = services::MakeClip("open_card_pack", 1.2f);
}

// A burst: a sprite of the rarity's colour whose particles play once as it appears.
void BuildBurst(GameObject& root, const std::string& image, engine::Color color, int size) {
  // The depth puts the burst above the reveal panel's close button and its label.
  auto& sprite = AddSprite(root, "Burst", image, size, size, {}, kCollectButton + 2);
  sprite.SetColor(color);
  auto& particles = root.AddComponent<engine::ParticleSystem>();
  particles.startColor = color;
  particles.duration = 1.5f;
  particles.playOnAwake = true;
}

}  // namespace

void RegisterEventPopupTemplate() {
  // The bursts first: the popup's template holds them.
  engine::Resources::Register(kEventFeedbackTemplate, [](GameObject& root) {
    BuildBurst(root, "event_feedback_burst", {1.f, 0.6f, 0.1f, 1.f}, 200);
  });
  // The index is captured by value, because the builder may run after the loop variable is gone.
  // It picks both path and colour, so the two arrays must stay the same length. Sizes go from 300
  // for rarity 0 up to 480 for rarity 3.
  for (std::size_t rarity = 0; rarity < kEventRevealBurstTemplates.size(); ++rarity)
    engine::Resources::Register(kEventRevealBurstTemplates[rarity], [rarity](GameObject& root) {
      // Rarer cards burst wider.
      BuildBurst(root, "event_reveal_burst", kEventGlowColors[rarity], 300 + 60 * static_cast<int>(rarity));
    });
  engine::Resources::Register(std::string(popup_templates::kEvent), BuildEventPopup);
}

}  // namespace match
