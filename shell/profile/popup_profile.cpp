#include "shell/profile/popup_profile.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "battle/definitions/card_model.h"
#include "data/catalogue/cached_resources.h"
#include "data/local_game_data.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/ui/tools.h"
#include "shell/heading/heading_ui.h"

using Game::Backend::LocalGameData;

std::string PopupProfile::FormatN1(double value) {
  if (!std::isfinite(value)) return "-";
  // to_chars never reads the locale, so the decimal mark stays a point on every machine. It
  // gives the shortest digits that read back as the value; a tie on the second decimal is then
  // rounded away from zero, as "N1" rounds (2.25 shows 2.3).
  char buffer[400];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
  if (error != std::errc()) return "-";
  std::string digits(buffer, end);
  if (digits.find('.') == std::string::npos) digits += ".0";
  const std::size_t point = digits.find('.');
  std::string whole = digits.substr(0, point);
  std::string fraction = digits.substr(point + 1);
  if (fraction.empty()) fraction = "0";
  int tenth = fraction[0] - '0';
  if (fraction.size() > 1 && fraction[1] >= '5') ++tenth;
  if (tenth == 10) {
    tenth = 0;
    // Carry into the whole part, digit by digit from the right.
    int i = static_cast<int>(whole.size()) - 1;
    for (; i >= 0 && whole[static_cast<std::size_t>(i)] == '9'; --i) whole[static_cast<std::size_t>(i)] = '0';
    if (i < 0)
      whole.insert(whole.begin(), '1');
    else
      ++whole[static_cast<std::size_t>(i)];
  }
  for (std::size_t i = whole.size(); i > 3; i -= 3) whole.insert(i - 3, ",");
  const bool negative = value < 0 && (whole != "0" || tenth != 0);
  return (negative ? "-" : "") + whole + "." + static_cast<char>('0' + tenth);
}

std::string PopupProfile::FavoriteCardName(int cardId) {
  if (cardId == 0) return "-";
  const auto* card = dynamic_cast<const CardModel*>(CachedResources::GetCachedCards().Find(cardId));
  if (!card) {
    engine::Log::Warning("PopupProfile: the favourite card " + std::to_string(cardId) + " is not in the catalogue");
    return "-";
  }
  return card->cardName();
}

void PopupProfile::OnEnable() {
  const auto& money = LocalGameData::CurrencyData();
  if (auto* l = playerNameLabel.Get()) l->SetText(LocalGameData::PersonalData().PlayerName);
  if (auto* l = levelLabel.Get()) l->SetText(std::to_string(money.PlayerLevel()));
  if (auto* bar = levelBarSprite.Get()) bar->SetFillAmount(HeadingUI::LevelFill(money.PlayerLevel(), money.PlayerExp()));
  if (auto* l = favoriteCardLabel.Get()) l->SetText(FavoriteCardName(LocalGameData::RankingData().FavoriteCardId()));
  if (!m_recordShown) ShowRecord();
}

void PopupProfile::ShowRecord() {
  m_recordShown = true;
  const auto& ranking = LocalGameData::RankingData();
  if (auto* l = totalStarsLabel.Get()) l->SetText(std::to_string(ranking.TotalStars()));
  if (auto* l = victoriesLabel.Get()) l->SetText(std::to_string(ranking.MatchesWon()));
  if (auto* l = defeatsLabel.Get()) l->SetText(std::to_string(ranking.MatchesLost()));

  const auto owned = static_cast<int>(LocalGameData::DeckData().TotalCardsList().size());
  int available = 0;
  for (const auto& [id, definition] : CachedResources::GetCachedCards())
    if (const auto* card = dynamic_cast<const CardModel*>(definition.Get()); card && !card->isBlocked) ++available;
  if (auto* l = cardsFoundLabel.Get())
    l->SetText(std::to_string(owned) + "/" + std::to_string(std::max(available, owned)));

  if (auto* l = teamPowerLabel.Get()) l->SetText(FormatN1(LocalGameData::HeroData().GetCurrentHeroTeamAverageLevel()));
  if (auto* l = deckPowerLabel.Get()) l->SetText(FormatN1(LocalGameData::DeckData().GetCurrentDeckAverageLevel()));
}

// In the late step, after every screen's Update: the heading bar reads the Escape that closes
// this popup while the popup is still open, so one press does not also leave the screen.
void PopupProfile::LateUpdate() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) ClosePopup();
}

void PopupProfile::ClosePopup() { ui::Tools::SetActive(gameObject(), false); }

void PopupProfile::DeclareMethods(engine::MethodTable& m) { m.Add("ClosePopup", &PopupProfile::ClosePopup); }
