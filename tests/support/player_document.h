#pragma once
// Edits a player's stored document in the backend service's database, as the service's own
// handlers would, so a test starts from an account in a given state.

#include <gtest/gtest.h>

#include <string>

#include "server/backend/database.h"
#include "server/backend/player_store.h"

namespace testsupport {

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

}  // namespace testsupport
