#pragma once
// The player's identity as shown: the display name, the guild name and the social profile's
// age range.

#include <string>

namespace Game::Backend::DataModels {

class PersonalData {
 public:
  // Set from the login reply and by every successful name change.
  std::string PlayerName;
  // Never filled: it stands between the prefix and the number of room names, adding nothing.
  std::string GuildName;

  const std::string& AgeRange() const { return m_ageRange; }
  void SetAgeRange(std::string ageRange) { m_ageRange = std::move(ageRange); }

 private:
  std::string m_ageRange;
};

}  // namespace Game::Backend::DataModels
