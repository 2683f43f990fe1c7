#pragma once
// The caravan on the game's whole road, on virtual time with the embedded backend: a player past
// the first play whose stored caravan and balances the test writes, the service on a clock of the
// test's own and the device's clock apart from it, the screen reached through the router and
// driven through the toolkit's pointer.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "collection/caravan/caravan_controller.h"
#include "collection/caravan/caravan_manager.h"
#include "collection/caravan/caravan_model.h"
#include "collection/caravan/caravan_view.h"
#include "data/service_clock.h"
#include "foundation/local_save/local_save_data.h"
#include "platform/savefile/date_time.h"
#include "platform/ui/ui.h"
#include "server/backend/database.h"
#include "server/backend/player_store.h"
#include "tests/startup/road_fixture.h"
#include "tests/support/player_document.h"

namespace collectiontest {

using backend::Json;
using Game::Backend::LocalGameData;

class CaravanRoad : public startup_test::RoadTest {
 protected:
  // 2027-01-15 10:00:00 UTC on the service's clock: after the account was made on the system clock.
  static constexpr std::int64_t kServiceStart = 1800007200;

  static savefile::DateTime AtSeconds(std::int64_t seconds) {
    return savefile::DateTime(savefile::DateTime::kUnixEpochTicks + seconds * savefile::DateTime::kTicksPerSecond,
                              savefile::DateTimeKind::Utc);
  }
  static std::string Iso(std::int64_t seconds) {
    const auto t = AtSeconds(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.Year(), t.Month(), t.Day(), t.Hour(),
                  t.Minute(), t.Second());
    return text;
  }
  static Json Slot(int heroId, bool active = true) { return {{"heroID", heroId}, {"isActive", active}}; }
  // The caravan's renewal interval in the balance tables, once they have come.
  static std::int64_t IntervalSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(LocalGameData::MetaData().CaravanRefreshInterval()).count();
  }
  // A renewal that many seconds before the offer is due, for StartWith.
  static constexpr std::int64_t DueIn(std::int64_t seconds) { return -seconds; }

  std::shared_ptr<server::BackendService> OpenClockedService() {
    server::ServiceOptions options;
    options.databasePath = DatabasePath();
    options.clock = [this] { return serviceSeconds_; };
    options.randomSeed = 7;
    options.adStandIn = true;
    std::string error;
    auto service = server::BackendService::Open(options, &error);
    EXPECT_TRUE(service) << error;
    return service;
  }

  // Edits one section of the player's stored document, as the service's handlers would.
  void EditSection(const std::string& section, const std::function<void(Json&)>& edit) {
    testsupport::EditSectionInDocument(DatabasePath(), userId_, section, edit);
  }
  Json StoredSection(const std::string& section) {
    auto json = testsupport::StoredSectionOf(DatabasePath(), userId_, section);
    EXPECT_TRUE(json) << "no section " << section;
    return json ? *json : Json();
  }

  // A player past the first play whose caravan, renewed `renewedAgo` seconds before the service's
  // clock (DueIn(s): due s seconds from now), offers `slots`, with the balances given, back on the main screen of a new start whose
  // device clock runs `deviceAhead` ahead of the service's.
  void StartWith(const Json& slots, std::int64_t renewedAgo, int gold = 5000, int diamond = 100,
                 std::chrono::seconds deviceAhead = std::chrono::hours(2), bool canUseVideo = false) {
    Start();
    ASSERT_TRUE(ReachMainScreen());
    userId_ = LocalGameData::GeneralData().UserID();
    FinishTutorialInDocument(userId_);
    if (renewedAgo <= 0) renewedAgo = IntervalSeconds() + renewedAgo;
    EditSection("caravan", [&](Json& caravan) {
      caravan["refreshedTime"] = Iso(kServiceStart - renewedAgo);
      // A video watched long ago, or just now: the cooldown decides whether one may rush.
      caravan["videoWatchedAt"] = Iso(canUseVideo ? kServiceStart - 48 * 3600 : kServiceStart);
      caravan["canUseVideo"] = canUseVideo;
      caravan["slots"] = slots;
    });
    EditSection("balance", [&](Json& balance) {
      balance["gold"] = gold;
      balance["diamond"] = diamond;
    });
    deviceAhead_ = deviceAhead;
    Restart();
  }

  // A new start of the game on the same account and clocks.
  void Restart() {
    setup_.reset();
    trace_.reset();
    Relaunch();
    savefile::WallClock::Freeze(AtSeconds(serviceSeconds_) + deviceAhead_);
    // Every event the game sends is recorded on its way to the service.
    Start(std::make_shared<startup_test::Intercept>(OpenClockedService(), [this](const Json& in) -> std::optional<std::string> {
      if (in.is_object() && in.contains("key")) {
        std::string key = in.value("key", "");
        if (in.contains("attributes") && in["attributes"].contains("adress"))
          key += ":" + in["attributes"]["adress"].get<std::string>();
        if (in.contains("attributes") && in["attributes"].contains("video"))
          key += ":" + in["attributes"]["video"].get<std::string>();
        sent_.push_back(key);
      }
      return std::nullopt;
    }));
    ASSERT_TRUE(ReachMainScreen());
  }

  // Both clocks run on together.
  void Advance(std::chrono::seconds span) {
    serviceSeconds_ += span.count();
    savefile::WallClock::Advance(span);
  }
  int SentCount(const std::string& key) const { return static_cast<int>(std::count(sent_.begin(), sent_.end(), key)); }

  void EnterCaravan() {
    SceneLoader::Load(SceneLoader::sceneCaravan);
    ASSERT_TRUE(ReachScene(SceneLoader::sceneCaravan));
    ASSERT_TRUE(world().StepUntil([] { return CaravanManager::Find() && !View().TimeText()->text().empty(); }, 100, 0.05))
        << "the countdown never started";
    Step(2);
  }

  static CaravanManager& Manager() { return *CaravanManager::Find(); }
  static CaravanController& Controller() { return *Manager().Controller(); }
  static CaravanModel& Model() { return *Manager().Model(); }
  static CaravanView& View() { return *Manager().View(); }
  static ui::Button& SlotButton(int i) { return *View().HeroesSlot()[static_cast<std::size_t>(i)].Get(); }
  static engine::GameObject* Find(std::string_view name) { return engine::GameObject::Find(name); }
  static bool Shown(std::string_view name) {
    auto* go = Find(name);
    return go && go->activeInHierarchy();
  }
  static bool Tap(engine::GameObject& go) { return go.activeInHierarchy() && ui::Camera::ClickObject(go); }
  static bool Tap(std::string_view name) {
    engine::GameObject* go = Find(name);
    return go && Tap(*go);
  }
  static bool Loading() { return Modals::Instance()->IsLoading(); }
  bool WaitWhileLoading() { return world().StepUntil([] { return !Loading(); }, 200, 0.05); }
  // Seconds of game time, a twentieth at a frame.
  void Wait(double seconds) { world().StepFrames(static_cast<int>(seconds * 20), 0.05); }
  static std::string Countdown() { return View().TimeText()->text(); }
  // Confirms the payment confirmation that is open.
  static bool ConfirmPayment() {
    auto* popup = Modals::Instance()->_confirmationPopup.Get();
    if (!popup || !popup->activeInHierarchy()) return false;
    return Tap(popup->GetComponent<PopupModal>()->posBtn->gameObject());
  }

  std::string userId_;
  std::int64_t serviceSeconds_ = kServiceStart;
  std::chrono::seconds deviceAhead_{0};
  std::vector<std::string> sent_;
};

}  // namespace collectiontest
