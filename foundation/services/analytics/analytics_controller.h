#pragma once
// The game's analytics events. The service is started once, from the Loading scene, after its
// dependency check passed; every event before that, or in builds where analytics is off, is
// dropped, never queued. Each kind of event has its own Track… operation that builds its
// upper-case name; at most one text parameter goes with it.
//
// The dependency check answers on a worker thread. Its answer is handed to the main thread
// (World::Post) before anything reads or writes the controller, so the flags are only ever
// touched on the main thread and an event is never let through half set up.

#include <functional>
#include <string>

#include "foundation/services/analytics/match_enums.h"
#include "foundation/singleton/singleton.h"
#include "platform/engine/services.h"
#include "platform/services/settings.h"

// What the controller reads of the player's data, which sits above it. The composition root puts
// it in place; the backend environment (API key, preview flag) and the localisation table are
// read from the platform directly.
struct AnalyticsInputs {
  static constexpr const char* kServiceName = "AnalyticsInputs";

  std::function<std::string()> userId;  // the player's user id

  engine::HookList Hooks() const { return {{"userId", bool(userId)}}; }
};

class AnalyticsController : public com::qor::standards::Singleton<AnalyticsController> {
 public:
  enum class ForgedType { FREE = 0, GOLD = 1, VIDEO = 2, DIAMOND = 3 };

  static constexpr const char* OPENED_STORE = "OPENED_STORE";
  static constexpr const char* OPENED_PROFILE = "OPENED_PROFILE";
  static constexpr const char* WATCHED_VIDEO = "WATCHED_VIDEO";
  static constexpr const char* COMPLETED_BATTLE_REWARDS = "COMPLETED_BATTLE_REWARDS";
  static constexpr const char* UNLOCKED_FORGE = "UNLOCKED_FORGE";
  static constexpr const char* HIRED_HERO = "HIRED_HERO";
  static constexpr const char* IMPROVED_CARDS = "IMPROVED_CARDS";
  static constexpr const char* SELECTED_FACTION = "SELECTED_FACTION";
  static constexpr const char* MATCH_RESULT = "MATCH_RESULT";
  static constexpr const char* FORGED_CARD = "FORGED_CARD";
  static constexpr const char* TUTORIAL = "TUTORIAL";
  static constexpr const char* FIRST_MATCHES = "FIRST_MATCHES";
  static constexpr const char* LOGIN_FB = "LOGIN_FB";
  static constexpr const char* LOGIN_GOOGLE = "LOGIN_GOOGLEPLAY";
  static constexpr const char* CARAVAN_REFRESH_VIDEO = "CARAVAN_REFRESH_VIDEO";
  static constexpr const char* CARAVAN_REFRESH_DIAMONDS = "CARAVAN_REFRESH_DIAMONDS";
  static constexpr const char* MATCH_OPPONENT_AI = "MATCH_OPPONENT_AI";
  static constexpr const char* MATCH_OPPONENT_HUMAN = "MATCH_OPPONENT_HUMAN";
  static constexpr const char* PLAYER_GENDER_MALE = "PLAYER_GENDER_MALE";
  static constexpr const char* PLAYER_GENDER_FEMALE = "PLAYER_GENDER_FEMALE";
  static constexpr const char* PLAYER_GENDER_UNKNOWN = "PLAYER_GENDER_UNKNOWN";

  bool hasInitialized = false;
  bool hasCompletedDependenciesCheck = false;
  services::DependencyStatus dependencyStatus = services::DependencyStatus::UnavailableOther;

  // The current world's inputs.
  static AnalyticsInputs& Inputs();

  static void Init();
  void InitAnalytics();

  static void SetUserId(const std::string& userId);
  static void TrackEvent(const std::string& eventName, const std::string& parameterName = "",
                         const std::string& parameterValue = "");

  static void TrackOpenStore();
  static void TrackOpenProfile();
  static void TrackWatchVideoReward();
  static void TrackBattleRewards();
  static void TrackUnlockForge(int forgeIndex);
  static void TrackLoginMethod(const std::string& login);
  static void TrackPlayerGender(const std::string& gender);
  static void TrackMatchAgainst(const std::string& opponent);
  static void TrackCaravanRefresh(const std::string& refreshType);
  static void TrackForgedCard(ForgedType forgedType);
  static void TrackSelectFaction(Faction faction);
  static void TrackMatchResult(MatchResult matchResult);
  static void TrackHireHero(int heroID);
  static void TrackImproveCards(int cardID);
  static void TrackFirstMatches(int match);
  static void TrackTutorial(int part, int totalParts, int step, int totalSteps);
  static void TrackPlayerLevelUp(int playerLevel);

  // The push-messaging service's events; nothing is done with them.
  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const std::string& from, const std::string& message);

  void OnDestroy() override;

 private:
  static bool Running();
  static std::string FirstLanguageText(const std::string& key);
  void CheckDependencies(bool afterFix);
  void OnDependencyStatus(services::DependencyStatus status, bool afterFix);
  void InitializeAnalyticsService();
};

const char* ToString(AnalyticsController::ForgedType type);
