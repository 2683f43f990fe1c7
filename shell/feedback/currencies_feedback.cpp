/*
 * Plays the fly-out of a gained currency: icons and particles burst from a point, then stream into
 * the matching counter while a label shows the amount. CurrencyFeedback finds the counter and
 * starts one CurrencyAnimation per request; several may overlap. They share the piece pools, the
 * list of lifted counter blocks and the running counts, so whatever a fly-out takes it must give
 * back once. The last one to finish switches the object off, and OnDisable restores everything if
 * the object is hidden earlier.
 */
#include "shell/feedback/currencies_feedback.h"

#include <cmath>

#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/popups/popup_templates.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/panel.h"
#include "platform/ui/sprite.h"
#include "platform/ui/tools.h"
#include "shell/heading/heading_ui.h"
#include "shell/heading/layout_parts.h"
#include "shell/quests/popup_quests.h"

using engine::GameObject;
using engine::Handle;
using engine::Vector3;

namespace {

// Active in the hierarchy, not just by its own flag: an object under a hidden parent does not
// count as shown.
bool Shown(const GameObject* go) { return go && !go->IsDestroyed() && go->activeInHierarchy(); }

// The random spring of one burst piece, in world units.
Vector3 Spring() { return {engine::Random::Range(-0.2f, 0.2f), engine::Random::Range(0.1f, 0.5f), 0}; }

// Used for the log text only; a value outside the enum gives "?".
const char* CurrencyName(CurrenciesFeedback::Currency currency) {
  switch (currency) {
    case CurrenciesFeedback::Currency::Gold: return "Gold";
    case CurrenciesFeedback::Currency::Diamond: return "Diamond";
    case CurrenciesFeedback::Currency::HeroExp: return "HeroExp";
    case CurrenciesFeedback::Currency::PlayerExp: return "PlayerExp";
    case CurrenciesFeedback::Currency::Money: return "Money";
  }
  return "?";
}

}  // namespace

void CurrenciesFeedback::Awake() { headingUI = engine::Object::FindObjectOfType<HeadingUI>(); }

void CurrenciesFeedback::CurrencyFeedback(int val, Currency currency, Vector3 initPos) {
  // Awake may have run before the heading existed, so the search is repeated while the handle is
  // empty.
  if (!headingUI) headingUI = engine::Object::FindObjectOfType<HeadingUI>();
  GameObject* target = headingUI ? Target(currency) : nullptr;
  // The parent is required as well, since it is the block the animation lifts. A missing heading
  // is passed over silently; a missing counter is logged.
  if (!target || !target->transform().parent()) {
    if (headingUI)
      engine::Log::Warning(std::string("CurrenciesFeedback: no counter to fly ") + CurrencyName(currency) + " to");
    // The popup service showed this object for the request; with nothing running it goes again.
    if (m_running == 0) gameObject().SetActive(false);
    return;
  }
  // Counted before the routine starts and released on its last line. Until then a request that
  // finds no counter leaves the object active for the fly-outs still running.
  ++m_running;
  StartCoroutine(CurrencyAnimation(val, currency, initPos, Handle<GameObject>(*target)));
}

// Needs a live headingUI, which the caller checks; the handle is dereferenced without a test here.
GameObject* CurrenciesFeedback::Target(Currency currency) {
  HeadingUI* heading = headingUI.Get();
  switch (currency) {
    case Currency::Gold: return heading->GoldContainer();
    case Currency::Diamond: return heading->DiamondContainer();
    case Currency::PlayerExp: return heading->LevelContainer();
    case Currency::HeroExp: {
      // Found again when the popup it knew is gone or hidden: a hidden popup's counter is not
      // on the screen to fly to.
      if (!popupQuests || !Shown(&popupQuests->gameObject()))
        popupQuests = engine::Object::FindObjectOfType<PopupQuests>();
      PopupQuests* quests = popupQuests.Get();
      return quests && Shown(&quests->gameObject()) ? quests->HeroExpContainer() : nullptr;
    }
    // Money has no counter, so a request for it ends in the caller's warning and never reaches the
    // arrays indexed by currency.
    case Currency::Money: return nullptr;
  }
  return nullptr;
}

