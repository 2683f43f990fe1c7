/*
 * Turns things that happen in the game into named analytics events and lets them out only once the
 * service is set up. InitAnalytics rules out builds that must not report, subscribes to push
 * messages and starts the dependency check. The answer reaches OnDependencyStatus on the main
 * thread, which starts the service, asks for one repair or gives up with an error. The last step
 * of the start sets hasCompletedDependenciesCheck, which SetUserId and TrackEvent test through
 * Running; the Track methods build a name and pass through TrackEvent.
 */
#include "foundation/services/analytics/analytics_controller.h"

#include <algorithm>
#include <cctype>

#include "platform/backend/client.h"
#include "platform/engine/handle.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/services/analytics_service.h"
#include "platform/ui/localization.h"

using services::AnalyticsService;
using services::DependencyStatus;

// The switch has no default, so a compiler can warn when a new enumerator has no text. The texts
// end up in event names, and changing one changes what is reported; a value outside the
// enumeration gives an empty string.
const char* ToString(MatchResult result) {
  switch (result) {
    case MatchResult::Draw: return "Draw";
    case MatchResult::Victory: return "Victory";
    case MatchResult::Defeat: return "Defeat";
    case MatchResult::Timeout: return "Timeout";
  }
  return "";
}

const char* ToString(Faction faction) {
  switch (faction) {
    case Faction::YELLOW: return "YELLOW";
    case Faction::RED: return "RED";
    case Faction::GREEN: return "GREEN";
    case Faction::PURPLE: return "PURPLE";
    case Faction::BLUE: return "BLUE";
    case Faction::NEUTRAL: return "NEUTRAL";
  }
  return "";
}

// The text becomes the tail of the event name: GOLD is reported as FORGED_CARD_GOLD.
const char* ToString(AnalyticsController::ForgedType type) {
  switch (type) {
    case AnalyticsController::ForgedType::FREE: return "FREE";
    case AnalyticsController::ForgedType::GOLD: return "GOLD";
    case AnalyticsController::ForgedType::VIDEO: return "VIDEO";
    case AnalyticsController::ForgedType::DIAMOND: return "DIAMOND";
  }
  return "";
}

