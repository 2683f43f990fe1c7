#pragma once
// The game on its road to the main screen, with the hub's popups driven as a player drives them:
// clicks go through the pointer's hit test, so a button hidden under another never answers.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/popups/modals.h"
#include "foundation/popups/popup_modal.h"
#include "platform/ui/ui.h"
#include "shell/main_screen/main_screen_manager.h"
#include "shell/settings/config_view_controller.h"
#include "tests/startup/road_fixture.h"

namespace shelltest {

using Game::Backend::LocalGameData;

// Serves the real service, with the news record of the balance tables replaced (or removed when
// `news` is none), as a backend whose operators published other news would.
class PublishedNews final : public backend::Endpoint {
 public:
  PublishedNews(std::shared_ptr<backend::Endpoint> inner, std::optional<backend::Json> news)
      : m_inner(std::move(inner)), m_news(std::move(news)) {}
  std::string Handle(std::string_view request) override {
    std::string answer = m_inner->Handle(request);
    const auto in = backend::Json::parse(request, nullptr, false);
    if (in.is_object() && in.value("kind", "") == "property" && in.value("shortCode", "") == "GENERAL_METADATA") {
      auto out = backend::Json::parse(answer);
      if (m_news)
        out["property"]["news"] = *m_news;
      else
        out["property"].erase("news");
      return out.dump();
    }
    return answer;
  }

 private:
  std::shared_ptr<backend::Endpoint> m_inner;
  std::optional<backend::Json> m_news;
};

// Clicks the object where it is drawn; fails when something else lies on top of it there.
inline void Click(engine::GameObject* object) {
  ASSERT_NE(object, nullptr);
  ASSERT_TRUE(object->activeInHierarchy()) << object->name();
  EXPECT_TRUE(ui::Camera::ClickObject(*object)) << object->name() << " is covered";
}

// The object of that name under `root`, at any depth.
inline engine::GameObject* Under(engine::GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  if (root->name() == name) return root;
  for (auto* child : root->children())
    if (auto* found = Under(child, name)) return found;
  return nullptr;
}

// The scene's settings panel, built with the hub, or null.
inline shell::ConfigViewController* FindSettings() {
  return engine::Object::FindObjectOfType<shell::ConfigViewController>();
}

// The main screen started again, as a player coming back from another screen finds it: the hub
// in view at once, without the title, and its settings panel built and started anew.
inline void ReturnToTheHub(engine::World& world) {
  MainScreenViewController::SetCanShowIntro(false);
  engine::Handle<shell::ConfigViewController> before(FindSettings());
  engine::SceneManager::LoadScene("MainScreen");
  ASSERT_TRUE(world.StepUntil([&] { return !before && FindSettings(); }, 20));
  // The hub's start, and the scroll reset at the end of its first frame.
  world.StepFrames(2);
}

// Opens the settings with a tap on the hub's settings button; the hub is brought into view first
// when the title still covers it.
inline void OpenTheSettings(engine::World& world) {
  if (auto* title = engine::GameObject::Find("BlockPanel"); title && title->activeInHierarchy()) {
    ReturnToTheHub(world);
    if (::testing::Test::HasFatalFailure()) return;
  }
  Click(engine::GameObject::Find("ConfigButton"));
  world.StepFrames(1);
  auto* panel = FindSettings();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->ConfigPopup()->activeInHierarchy());
}

class HubTest : public startup_test::RoadTest {
 protected:
  // A player past the first play on the main screen of a second start, both starts on
  // `endpoint`: the settings button is disabled while the tutorial runs.
  void StartPastTheTutorialOn(const std::shared_ptr<backend::Endpoint>& endpoint) {
    Start(endpoint);
    ASSERT_TRUE(ReachMainScreen());
    FinishTutorialInDocument(LocalGameData::GeneralData().UserID());
    setup_.reset();
    trace_.reset();
    Relaunch();
    Start(endpoint);
    ASSERT_TRUE(ReachMainScreen());
  }
  shell::ConfigViewController* Panel() { return FindSettings(); }
  engine::GameObject* InPanel(std::string_view name) {
    auto* panel = Panel();
    return panel ? Under(&panel->gameObject(), name) : nullptr;
  }
  void ReturnToTheHub() { shelltest::ReturnToTheHub(world()); }
  void OpenSettings() { OpenTheSettings(world()); }
  // Taps the overlay beside the settings popup, near the screen's corner.
  void ClickOverlay() {
    ASSERT_NE(Panel(), nullptr);
    const engine::Vector2 corner{8, 8};
    ASSERT_EQ(ui::Camera::Raycast(corner), Panel()->CloseOverlay());
    ui::Camera::Click(corner);
    Step();
  }
  // The dialog the popup service shows now, or null.
  PopupModal* Dialog() {
    auto* m = Modals::Instance();
    auto* d = m ? m->currentPopupModal.Get() : nullptr;
    return d && d->gameObject().activeInHierarchy() ? d : nullptr;
  }
  void AnswerDialog(const char* button) {
    PopupModal* d = Dialog();
    ASSERT_NE(d, nullptr);
    Click(Under(&d->gameObject(), button));
    Step();
  }
  std::string RecoverIdLabel() {
    auto* label = Panel() ? Panel()->recoverIdLabel.Get() : nullptr;
    return label ? label->text() : "";
  }
  // Taps the recovery-id button, agrees to a new id and waits for the service's answer.
  std::string RevealNewRecoveryId() {
    const std::string hidden = RecoverIdLabel();
    Click(InPanel("BtnShowRecoverId"));
    Step();
    AnswerDialog("PositiveButton");
    world().StepUntil([&] { return RecoverIdLabel() != hidden; }, 200, 0.05);
    const std::string shown = RecoverIdLabel();
    const auto dash = shown.find(" - ");
    return dash == std::string::npos ? "" : shown.substr(0, dash);
  }
};

}  // namespace shelltest