// A piece is free exactly when it is inactive, so hiding it is what returns it to the pool. With
// no free piece a new copy is made, and the pool grows to the largest number in use at once. Null
// means there was neither a free piece nor an original to copy.
GameObject* CurrenciesFeedback::GetPooledObj(GameObject* original, std::vector<Handle<GameObject>>& pool) {
  for (auto& h : pool)
    if (GameObject* go = h.Get(); go && !go->IsDestroyed() && !go->activeInHierarchy()) {
      go->SetActive(true);
      return go;
    }
  if (!original) return nullptr;
  GameObject& made = ui::Tools::AddChild(gameObject(), *original);
  // The originals are kept hidden, so a copy has to be switched on.
  made.SetActive(true);
  pool.emplace_back(made);
  return &made;
}

void CurrenciesFeedback::FocusCurrency(GameObject& target, GameObject& newParent) {
  // The flag keeps the world position, so the counter does not jump on screen when its parent
  // changes. Switching it off and on then makes its components go through disabling and enabling
  // under the new parent.
  target.transform().SetParent(&newParent.transform(), true);
  target.SetActive(false);
  target.SetActive(true);
}

void CurrenciesFeedback::LiftBlock(GameObject& block) {
  for (auto& lift : m_lifts)
    if (lift.block.Get() == &block) {
      // Already lifted: only the user count grows. Reading the parent again would record this
      // object as the home, and the block would never return to the heading.
      ++lift.users;
      return;
    }
  GameObject* home = block.transform().parent() ? &block.transform().parent()->gameObject() : nullptr;
  // A block without a parent is neither moved nor recorded; DropBlock then finds no entry for it.
  if (!home) return;
  m_lifts.push_back({Handle<GameObject>(block), Handle<GameObject>(*home), 1});
  FocusCurrency(block, gameObject());
}

void CurrenciesFeedback::DropBlock(GameObject* block) {
  for (auto it = m_lifts.begin(); it != m_lifts.end(); ++it) {
    if (it->block.Get() != block) continue;
    // With two fly-outs to one counter, users goes 1, 2, then 1 at the first drop, and the block
    // goes home only at the second.
    if (--it->users > 0) return;
    GameObject* home = it->home.Get();
    // If the block or its home was destroyed there is nothing to move, but the entry is still
    // removed below.
    if (block && home && !home->IsDestroyed()) FocusCurrency(*block, *home);
    m_lifts.erase(it);
    return;
  }
}

// The abrupt counterpart of the animation's own clean-up. It gives back every block whatever its
// user count, and hides all pieces and labels.
void CurrenciesFeedback::ReturnEverything() {
  for (auto& lift : m_lifts) {
    GameObject* block = lift.block.Get();
    GameObject* home = lift.home.Get();
    if (block && home && !home->IsDestroyed()) block->transform().SetParent(&home->transform(), true);
  }
  m_lifts.clear();
  for (auto* pool : {&iconsList, &particlesList})
    for (auto& h : *pool)
      if (GameObject* go = h.Get()) go->SetActive(false);
  if (GameObject* exp = playerExpContainer.Get()) exp->SetActive(false);
  for (auto& label : currencyLabels)
    if (label) label->gameObject().SetActive(false);
  // The routines stopped with the object and will not count themselves down; without the reset,
  // the next fly-out would never bring the count to 0.
  m_running = 0;
  m_currencyRunning = {};
}

void CurrenciesFeedback::OnDisable() {
  // After a normal ending both are already empty, so the switch-off on the animation's last line
  // does no work here.
  if (m_running > 0 || !m_lifts.empty()) ReturnEverything();
}