namespace {
std::string Joined(const std::string& base, const std::string& tail) { return base + "_" + tail; }
// Joined(UNLOCKED_FORGE, 3) gives "UNLOCKED_FORGE_3".
std::string Joined(const std::string& base, int number) { return Joined(base, std::to_string(number)); }
std::string Upper(std::string text) {
  // The character goes in as unsigned char because std::toupper is undefined for negative values,
  // which a plain char can hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}
}  // namespace

AnalyticsInputs& AnalyticsController::Inputs() { return engine::Service<AnalyticsInputs>::Get(); }

void AnalyticsController::Init() {
  if (auto* controller = Instance()) controller->InitAnalytics();
}

void AnalyticsController::InitAnalytics() {
  if (engine::Application::platform() == engine::RuntimePlatform::Editor) return;
  // The backend environment decides: the test environment and preview builds report nothing.
  const auto& backendSettings = backend::Client::Current().settings();
  // The keys are compared only if a test key is set; otherwise two empty keys would match and
  // switch reporting off.
  if (!backendSettings.testEnvironmentApiKey.empty() && backendSettings.apiKey == backendSettings.testEnvironmentApiKey)
    return;
  if (backendSettings.previewBuild) return;
  // The flag is raised only after the build checks have passed. From then on a repeated Init
  // neither subscribes again nor starts a second check.
  if (hasInitialized) return;
  hasInitialized = true;
  services::PushMessaging::TokenReceived().Add([this](const std::string& t) { OnTokenReceived(t); }, this);
  services::PushMessaging::MessageReceived().Add(
      [this](const std::string& from, const std::string& m) { OnMessageReceived(from, m); }, this);
  CheckDependencies(false);
}

void AnalyticsController::OnDestroy() {
  // The subscribed lambdas hold a bare this, so they must be gone before the controller is.
  services::PushMessaging::TokenReceived().RemoveAll(this);
  services::PushMessaging::MessageReceived().RemoveAll(this);
}

// The service answers on a worker thread. The continuation only posts the answer to this world;
// everything that follows runs on the main thread.
void AnalyticsController::CheckDependencies(bool afterFix) {
  // The world is taken here, on the calling thread, and carried along, so the worker thread need
  // not ask which world is current. The handle is resolved only inside the posted function, where
  // a controller that no longer exists ends the chain.
  engine::World* world = &engine::World::Current();
  AnalyticsService::CheckDependenciesAsync([world, self = engine::Handle<AnalyticsController>(this), afterFix](
                                               DependencyStatus status) {
    world->Post([self, status, afterFix] {
      if (auto* me = self.Get()) me->OnDependencyStatus(status, afterFix);
    });
  });
}

void AnalyticsController::OnDependencyStatus(DependencyStatus status, bool afterFix) {
  // afterFix limits the repair to one attempt. A first bad answer arrives with false and asks for
  // the repair, which leads to CheckDependencies(true); if that answer is bad too, it passes this
  // test and ends in the error below.
  if (status != DependencyStatus::Available && !afterFix) {
    engine::World* world = &engine::World::Current();
    AnalyticsService::FixDependenciesAsync([world, self = engine::Handle<AnalyticsController>(this)] {
      world->Post([self] {
        if (auto* me = self.Get()) me->CheckDependencies(true);
      });
    });
    return;
  }
  // Only a final answer is stored; while a repair is under way the field keeps its earlier value.
  dependencyStatus = status;
  if (status == DependencyStatus::Available) {
    InitializeAnalyticsService();
    return;
  }
  engine::Log::Error(std::string("Could not resolve all ") + AnalyticsService::kName +
                     " dependencies: " + services::ToString(status));
}

void AnalyticsController::InitializeAnalyticsService() {
  AnalyticsService::SetAnalyticsCollectionEnabled(true);
  AnalyticsService::SetUserProperty(AnalyticsService::kUserPropertySignUpMethod, "Google");
  const auto& inputs = Inputs();
  // Calling an empty std::function would throw, so a hook that is not set gives an empty user id.
  AnalyticsService::SetUserId(inputs.userId ? inputs.userId() : std::string());
  AnalyticsService::SetMinimumSessionDuration(10);
  AnalyticsService::SetSessionTimeoutDuration(30 * 60);
  // Set last, because Running reads it: no event gets through before collection, user id and
  // session limits are in place.
  hasCompletedDependenciesCheck = true;
}

bool AnalyticsController::Running() {
  // The static Track methods can be called when no controller exists; that counts as not running.
  auto* controller = Instance();
  return controller && controller->hasCompletedDependenciesCheck;
}

void AnalyticsController::SetUserId(const std::string& userId) {
  // An id given too early is dropped here, but the start reads the current one from Inputs.
  if (!Running()) return;
  AnalyticsService::SetUserId(userId);
}

void AnalyticsController::TrackEvent(const std::string& eventName, const std::string& parameterName,
                                     const std::string& parameterValue) {
  if (!Running()) return;
  // Without a parameter name the value is ignored and the bare event is sent.
  if (parameterName.empty())
    AnalyticsService::LogEvent(eventName);
  else
    AnalyticsService::LogEvent(eventName, parameterName, parameterValue);
}

std::string AnalyticsController::FirstLanguageText(const std::string& key) {
  // The first column whatever the player reads, so reports name heroes and cards alike.
  if (auto text = ui::Localization::TextInColumn(key, 0)) return *text;
  // A caller error; the event still goes out, named by the key, rather than being lost.
  engine::Log::Error("AnalyticsController: no localisation text for the key " + key);
  return key;
}

void AnalyticsController::TrackOpenStore() { TrackEvent(OPENED_STORE); }
void AnalyticsController::TrackOpenProfile() { TrackEvent(OPENED_PROFILE); }
void AnalyticsController::TrackWatchVideoReward() { TrackEvent(WATCHED_VIDEO); }
void AnalyticsController::TrackBattleRewards() { TrackEvent(COMPLETED_BATTLE_REWARDS); }
void AnalyticsController::TrackUnlockForge(int forgeIndex) { TrackEvent(Joined(UNLOCKED_FORGE, forgeIndex)); }

void AnalyticsController::TrackLoginMethod(const std::string& login) {
  TrackEvent(login == "Facebook" ? LOGIN_FB : LOGIN_GOOGLE);
}

void AnalyticsController::TrackPlayerGender(const std::string& gender) {
  // The comparison is exact, so "Male" or an empty text is reported as unknown. The other
  // text-driven events likewise send whatever does not match to their last choice.
  TrackEvent(gender == "male" ? PLAYER_GENDER_MALE : gender == "female" ? PLAYER_GENDER_FEMALE : PLAYER_GENDER_UNKNOWN);
}

void AnalyticsController::TrackMatchAgainst(const std::string& opponent) {
  TrackEvent(opponent == "Human" ? MATCH_OPPONENT_HUMAN : MATCH_OPPONENT_AI);
}

void AnalyticsController::TrackCaravanRefresh(const std::string& refreshType) {
  TrackEvent(refreshType == "Video" ? CARAVAN_REFRESH_VIDEO : CARAVAN_REFRESH_DIAMONDS);
}

void AnalyticsController::TrackForgedCard(ForgedType forgedType) { TrackEvent(Joined(FORGED_CARD, ToString(forgedType))); }
void AnalyticsController::TrackSelectFaction(Faction faction) { TrackEvent(Joined(SELECTED_FACTION, ToString(faction))); }

void AnalyticsController::TrackMatchResult(MatchResult matchResult) {
  // The result texts are in mixed case, unlike the faction and forge texts, so they are raised
  // here: Victory gives "MATCH_RESULT_VICTORY".
  TrackEvent(Joined(MATCH_RESULT, Upper(ToString(matchResult))));
}

void AnalyticsController::TrackHireHero(int heroID) {
  // TrackEvent tests this too, but testing first avoids a text lookup, and perhaps a logged error,
  // for an event that would be dropped. Hero 7 is looked up under "char7_name".
  if (!Running()) return;
  TrackEvent(HIRED_HERO, "Hero", FirstLanguageText("char" + std::to_string(heroID) + "_name"));
}

void AnalyticsController::TrackImproveCards(int cardID) {
  // As for heroes, the lookup is skipped while nothing can be sent; card 7 uses the key
  // "card7_name".
  if (!Running()) return;
  TrackEvent(IMPROVED_CARDS, "Card", FirstLanguageText("card" + std::to_string(cardID) + "_name"));
}

void AnalyticsController::TrackFirstMatches(int match) { TrackEvent(Joined(FIRST_MATCHES, match)); }

void AnalyticsController::TrackTutorial(int part, int totalParts, int step, int totalSteps) {
  // Both counters must be at their end. With 3 parts of 5 steps, part 2 step 5 gives
  // "TUTORIAL_PART_2_STEP_5", while part 3 step 5 gives only "TUTORIAL_FINISHED".
  if (part == totalParts && step == totalSteps) {
    TrackEvent("TUTORIAL_FINISHED");
    return;
  }
  TrackEvent(std::string(TUTORIAL) + "_PART_" + std::to_string(part) + "_STEP_" + std::to_string(step));
}

void AnalyticsController::TrackPlayerLevelUp(int playerLevel) { TrackEvent("NEW_LEVEL_" + std::to_string(playerLevel)); }

void AnalyticsController::OnTokenReceived(const std::string&) {}
void AnalyticsController::OnMessageReceived(const std::string&, const std::string&) {}
