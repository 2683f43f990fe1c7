/*
 * Hands out the sign-in client number and the store page from the service settings, read anew at
 * each call; nothing is cached here.
 */
#include "data/constants/zunt_url.h"

#include "platform/engine/world.h"
#include "platform/services/settings.h"

std::string ZuntURL::androidClientId() { return services::Settings().games.signInClientId; }

std::string ZuntURL::GetStoreURL() {
  switch (engine::Application::platform()) {
    case engine::RuntimePlatform::Android: return services::Settings().links.androidStoreUrl;
    case engine::RuntimePlatform::IPhonePlayer: return services::Settings().links.iosStoreUrl;
    default: return {};
  }
}