// Runs across several waits, during which the counter, its block or a piece may be destroyed. So
// it holds handles and asks them again after each wait.
engine::Routine CurrenciesFeedback::CurrencyAnimation(int val, Currency currency, Vector3 initPos,
                                                      Handle<GameObject> target) {
  // One index serves the labels, colours, sprite names and running counts, so all of them must
  // follow the order of the enum.
  const auto index = static_cast<std::size_t>(currency);
  // 1. The counter block (the target's parent) is lifted above the burst.
  Handle<GameObject> block;
  if (GameObject* t = target.Get(); t && t->transform().parent()) {
    block = t->transform().parent()->gameObject();
    LiftBlock(*block);
  }
  // A currency's label shows while any of its fly-outs runs, with the latest amount.
  ++m_currencyRunning[index];
  if (currency == Currency::PlayerExp)
    if (GameObject* exp = playerExpContainer.Get()) exp->SetActive(true);
  if (ui::Label* label = currencyLabels[index].Get()) {
    label->gameObject().SetActive(true);
    label->SetText("+" + std::to_string(val));
    label->MarkAsChanged();
  }

  // 2. and 3. The burst.
  std::vector<Handle<GameObject>> icons, particles;
  for (int i = 0; i < kIcons; ++i) {
    GameObject* icon = GetPooledObj(iconSprite.Get(), iconsList);
    // Fewer pieces than planned is acceptable: the streaming loop checks the real list sizes.
    if (!icon) break;
    icons.emplace_back(*icon);
    icon->transform().SetPosition(initPos);
    if (auto* sprite = icon->GetComponent<ui::Sprite>()) {
      sprite->SetSpriteName(currenciesSpriteNames[index]);
      // Square unless the atlas gives a usable height; otherwise the width follows the art, so art
      // twice as wide as it is high gets twice kIconHeight. The height test also prevents a
      // division by zero.
      int width = kIconHeight;
      if (const ui::AtlasSprite* art = sprite->GetAtlasSprite(); art && art->height > 0)
        width = static_cast<int>(std::lround(static_cast<double>(kIconHeight) * art->width / art->height));
      sprite->SetDimensions(width, kIconHeight);
    }
    tween::Tween::MoveTo(*icon, initPos + Spring(), kBurstSeconds, "easeOutCirc");
  }
  for (int i = 0; i < kParticles; ++i) {
    GameObject* particle = GetPooledObj(particleSprite.Get(), particlesList);
    if (!particle) break;
    particles.emplace_back(*particle);
    if (auto* sprite = particle->GetComponent<ui::Sprite>()) sprite->SetColor(currencyColors[index]);
    particle->transform().SetPosition(initPos);
    // Scale is set anew each time, because a reused particle still has the one from its last
    // flight.
    const float s = engine::Random::Range(0.75f, 1.f);
    particle->transform().localScale = {s, s, 1};
    tween::Tween::MoveTo(*particle, initPos + Spring(), kBurstSeconds, "easeOutQuint");
  }

  // 4. and 5. The stream into the counter, where it stands now.
  co_await engine::WaitForSeconds(kHoldSeconds);
  // Read after the wait, so the pieces aim at the counter's current place. If the counter is gone
  // they fall back to the point they burst from.
  const Vector3 to = target ? target->transform().position() : initPos;
  // Icon i and particle i leave together, then the loop waits one step, which turns the burst into
  // a stream. Once the icons run out, particles go alone.
  for (int i = 0; i < kParticles; ++i) {
    if (i < kIcons && static_cast<std::size_t>(i) < icons.size())
      if (GameObject* icon = icons[static_cast<std::size_t>(i)].Get())
        tween::Tween::MoveTo(*icon, to, kStreamSeconds, "easeInBack");
    if (static_cast<std::size_t>(i) < particles.size())
      if (GameObject* particle = particles[static_cast<std::size_t>(i)].Get())
        tween::Tween::MoveTo(*particle, to, kStreamSeconds, "easeInBack");
    co_await engine::WaitForSeconds(kStreamStepSeconds);
  }

  // 6. and 7. Everything this fly-out took goes back.
  co_await engine::WaitForSeconds(kSettleSeconds);
  // Only the pieces this run took are hidden; those of an overlapping fly-out keep moving.
  for (auto* taken : {&icons, &particles})
    for (auto& h : *taken)
      if (GameObject* go = h.Get()) go->SetActive(false);
  // With two gold fly-outs running, the first to end brings the count from 2 to 1 and leaves the
  // label up; the second hides it.
  if (--m_currencyRunning[index] == 0) {
    if (currency == Currency::PlayerExp)
      if (GameObject* exp = playerExpContainer.Get()) exp->SetActive(false);
    if (ui::Label* label = currencyLabels[index].Get()) label->gameObject().SetActive(false);
  }
  DropBlock(block.Get());

  // 8. The last fly-out switches the object off.
  co_await engine::WaitForSeconds(kSwitchOffSeconds);
  // A fly-out started during this last wait has raised the count, so the object then stays on for
  // it.
  if (--m_running == 0) gameObject().SetActive(false);
}

