#pragma once
// Stand-in for the mobile-ads network: initialise with an application id, one rewarded-video
// object that loads a video for an ad unit and shows it, and that object's events. Whether a load
// finds a video and how a shown video ends follow Settings().ads.mobileAds. Every event arrives
// on a later frame than the call that caused it, never inside it.

#include <string>

#include "platform/engine/event.h"

namespace services {

struct AdRequest {};

struct Reward {
  double amount = 0;
  std::string type;
};

class RewardBasedVideoAd {
 public:
  engine::Event<> OnAdLoaded;
  engine::Event<const std::string&> OnAdFailedToLoad;  // the network's message
  engine::Event<> OnAdOpening;
  engine::Event<> OnAdStarted;
  engine::Event<const Reward&> OnAdRewarded;
  engine::Event<> OnAdClosed;
  engine::Event<> OnAdLeavingApplication;

  void LoadAd(const AdRequest& request, const std::string& adUnitId);
  bool IsLoaded() const { return m_loaded; }
  // Shows the loaded video; without one it does nothing.
  void Show();
  bool isShowing() const { return m_showing; }
  int loadRequests() const { return m_loadRequests; }

 private:
  void FinishShow();

  bool m_loaded = false;
  bool m_loading = false;
  bool m_showing = false;
  int m_loadRequests = 0;
  std::string m_adUnitId;
};

class MobileAds {
 public:
  static void Initialize(const std::string& appId);
  static bool IsInitialized();
  static const std::string& appId();
  // The current world's rewarded-video object.
  static RewardBasedVideoAd& RewardBasedVideo();
};

}  // namespace services
