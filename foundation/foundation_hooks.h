#pragma once
// What the foundation needs of the game's data, which sits above it: the player's balance of a
// currency (the payment dialog checks a price before it confirms) and the platform store's page
// of the game (the version holder's store button). The composition root fills them in.

#include <functional>
#include <string>

#include "foundation/currency.h"
#include "platform/engine/services.h"

struct FoundationHooks {
  static constexpr const char* kServiceName = "FoundationHooks";

  // The player's current amount of a currency.
  std::function<int(Game::Backend::DataModels::Currency currency)> balance;
  // The store page of the game on this platform; empty where there is none.
  std::function<std::string()> storeUrl;

  engine::HookList Hooks() const { return {{"balance", bool(balance)}, {"storeUrl", bool(storeUrl)}}; }
  static FoundationHooks& Get() { return engine::Service<FoundationHooks>::Get(); }
};
