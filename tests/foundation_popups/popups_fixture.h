#pragma once
// A world on virtual time with a 1280 x 720 interface root, the popup templates registered and the
// shipped localisation loaded in English: the popup service as the game starts it.

#include <string>

#include "foundation/foundation_hooks.h"
#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/popups/popup_templates.h"
#include "foundation/popups/popup_tooltip.h"
#include "foundation/text/localization_manager.h"
#include "foundation/text/shipped_localization.h"
#include "foundation/services/service_popups.h"
#include "platform/engine/services.h"
#include "platform/services/audio.h"
#include "tests/ui/ui_fixture.h"

namespace popupstest {

class PopupTest : public uitest::UiTest {
 protected:
  PopupTest() {
    // What the composition root puts in place: the player's balance (here the fixture's own) and
    // the bundle the popup service plugs itself into.
    engine::Service<FoundationHooks>::Emplace().balance = [this](Currency c) {
      return c == Currency::Gold ? gold_ : c == Currency::Diamond ? diamond_ : 0;
    };
    engine::Service<ServicePopups>::Emplace();
    RegisterPopupTemplates();
    EXPECT_TRUE(LoadShippedLocalization());
    ui::Localization::SetLanguage("English");
  }

  static Modals& M() { return *Modals::Instance(); }
  static std::string Text(LangKeys key) { return LocalizationManager::GetKeys(key); }

  // A named part of a popup ("PositiveButton", "Body", "Gold/Cost").
  static engine::GameObject* Part(engine::GameObject* popup, const std::string& path) {
    if (!popup) return nullptr;
    engine::Transform* t = popup->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
  static std::string LabelText(engine::GameObject* popup, const std::string& path) {
    auto* go = Part(popup, path);
    auto* label = go ? go->GetComponent<ui::Label>() : nullptr;
    return label ? label->text() : "<no label " + path + ">";
  }
  // Clicks a popup's part as a player would: whatever is on top there gets the click.
  static bool Click(engine::GameObject* popup, const std::string& path) {
    auto* go = Part(popup, path);
    return go && ui::Camera::ClickObject(*go);
  }
  static bool Shown(engine::GameObject* go) { return go && go->activeInHierarchy(); }

  void SetBalance(int gold, int diamond) {
    gold_ = gold;
    diamond_ = diamond;
  }
  int gold_ = 0;
  int diamond_ = 0;

  // The last one-shot on the effects source: its clip and its volume.
  static std::pair<std::string, float> LastOneShot() {
    const auto* e = services::Audio::recorder().Last(services::AudioEventKind::OneShot);
    return e ? std::make_pair(e->clip, e->volume) : std::make_pair(std::string(), 0.f);
  }
};

}  // namespace popupstest
