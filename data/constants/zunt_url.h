#pragma once
// Game constants shared by many screens: version numbers, default prices, sprite-name tables and
// the game's page in the platform store. Everything here is fixed at build time except what the
// deployment provides through the service settings (the store links, the sign-in client number).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct ZuntURL {
  // The real-time service's version number: clients connect as "<number>.ZUNT" and only meet
  // clients of the same number.
  static constexpr std::uint8_t realtimeGameVersion = 34;
  // The client's backend version, compared with the backend's game version at start-up.
  static constexpr std::uint8_t backendVersion = 71;

  static std::string RealtimeVersionString() { return std::to_string(realtimeGameVersion) + ".ZUNT"; }

  // The platform sign-in client number the main screen's sign-in button hands the games service.
  static std::string androidClientId();

  // The starter pack's price texts when the store gives no localised price.
  static constexpr std::array<std::string_view, 3> starterPackDefaultPrices = {"$ 2.99", "$ 4.99", "$ 19.00"};

  // Hero diamond prices by rarity, as the tavern shows them; the service charges the same prices
  // from its balance tables (balance/hero_prices.json).
  static constexpr int priceCommonHero = 100;
  static constexpr int priceRareHero = 250;
  static constexpr int priceUltraRareHero = 500;
  static constexpr int priceLegendaryHero = 2000;

  // The icon of each card effect kind, indexed by the kind's value.
  static constexpr std::array<std::string_view, 17> cardEffectSpriteNames = {
      "none",           "icon_veneno",   "icon_gelo",        "icon_fogo",     "icon_tonto",        "icon_resistencia",
      "icon_bloqueio",  "icon_cura",     "icon_dano1",       "icon_dano2",    "icon_dano3",        "icon_dano4",
      "icon_mais-dano", "icon_critico",  "icon_equipamentos", "icon_agilidade", "icon_clock"};

  // The emblem of each faction, indexed by the faction's value.
  static constexpr std::array<std::string_view, 6> factionSpriteNames = {
      "faction_yellow", "faction_red", "faction_green", "faction_purple", "faction_blue", "faction_neutral"};

  // The game's page in the store of the platform it runs on; empty elsewhere (desktop builds).
  static std::string GetStoreURL();
};
