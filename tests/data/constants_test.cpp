// The game's constants, and the social-network stand-in the login calls.

#include <gtest/gtest.h>

#include "data/constants/zunt_url.h"
#include "platform/services/settings.h"
#include "platform/services/social.h"
#include "tests/support/world_fixture.h"
#include "tests/support/param_names.h"

namespace datatest {
namespace {

using ConstantsTest = testsupport::WorldTest;

TEST_F(ConstantsTest, VersionsPricesAndSpriteTables) {
  EXPECT_EQ(ZuntURL::RealtimeVersionString(), "34.ZUNT");
  EXPECT_EQ(ZuntURL::backendVersion, 71);
  EXPECT_EQ(ZuntURL::starterPackDefaultPrices[2], "$ 19.00");
  EXPECT_EQ(ZuntURL::priceLegendaryHero, 2000);
  EXPECT_EQ(ZuntURL::cardEffectSpriteNames[12], "icon_mais-dano");
  EXPECT_EQ(ZuntURL::cardEffectSpriteNames[16], "icon_clock");
  EXPECT_EQ(ZuntURL::factionSpriteNames[5], "faction_neutral");
  EXPECT_EQ(ZuntURL::androidClientId(), services::Settings().games.signInClientId);
}

struct StoreCase {
  engine::RuntimePlatform platform;
  bool hasPage;
};
void PrintTo(const StoreCase& c, std::ostream* os) {
  switch (c.platform) {
    case engine::RuntimePlatform::LinuxPlayer: *os << "Linux"; break;
    case engine::RuntimePlatform::WindowsPlayer: *os << "Windows"; break;
    case engine::RuntimePlatform::Android: *os << "Android"; break;
    case engine::RuntimePlatform::IPhonePlayer: *os << "iPhone"; break;
    default: *os << "other"; break;
  }
}

class StoreUrlTest : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StoreUrlTest, OnlyTheTwoStorePlatformsHaveAPage) {
  testsupport::TempDir dir;
  auto settings = testsupport::TestSettings(dir.path());
  settings.platform = GetParam().platform;
  engine::World world(settings);
  engine::World::Scope scope(world);
  const auto& links = services::Settings().links;
  const std::string expected = GetParam().platform == engine::RuntimePlatform::Android        ? links.androidStoreUrl
                               : GetParam().platform == engine::RuntimePlatform::IPhonePlayer ? links.iosStoreUrl
                                                                                              : "";
  EXPECT_EQ(ZuntURL::GetStoreURL(), expected);
  EXPECT_EQ(!ZuntURL::GetStoreURL().empty(), GetParam().hasPage);
}

INSTANTIATE_TEST_SUITE_P(Platforms, StoreUrlTest,
                         ::testing::Values(StoreCase{engine::RuntimePlatform::LinuxPlayer, false},
                                           StoreCase{engine::RuntimePlatform::WindowsPlayer, false},
                                           StoreCase{engine::RuntimePlatform::Android, true},
                                           StoreCase{engine::RuntimePlatform::IPhonePlayer, true}),
                         testsupport::PrintedName());

using SocialTest = testsupport::WorldTest;
using services::Social;

TEST_F(SocialTest, UnconfiguredItInitialisesButAnswersNotAvailable) {
  bool initialised = false;
  Social::Init([&] { initialised = true; });
  EXPECT_FALSE(initialised);  // never inside the call
  Step();
  EXPECT_TRUE(initialised && Social::IsInitialized());
  services::SocialLoginResult login;
  Social::LogInWithReadPermissions({"public_profile", "email", "user_friends"},
                                   [&](const services::SocialLoginResult& r) { login = r; });
  services::SocialGraphResult graph;
  Social::API("me?fields=gender", services::HttpMethod::GET, [&](const services::SocialGraphResult& r) { graph = r; });
  Step();
  EXPECT_FALSE(login.loggedIn);
  EXPECT_EQ(login.error, Social::kNotAvailable);
  EXPECT_FALSE(graph.ok);
  EXPECT_EQ(graph.error, Social::kNotAvailable);
  EXPECT_FALSE(Social::IsLoggedIn());
  EXPECT_EQ(Social::AccessTokenText(), "");
}

TEST_F(SocialTest, ConfiguredItLogsInAndAnswersGraphQueries) {
  Social::Settings().configured = true;
  Social::Init();
  Step();
  Social::ActivateApp();
  EXPECT_EQ(Social::ActivationCount(), 1);
  services::SocialLoginResult login;
  Social::LogInWithReadPermissions({"public_profile"}, [&](const services::SocialLoginResult& r) { login = r; });
  Step();
  EXPECT_TRUE(login.loggedIn);
  EXPECT_EQ(Social::AccessTokenText(), Social::Settings().accessToken);
  services::SocialGraphResult graph, post;
  Social::API("me?fields=age_range", services::HttpMethod::GET, [&](const services::SocialGraphResult& r) { graph = r; });
  Social::API("me?fields=gender", services::HttpMethod::POST, [&](const services::SocialGraphResult& r) { post = r; });
  Step();
  EXPECT_TRUE(graph.ok);
  EXPECT_NE(graph.rawResult.find("age_range"), std::string::npos);
  EXPECT_FALSE(post.ok);
  Social::LogOut();
  EXPECT_FALSE(Social::IsLoggedIn());
}

}  // namespace
}  // namespace datatest
