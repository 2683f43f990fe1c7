#pragma once
// Every id, link and stand-in behaviour of the outside services, in one place. The values below
// are placeholders for a development build; a deployment replaces them (the ids come from the
// networks' and the games service's consoles). Each world has its own copy, so a test or a
// simulation can change them without touching any other client.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace services {

// What a stand-in ad network does when asked for a video.
enum class AdOutcome { Finish, Skip, Fail };

struct AdFill {
  bool hasAd = true;                    // false: the network never has a video to show
  AdOutcome outcome = AdOutcome::Finish;  // how a shown video ends
};

struct AdSettings {
  // The mobile-ads network.
  std::string mobileAdsAppId = "mobile-ads-app-0000000000";
  std::string mobileAdsRewardedUnitId = "mobile-ads-rewarded-0000000000";
  // The network that comes with the engine.
  std::string builtInGameId = "1000000";
  std::string builtInRewardedPlacement = "rewardedVideo";
  std::string builtInSkippablePlacement = "video";
  // The third video network.
  std::string videoAdsAppId = "video-ads-app-0000000000";
  std::string videoAdsPlacementId = "video-ads-rewarded-0000000000";

  // Stand-in behaviour.
  bool builtInAdsSupported = true;  // false: as on a platform the engine's network does not serve
  AdFill mobileAds;
  AdFill builtInAds;
  AdFill videoAds;
  int rewardAmount = 1;
  std::string rewardType = "reward";
};

// The games service as its console is set up: the sign-in client and the achievement and
// leaderboard ids it knows (a report to any other id fails). The game puts its own ids in from
// its content when it starts.
struct GamesSettings {
  std::string signInClientId = "000000000000-games.client";
  std::vector<std::string> achievementIds;
  std::vector<std::string> leaderboardIds;

  // Stand-in behaviour.
  bool signInSucceeds = true;
  bool reportsSucceed = true;
  std::string recordFileName = "games_service.json";
};

enum class DependencyStatus { Available, UnavailableMissing, UnavailableUpdateRequired, UnavailableOther };

struct AnalyticsSettings {
  // Stand-in behaviour: the first check's answer, and the answer of the check after the fix.
  DependencyStatus dependencyCheck = DependencyStatus::Available;
  DependencyStatus dependencyAfterFix = DependencyStatus::Available;
  std::string eventsFileName = "analytics_events.jsonl";
};

struct LinkSettings {
  // The maker's outside links.
  std::string moreGamesUrl = "https://example.org/qor/more-games";
  std::string facebookUrl = "https://example.org/qor/social";
  std::string twitterUrl = "https://example.org/qor/short-messages";
  // The game's own pages in the two platform stores.
  std::string androidStoreUrl = "https://example.org/store/android/zunt";
  std::string iosStoreUrl = "https://example.org/store/ios/zunt";
};

// What the stand-in store does with a purchase.
enum class PurchaseOutcome { Finish, Fail, Defer };

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown
};

struct StoreSettings {
  // The catalogue the game ships, with the store's listing of each product; empty: the
  // content folder's "store/catalogue.json".
  std::string catalogueFile;
  std::string packageName = "com.zuntgame";

  // Stand-in behaviour.
  bool initializeSucceeds = true;
  InitializationFailureReason initializeFailure = InitializationFailureReason::PurchasingUnavailable;
  PurchaseOutcome outcome = PurchaseOutcome::Finish;
  PurchaseFailureReason failureReason = PurchaseFailureReason::UserCancelled;  // of a failed purchase
  std::string transactionsFileName = "store_transactions.json";
};

// The engine's URL downloads: a body above the cap, or a download still running after the limit,
// ends with an error, so a wrong link or a stalled server can neither fill the memory nor keep a
// loader waiting for ever.
struct DownloadSettings {
  std::size_t maxBytes = 16u * 1024u * 1024u;
  double timeLimitSeconds = 30;
};

struct ServiceSettings {
  AdSettings ads;
  StoreSettings store;
  GamesSettings games;
  AnalyticsSettings analytics;
  LinkSettings links;
  DownloadSettings downloads;
};

// The current world's settings.
ServiceSettings& Settings();

const char* ToString(DependencyStatus status);

}  // namespace services
