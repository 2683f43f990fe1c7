#pragma once
// What the blacksmith shows around its forge widgets: the heading, the working-forge animations,
// the ready badges, the locks and the remaining times on the five selector buttons, and the
// unlock burst.

#include <array>
#include <vector>

#include "collection/blacksmith/blacksmith_element.h"
#include "collection/blacksmith/forge_obj.h"
#include "platform/engine/asset_ref.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"

class BlacksmithView : public BlacksmithElement {
 public:
  // The heading bar's panel, back button and other buttons; found when the screen starts when
  // the scene does not set them (the heading is added to the scene after its builder).
  engine::Handle<ui::Panel> panelHeading;
  engine::Handle<ui::Button> headingBackButton;
  std::vector<engine::Handle<engine::GameObject>> headingButtons;
  engine::AssetRef<engine::GameObject> forgeTemplate;
  engine::Handle<engine::GameObject> forgeContainer;
  std::array<engine::Handle<engine::GameObject>, 5> forgeAnims;
  std::array<engine::Handle<engine::GameObject>, 5> smithAlerts;
  std::array<engine::Handle<engine::GameObject>, 5> smithLocks;
  std::array<engine::Handle<ui::Label>, 5> smithTimeLabels;
  std::vector<engine::AssetRef<engine::GameObject>> unlockParticles;

  // The widget of forge `i` under the container, named and titled; null when the template is
  // missing.
  ForgeObj* CreateForge(int i);
  engine::Routine UnlockAnim(engine::Vector3 pos);
  // Lifts the heading above a full-screen panel, with its back button and other buttons off.
  void ShowHideHeading(bool active);

  const std::array<engine::Handle<engine::GameObject>, 5>& ForgeAnims() const { return forgeAnims; }
  const std::array<engine::Handle<engine::GameObject>, 5>& SmithAlerts() const { return smithAlerts; }
  const std::array<engine::Handle<engine::GameObject>, 5>& SmithLocks() const { return smithLocks; }
  const std::array<engine::Handle<ui::Label>, 5>& SmithTimeLabels() const { return smithTimeLabels; }

  void Start() override;

 private:
  void Burst(std::size_t particle, engine::Vector3 pos);
  int m_headingDepth = 0;
};