namespace shell {

namespace {

using namespace layout;

void BuildCurrenciesFeedback(GameObject& root) {
  // Added before the sprites and labels, with a depth 20 above the popups' base depth.
  root.AddComponent<ui::Panel>().depth = popup_templates::kPanelDepth + 20;
  auto& feedback = root.AddComponent<CurrenciesFeedback>();
  // The pooled pieces are copies of these two, kept hidden.
  auto& icon = AddSprite(root, "IconSprite", "Moeda", CurrenciesFeedback::kIconHeight, CurrenciesFeedback::kIconHeight, {}, 2);
  icon.gameObject().SetActive(false);
  feedback.iconSprite = icon.gameObject();
  auto& particle = AddSprite(root, "ParticleSprite", "feedback_particle", 24, 24, {}, 1);
  particle.gameObject().SetActive(false);
  feedback.particleSprite = particle.gameObject();
  // Shares its position with the player experience label below, so the glow lies behind that
  // amount.
  auto& exp = Child(root, "PlayerExpContainer", {-370, 250, 0});
  AddSprite(exp, "Glow", "feedback_glow", 260, 80, {}, 0);
  exp.SetActive(false);
  feedback.playerExpContainer = exp;
  // The amounts sit under the counters they fly to (the heading bar's gold, diamonds and
  // level; the quests popup's hero experience).
  const struct {
    const char* name;
    Vector3 at;
    ui::Color color;
  } labels[] = {{"GoldAmountLabel", {130, 250, 0}, {1.f, 0.82f, 0.24f, 1}},
                {"DiamondAmountLabel", {350, 250, 0}, {0.45f, 0.85f, 1.f, 1}},
                {"HeroExpAmountLabel", {0, 170, 0}, {0.49f, 0.85f, 0.34f, 1}},
                {"PlayerExpAmountLabel", {-370, 250, 0}, {0.75f, 0.55f, 1.f, 1}}};
  // The position in this table is the currency's enum value, as CurrencyAnimation uses it to index
  // both arrays. The streaming particles take the same colour as the label.
  for (std::size_t i = 0; i < 4; ++i) {
    auto& label = AddLabel(root, labels[i].name, 30, 160, labels[i].at, 3);
    label.SetColor(labels[i].color);
    label.gameObject().SetActive(false);
    feedback.currencyLabels[i] = label;
    feedback.currencyColors[i] = labels[i].color;
  }
}

}  // namespace

// Registers the builder under the key of the feedback object, so it has to run before that
// template is first requested.
void RegisterCurrenciesFeedbackTemplate() {
  engine::Resources::Register(std::string(popup_templates::kCurrenciesFeedback), BuildCurrenciesFeedback);
}

// Lets callers such as the card popup start a fly-out without naming the component class; the
// position is the world point where the burst begins.
void ShowCurrenciesFeedback(int amount, Vector3 position, Game::Backend::DataModels::Currency currency) {
  Modals::ShowCurrenciesFeedback<CurrenciesFeedback>(amount, position, currency);
}

}  // namespace shell
