/*
 * Works on the shared heading around the blacksmith screen, clones forge widgets from a template
 * and plays the unlock burst. Start fills the heading handles the scene left empty and records the
 * heading's depth; ShowHideHeading puts that depth back, so Start has to run before the heading is
 * lifted. Handles are resolved again at each use, and a missing object only drops its own part of
 * the effect.
 */
#include "collection/blacksmith/blacksmith_view.h"

#include <string>

#include "foundation/text/localization_manager.h"
#include "platform/engine/world.h"
#include "platform/ui/tools.h"
#include "shell/heading/heading_builder.h"
#include "shell/heading/heading_ui.h"

namespace {

// Above every panel of the screen and below the popup service's popups.
constexpr int kLiftedHeadingDepth = 70;
constexpr float kBurstSeconds = 2;

}  // namespace

void BlacksmithView::Start() {
  auto* heading = engine::Object::FindObjectOfType<HeadingUI>();
  if (!heading) return;
  if (!panelHeading) panelHeading = heading->GetComponent<ui::Panel>();
  if (!headingBackButton) headingBackButton = heading->btnBack;
  if (headingButtons.empty())
    for (auto& b : {heading->btnProfile, heading->btnStore, heading->btnKingdomLevel})
      if (b) headingButtons.emplace_back(b->gameObject());
  // Read while the heading still has its normal depth. Taken after a lift it would store 70, and
  // lowering the heading would change nothing.
  if (auto* panel = panelHeading.Get()) m_headingDepth = panel->depth;
}

ForgeObj* BlacksmithView::CreateForge(int i) {
  engine::GameObject* original = forgeTemplate.Get();
  engine::GameObject* container = forgeContainer.Get();
  if (!original || !container) return nullptr;
  engine::GameObject& go = ui::Tools::AddChild(*container, *original);
  go.SetName("Forge" + std::to_string(i));
  auto* forge = go.GetComponent<ForgeObj>();
  if (!forge) return nullptr;
  // Forge indices count from 0 but titles from 1, so forge 0 is titled with the localized word and
  // 1.
  if (auto* label = forge->ForgeName()) label->SetText(LocalizationManager::GetKeys(LangKeys::Forge) + " " + std::to_string(i + 1));
  go.transform().localPosition = {};
  return forge;
}

void BlacksmithView::Burst(std::size_t particle, engine::Vector3 pos) {
  if (particle >= unlockParticles.size()) return;
  engine::GameObject* original = unlockParticles[particle].Get();
  if (!original) return;
  engine::GameObject& burst = engine::Object::Instantiate(*original, &transform());
  burst.transform().SetPosition(pos);
  if (auto* p = burst.GetComponent<engine::ParticleSystem>()) p->Play();
  engine::Object::Destroy(&burst, kBurstSeconds);
}

// Bursts come 0.4, 0.5 and 0.6 seconds after the start: element 1 twice, then element 2. A list
// too short for an element skips that burst, since Burst checks the range.
engine::Routine BlacksmithView::UnlockAnim(engine::Vector3 pos) {
  co_await engine::WaitForSeconds(0.4f);
  Burst(1, pos);
  co_await engine::WaitForSeconds(0.1f);
  Burst(1, pos);
  co_await engine::WaitForSeconds(0.1f);
  Burst(2, pos);
}

void BlacksmithView::ShowHideHeading(bool active) {
  if (auto* panel = panelHeading.Get()) panel->depth = active ? kLiftedHeadingDepth : m_headingDepth;
  if (auto* back = headingBackButton.Get()) back->SetIsEnabled(!active);
  for (auto& b : headingButtons)
    if (auto* go = b.Get()) go->SetActive(!active);
}
