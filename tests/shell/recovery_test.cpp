// The account recovery end to end: two devices on one embedded service. The owner reveals and
// copies the recovery id in its settings; the other device types it in its own settings and
// becomes that player, while the owner's public user id typed there finds nothing.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/text/localization_manager.h"
#include "platform/engine/engine.h"
#include "platform/services/clipboard.h"
#include "platform/ui/ui.h"
#include "tests/shell/hub_fixture.h"

namespace shelltest {
namespace {

using startup_test::ActiveScene;

// A second device: its own world and data folder, the game as zunt wires it, on the service the
// test shares out.
class Device {
 public:
  ~Device() {
    if (!world_) return;
    engine::World::Scope scope(*world_);
    game_.reset();
  }
  engine::World& world() { return *world_; }

  // Starts the game (again, on the same data folder) and walks it to the main screen.
  void Launch(std::shared_ptr<backend::Endpoint> service) {
    if (world_) {
      engine::World::Scope scope(*world_);
      game_.reset();
    }
    world_ = std::make_unique<engine::World>(testsupport::TestSettings(dir_.path(), "owner"));
    engine::World::Scope scope(*world_);
    zunt::Options options;
    options.splashSeconds = 0.5f;
    options.endpoint = std::move(service);
    game_ = std::make_unique<zunt::CompositionRoot>(options);
    ASSERT_TRUE(game_->Install());
    ASSERT_TRUE(world_->StepUntil([] { return ActiveScene() == "MainScreen"; }, 1200, 0.05));
  }

 private:
  testsupport::TempDir dir_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<zunt::CompositionRoot> game_;
};

class AccountRecovery : public HubTest {
 protected:
  void SetUp() override {
    service_ = OpenService();
    ASSERT_TRUE(service_);
    // Both players are past the first play: the settings button is disabled while the tutorial
    // runs.
    StartPastTheTutorialOn(service_);
    newDeviceUser_ = backend::Client::Current().userId();

    owner_.Launch(service_);
    {
      engine::World::Scope scope(owner_.world());
      ownerUser_ = backend::Client::Current().userId();
    }
    FinishTutorialInDocument(ownerUser_);
    owner_.Launch(service_);
    ASSERT_NE(ownerUser_, newDeviceUser_);
  }

  // On the owner's device: the settings, the reveal and the copy.
  std::string OwnerCopiesTheRecoveryId() {
    engine::World::Scope scope(owner_.world());
    engine::LogCapture ownerLog;
    OpenTheSettings(owner_.world());
    auto* panel = FindSettings();
    if (HasFatalFailure() || !panel) return "";
    auto* button = Under(&panel->gameObject(), "BtnShowRecoverId");
    Click(button);
    owner_.world().StepFrames(1);
    auto* question = Modals::Instance()->currentPopupModal.Get();
    EXPECT_NE(question, nullptr);
    if (!question) return "";
    Click(Under(&question->gameObject(), "PositiveButton"));
    const std::string hidden = panel->recoverIdLabel->text();
    owner_.world().StepUntil([&] { return panel->recoverIdLabel->text() != hidden; }, 200, 0.05);
    Click(button);
    owner_.world().StepFrames(1);
    const std::string id = services::Clipboard::Text();
    for (const auto& e : ownerLog.Entries()) EXPECT_EQ(e.text.find(id), std::string::npos) << e.text;
    return id;
  }

  // On this device: the recover-account popup with `typed` in its field, confirmed.
  void TypeIntoRecoverAccount(const std::string& typed) {
    auto* input = InPanel("RecoverIdInput")->GetComponent<ui::InputField>();
    if (!Panel()->RecoverAccountPopup()->activeInHierarchy()) {
      Click(InPanel("BtnRecoverAccount"));
    } else {
      Click(&input->gameObject());
    }
    Step();
    ASSERT_TRUE(input->isSelected());
    input->SetValue("");
    engine::InputFeed::Type(typed);
    Step();
    ASSERT_EQ(input->value(), typed);
    Click(InPanel("BtnRecover"));
    Step();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->GetBodyText(), LocalizationManager::GetKeys(LangKeys::ConfirmRecoverAccount));
    AnswerDialog("PositiveButton");
  }

  std::shared_ptr<server::BackendService> service_;
  Device owner_;
  std::string newDeviceUser_, ownerUser_;
};

TEST_F(AccountRecovery, TheCopiedIdMovesTheAccountAndTheUserIdFindsNothing) {
  const std::string id = OwnerCopiesTheRecoveryId();
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(id.rfind("ZR", 0), 0u) << id;
  EXPECT_NE(id, ownerUser_);

  OpenSettings();
  TypeIntoRecoverAccount(ownerUser_);
  ASSERT_TRUE(world().StepUntil(
      [&] { return Dialog() && Dialog()->GetBodyText() == LocalizationManager::GetKeys(LangKeys::RecoverIdNotFound); },
      200, 0.05));
  EXPECT_FALSE(Modals::Instance()->IsLoading());
  EXPECT_EQ(ActiveScene(), "MainScreen");
  EXPECT_EQ(backend::Client::Current().userId(), newDeviceUser_);
  AnswerDialog("PositiveButton");

  TypeIntoRecoverAccount(id);
  ASSERT_TRUE(ReachScene("Loading", 5));
  ASSERT_TRUE(ReachMainScreen());
  EXPECT_EQ(backend::Client::Current().userId(), ownerUser_);
  EXPECT_EQ(userAtMainScreen_, ownerUser_);
  // The secret the search answered is this device's login from now on, and no log line holds it.
  const std::string secret = LocalSaveData::LocalData().DeviceId();
  EXPECT_FALSE(secret.empty());
  for (const auto& e : trace_->Entries()) {
    EXPECT_EQ(e.text.find(secret), std::string::npos) << e.text;
    EXPECT_EQ(e.text.find(id), std::string::npos) << e.text;
  }
}

}  // namespace
}  // namespace shelltest
