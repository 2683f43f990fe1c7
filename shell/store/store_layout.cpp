/*
 * Builds the store popup's object tree in code and registers it as a template.
 * RegisterStoreTemplate reads the gold-pack table once and registers the bursts and the store;
 * when a store is made, BuildStore puts StoreModal, StoreCards and StoreRewards on one root, and
 * the helpers create the parts and hand them to these components. Offers, packs and bursts are
 * later addressed by list position, so the lists have to be filled in offer, pack or rarity order.
 * The card tile and burst templates have to be registered before a store is built, because
 * building loads them.
 */
#include "shell/store/store_layout.h"

#include <cstdint>
#include <limits>
#include <optional>

#include "battle/widgets/action_card.h"
#include "battle/widgets/card_templates.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_templates.h"
#include "platform/backend/document.h"
#include "platform/engine/animation.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/grid.h"
#include "platform/ui/panel.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/tweener.h"
#include "shell/heading/layout_parts.h"
#include "shell/store/store_cards.h"
#include "shell/store/store_modal.h"
#include "shell/store/store_pack.h"
#include "shell/store/store_rewards.h"

namespace shell {

namespace {

using engine::GameObject;
using engine::Vector3;
using namespace layout;

enum Depth { kBackdrop = 0, kBox = 1, kSection = 2, kArt = 3, kCard = 4, kText = 10, kButton = 11 };

constexpr int kListWidth = 1000;
constexpr int kListHeight = 500;
// Leaves 10 units on each side of the list: 1000 - 20 = 980, which is why the table starts 10
// units in from the view's left edge.
constexpr int kSectionWidth = kListWidth - 20;
// The burst of a bought card, by rarity.
constexpr const char* kBurstSprites[] = {"store_burst_common", "store_burst_rare", "store_burst_ultra",
                                         "store_burst_legendary"};

// A section's background: the table lays the sections out by it, from its left edge.
GameObject& Section(GameObject& table, const std::string& name, int height, const std::string& titleKey) {
  auto& section = Child(table, name);
  AddSprite(section, "Background", "store_section", kSectionWidth, height, {}, kSection);
  // The title sits 26 units below the top edge: in a section 230 high at y = 115 - 26 = 89. An
  // empty key gives none, for sections that carry a subtitle of their own.
  if (!titleKey.empty())
    AddLabel(section, "Title", 30, 400, {0, height / 2.f - 26, 0}, kText, titleKey);
  return section;
}

// Appends to the widget lists of StoreCards, so it has to be called with i rising from 0: the
// position in a list is the offer's number. The offers stand at x = -300, 0 and 300, and with
// buttons 240 wide that leaves 60 units between them.
void BuildOffer(GameObject& section, StoreCards& cards, int i) {
  auto& offer = Child(section, "Offer" + std::to_string(i), {-300.f + 300.f * i, -20, 0});
  auto& button = AddButton(offer, "ProductButton", "store_offer", 240, 300, {}, kArt);
  cards.productButtons.emplace_back(button);
  // Without the card template the offer is built with no tile; StoreCards then finds no entry in
  // actionCards and skips that part of the drawing.
  if (GameObject* original = engine::Resources::Load(battle::kCardTileTemplate)) {
    GameObject& tile = ui::Tools::AddChild(button.gameObject(), *original);
    tile.transform().localPosition = {0, 30, 0};
    cards.actionCards.emplace_back(tile.GetComponent<ActionCard>());
  }
  auto& quantity = AddLabel(button.gameObject(), "QuantityLabel", 26, 80, {80, 125, 0}, kText);
  cards.quantityLabels.emplace_back(quantity);
  auto& goldIcon = AddSprite(button.gameObject(), "GoldIcon", "Moeda", 36, 36, {-50, -110, 0}, kText);
  cards.goldIcons.emplace_back(goldIcon.gameObject());
  cards.goldCostLabels.emplace_back(AddLabel(button.gameObject(), "GoldCostLabel", 26, 120, {20, -110, 0}, kText));
  auto& diamondIcon = AddSprite(button.gameObject(), "DiamondIcon", "Diamante", 36, 36, {-50, -110, 0}, kText);
  cards.diamondIcons.emplace_back(diamondIcon.gameObject());
  cards.diamondCostLabels.emplace_back(
      AddLabel(button.gameObject(), "DiamondCostLabel", 26, 120, {20, -110, 0}, kText));
}

// A pack button with its three labels; `costIcon` is the currency it is paid in (none for money).
StorePack& BuildPack(GameObject& parent, const std::string& name, Vector3 at, const std::string& costIcon) {
  auto& button = AddButton(parent, name, "store_pack", 280, 150, at, kArt);
  auto& pack = button.gameObject().AddComponent<StorePack>();
  auto& gold = AddLabel(button.gameObject(), "GoldRewardLabel", 30, 200, {0, 40, 0}, kText);
  gold.SetText("-");
  pack.goldRewardLabel = gold;
  auto& diamond = AddLabel(button.gameObject(), "DiamondRewardLabel", 30, 200, {0, 5, 0}, kText);
  diamond.SetText("-");
  pack.diamondRewardLabel = diamond;
  if (!costIcon.empty()) AddSprite(button.gameObject(), "CostIcon", costIcon, 30, 30, {-60, -45, 0}, kText);
  pack.costLabel = AddLabel(button.gameObject(), "CostLabel", 26, 180, {10, -45, 0}, kText);
  return pack;
}

void BuildRewards(GameObject& section, StoreRewards& rewards) {
  auto& button = AddButton(section, "RewardButton", "store_reward", 360, 150, {0, -20, 0}, kArt);
  ui::EventDelegate::Add(button.onClick, ui::EventDelegate(&rewards, "OnClickRewards"));
  rewards.rewardButton = button;
  // Larger than the button by 20 units on each side and at a lower depth, so it shows as a rim
  // around it.
  auto& glow = AddSprite(button.gameObject(), "Particles", "store_glow", 400, 190, {}, kSection);
  rewards.particles = glow.gameObject();
  rewards.dailyReward = AddSprite(button.gameObject(), "DailyReward", "store_daily", 90, 90, {-110, 0, 0}, kCard)
                            .gameObject();
  // Lies on the same spot as the daily picture; both are built visible, and the choice between
  // them is left to StoreRewards.
  auto& video = AddSprite(button.gameObject(), "VideoAds", "store_video", 90, 90, {-110, 0, 0}, kCard);
  auto& pulse = video.gameObject().AddComponent<ui::TweenScale>();
  pulse.from = Vector3::One();
  pulse.to = {1.1f, 1.1f, 1.f};
  pulse.duration = 0.5f;
  pulse.style = ui::Tweener::Style::PingPong;
  rewards.videoScale = pulse;
  rewards.videoAds = video.gameObject();
  AddSprite(button.gameObject(), "RewardIcon", "Moeda", 40, 40, {20, 0, 0}, kText);
  rewards.rewardLabel = AddLabel(button.gameObject(), "RewardLabel", 32, 120, {100, 0, 0}, kText);
  rewards.subtitleLabel = AddLabel(section, "RewardsSubtitle", 26, 600, {0, 75, 0}, kText);
}

// The rarity, 0 to 3, picks the sprite. The burst plays as soon as it is made and lasts
// kParticleSeconds, the same time after which PlayPurchaseFeedback destroys its copy.
void BuildParticle(GameObject& root, int rarity) {
  auto& sprite = root.AddComponent<ui::Sprite>();
  sprite.SetSpriteName(kBurstSprites[rarity]);
  sprite.SetDimensions(200, 260);
  auto& burst = root.AddComponent<engine::ParticleSystem>();
  burst.playOnAwake = true;
  burst.duration = StoreCards::kParticleSeconds;
}

void BuildStore(GameObject& root, const GoldPackTable& goldPacks) {
  root.AddComponent<ui::Panel>().depth = popup_templates::kPanelDepth;
  auto& store = root.AddComponent<StoreModal>();
  auto& cards = root.AddComponent<StoreCards>();
  auto& rewards = root.AddComponent<StoreRewards>();
  store.goldPackCosts = goldPacks.costs;
  store.goldPackRewards = goldPacks.rewards;

  auto& backdrop = AddSprite(root, "Backdrop", "backdrop", 2560, 1440, {}, kBackdrop);
  backdrop.SetColor({0, 0, 0, 0.6f});
  // The collider makes the backdrop take taps beside the box, so they do not reach what lies
  // behind the popup.
  backdrop.gameObject().AddComponent<ui::BoxCollider>();
  AddSprite(root, "Box", "store_box", 1100, 680, {}, kBox);
  AddLabel(root, "Title", 40, 300, {0, 305, 0}, kText, "Shop");
  auto& close = AddButton(root, "CloseButton", "button_close", 64, 64, {520, 305, 0}, kButton);
  ui::EventDelegate::Add(close.onClick, ui::EventDelegate(&store, "ClosePopup"));

  auto& money = Child(root, "Money", {0, 245, 0});
  AddSprite(money, "GoldIcon", "Moeda", 40, 40, {-420, 0, 0}, kText);
  store.goldLabel = AddLabel(money, "GoldLabel", 28, 140, {-330, 0, 0}, kText);
  AddSprite(money, "DiamondIcon", "Diamante", 40, 40, {-220, 0, 0}, kText);
  store.diamondLabel = AddLabel(money, "DiamondLabel", 28, 140, {-130, 0, 0}, kText);
  auto& level = AddButton(money, "KingdomLevelButton", "btn_kingdom", 260, 50, {300, 0, 0}, kArt);
  store.btnKingdomLevel = level;
  store.levelLabel = AddLabel(level.gameObject(), "LevelLabel", 28, 60, {-100, 0, 0}, kText);
  AddSprite(level.gameObject(), "LevelBarBack", "bar_background", 160, 20, {30, 0, 0}, kText);
  store.levelBarSprite = AddBar(level.gameObject(), "LevelBar", "bar_fill", 160, 20, {30, 0, 0}, kText + 1);

  auto& view = Child(root, "ScrollView", {0, -45, 0});
  auto& clip = view.AddComponent<ui::Panel>();
  clip.depth = popup_templates::kPanelDepth + 1;
  clip.clipping = ui::Panel::Clipping::SoftClip;
  // With the view's centre at y = -45 the window reaches from 205 down to -295 and stays under the
  // money row. The five sections are 1490 high together, which is why the list scrolls.
  clip.SetRect(0, 0, kListWidth, kListHeight);
  auto& scroll = view.AddComponent<ui::ScrollView>();
  scroll.movement = ui::ScrollView::Movement::Vertical;
  store.mScrollView = scroll;
  // The table's origin is near the view's top left corner, at x = -490 and y = 250, half a
  // section's width left of the centre, so that the sections come out centred.
  auto& tableObject = Child(view, "Table", {-kListWidth / 2.f + 10, kListHeight / 2.f, 0});
  auto& table = tableObject.AddComponent<ui::Table>();
  table.columns = 1;
  table.padding = {0, 8};
  store.mTable = table;

  auto& cardsSection = Section(tableObject, "CardsSection", 400, "");
  cards.subtitleLabel = AddLabel(cardsSection, "CardsSubtitle", 28, 600, {0, 175, 0}, kText);
  for (int i = 0; i < StoreCards::kOffers; ++i) BuildOffer(cardsSection, cards, i);
  for (const char* path : kStorePurchaseParticles)
    cards.purchaseParticles.emplace_back(engine::Resources::Load(path));

  auto& goldSection = Section(tableObject, "GoldPacksSection", 230, "Gold");
  for (int i = 0; i < StoreModal::kGoldPacks; ++i)
    store.goldPacks.emplace_back(
        BuildPack(goldSection, "GoldPack" + std::to_string(i), {-310.f + 310.f * i, -20, 0}, "Diamante"));

  auto& diamondSection = Section(tableObject, "DiamondPacksSection", 400, "Diamonds");
  // Three packs to a row: pack 4 goes to column 4 % 3 = 1 and row 4 / 3 = 1, at x = 0 and y = 70 -
  // 165 = -95.
  for (int i = 0; i < StoreModal::kDiamondPacks; ++i)
    store.diamondPacks.emplace_back(BuildPack(diamondSection, "DiamondPack" + std::to_string(i),
                                              {-310.f + 310.f * (i % 3), 70.f - 165.f * (i / 3), 0}, ""));

  auto& promoSection = Section(tableObject, "PromoSection", 230, "Promo");
  store.sectionPromo = promoSection;
  auto& promo = BuildPack(promoSection, "PromoPack", {0, -20, 0}, "");
  promo.isPromoPack = true;
  store.promoPack = promo;
  // Hidden until StoreModal has a combo pack to show.
  promoSection.SetActive(false);

  auto& rewardsSection = Section(tableObject, "RewardsSection", 230, "");
  BuildRewards(rewardsSection, rewards);

  root.SetActive(false);
}

}  // namespace

// Both columns grow together, so they have the same length and a pack's number is its position in
// each. Reading stops at the first bad pack because skipping it would move the later ones to wrong
// numbers: if the second of three has gold 0, one pack remains and UpdateGoldPacks hides the other
// two.
GoldPackTable ReadGoldPacks(const std::string& path) {
  GoldPackTable out;
  backend::JsonFileError error = backend::JsonFileError::None;
  auto json = backend::ReadJsonFile(path, &error);
  if (!json || !json->is_array()) {
    engine::Log::Error("Store: the gold-pack table " + path + " is " +
                       (error == backend::JsonFileError::Unreadable ? "unreadable" : "not a list"));
    return out;
  }
  // A whole amount above 0 that fits an int, or nothing.
  auto amount = [](const backend::Json& pack, const char* key) -> std::optional<int> {
    // The checks run left to right, so the key is looked up only in an object that has it.
    if (!pack.is_object() || !pack.contains(key) || !pack[key].is_number_integer()) return std::nullopt;
    // Read as 64 bits so that the range check sees the real value: 3000000000 exceeds the int
    // limit of 2147483647 and is rejected instead of being cut down.
    const auto value = pack[key].get<std::int64_t>();
    if (value <= 0 || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
  };
  for (const auto& pack : *json) {
    const auto diamond = amount(pack, "diamond");
    const auto gold = amount(pack, "gold");
    if (!diamond || !gold) {
      // The service prices by the same table: a pack it cannot read must not be offered either.
      engine::Log::Error("Store: gold pack " + std::to_string(out.costs.size()) + " of " + path +
                         " needs a positive whole \"diamond\" and \"gold\"; it and the packs after it are hidden");
      break;
    }
    out.costs.push_back(*diamond);
    out.rewards.push_back(*gold);
  }
  return out;
}

void RegisterStoreTemplate(const std::string& contentFolder) {
  for (int r = 0; r < 4; ++r)
    engine::Resources::Register(kStorePurchaseParticles[r], [r](GameObject& root) { BuildParticle(root, r); });
  // The table is read here, once, and the builder keeps it; a changed file has no effect on stores
  // made later unless the template is registered again.
  engine::Resources::Register(std::string(Modals::kStorePath),
                              [table = ReadGoldPacks(contentFolder + "/balance/gold_packs.json")](GameObject& root) {
                                BuildStore(root, table);
                              });
}

}  // namespace shell
