#pragma once
// Edits a player's stored document in the backend service's database, as the service's own
// handlers would, so a test starts from an account in a given state.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "server/backend/database.h"
#include "server/backend/player_store.h"

namespace testsupport {

// One section of the player's stored document; nothing when the account or the section is missing.
inline std::optional<backend::Json> StoredSectionOf(const std::string& databasePath, const std::string& userId,
                                                    const std::string& name) {
  server::Database db(databasePath);
  auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
  st.Bind(1, userId);
  if (!st.Step()) return std::nullopt;
  server::PlayerStore store(db, st.Int(0));
  return store.Section(name);
}

// Changes one section of the player's stored document, as the service's handlers would.
inline void EditSectionInDocument(const std::string& databasePath, const std::string& userId, const std::string& name,
                                  const std::function<void(backend::Json&)>& edit) {
  server::Database db(databasePath);
  auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
  st.Bind(1, userId);
  ASSERT_TRUE(st.Step()) << "no account " << userId;
  server::PlayerStore store(db, st.Int(0));
  auto section = store.Section(name);
  ASSERT_TRUE(section) << "no section " << name;
  edit(*section);
  store.SetSection(name, *section);
}

// Marks the player's tutorial as finished, as the tutorial's closing event would: the next start
// is that of a player past the first play.
inline void FinishTutorialInDocument(const std::string& databasePath, const std::string& userId) {
  server::Database db(databasePath);
  auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
  st.Bind(1, userId);
  ASSERT_TRUE(st.Step()) << "no account " << userId;
  server::PlayerStore store(db, st.Int(0));
  auto general = *store.Section("general");
  general["firstPlay"] = false;
  store.SetSection("general", general);
}

// Gives the player the stars that put them at `rank` (its lowest star count), counting by the
// service's own battle table in `contentFolder`, with as many battles fought and won: an account
// of some standing, whose next defeat keeps the rank.
inline void PlaceAtRankInDocument(const std::string& databasePath, const std::string& userId, int rank,
                                  const std::string& contentFolder) {
  std::ifstream in(contentFolder + "/balance/battle.json");
  ASSERT_TRUE(in) << "no battle table in " << contentFolder;
  const auto table = backend::Json::parse(in, nullptr, false);
  ASSERT_TRUE(table.is_object() && table.contains("rankStars")) << "the battle table has no rankStars";
  const auto& rankStars = table["rankStars"];
  ASSERT_GE(rank, 1);
  ASSERT_LE(static_cast<std::size_t>(rank), rankStars.size() + 1);
  // A rank holds its stars above those of the ranks below: one past them is its first.
  int stars = 1;
  for (int r = 1; r < rank; ++r) stars += rankStars[static_cast<std::size_t>(r - 1)].get<int>();
  server::Database db(databasePath);
  auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
  st.Bind(1, userId);
  ASSERT_TRUE(st.Step()) << "no account " << userId;
  server::PlayerStore store(db, st.Int(0));
  auto ranking = *store.Section("ranking");
  ranking["totalStars"] = stars;
  ranking["playerBattles"] = 2 * rank;
  ranking["matchesWon"] = 2 * rank;
  store.SetSection("ranking", ranking);
}

}  // namespace testsupport
