// The service's check of its database before it serves: a damaged or emptied store is refused
// with a clear reason and left exactly as it was, unless the service is told to start fresh.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server/backend/database.h"
#include "server/backend/store_check.h"
#include "tests/server/service_fixture.h"
#include "tests/support/param_names.h"

namespace servertest {
namespace {

namespace fs = std::filesystem;

// Real databases are made through the service, closed, altered behind its back and offered to it
// again. A table of damages drives one test body: the service must stay closed and the bytes
// untouched, and then a fresh start must move the old file aside. The other tests alter the store
// so that it must still be accepted, two as older schemas and one as a file without tables. The
// service is reset before its file is touched, and Open leaves its outcome in service_ and
// openError_.
void WriteAll(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The damage runs on the closed database's path. The reason is looked for as a substring, both in
// the error from opening and in the log.
struct DamageCase {
  std::string name;
  std::function<void(const std::string& path)> damage;
  std::string reason;  // part of the refusal's text
};
// Googletest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class StoreCheck : public ServiceTest, public ::testing::WithParamInterface<DamageCase> {
 protected:
  // A store in use: two players with their documents, then closed.
  void MakeStore() {
    NewAccount();
    NewAccount();
    // Destroying the service closes its database, so the damage is not done to a file in use.
    service_.reset();
  }
};

TEST_P(StoreCheck, ADamagedOrEmptiedStoreIsRefusedAndLeftAsItWas) {
  MakeStore();
  GetParam().damage(DatabasePath());
  // One case deletes the file, so its absence is remembered too: a refusal must not create a new
  // file in its place.
  const bool hadFile = fs::exists(DatabasePath());
  const std::string before = hadFile ? ReadAll(DatabasePath()) : "";
  // Without this, a line logged earlier could satisfy the check on the log below.
  log_.Clear();
  Open();
  EXPECT_FALSE(service_);
  EXPECT_NE(openError_.find(GetParam().reason), std::string::npos) << openError_;
  EXPECT_NE(openError_.find("is refused"), std::string::npos) << openError_;
  EXPECT_NE(openError_.find("start fresh"), std::string::npos) << openError_;
  EXPECT_TRUE(Logged(LogLevel::Error, GetParam().reason));
  EXPECT_EQ(fs::exists(DatabasePath()), hadFile);
  if (hadFile) {
    EXPECT_TRUE(ReadAll(DatabasePath()) == before) << "not one byte written";
  }

  // Told to start fresh, it moves the store aside whole and begins an empty one.
  configure_ = [](server::ServiceOptions& o) { o.startFresh = true; };
  Open();
  ASSERT_TRUE(service_) << openError_;
  // This line is expected even where the database file itself was gone and just its log was left.
  EXPECT_TRUE(Logged(LogLevel::Error, "moved to " + DatabasePath() + ".refused-1"));
  if (hadFile) {
    EXPECT_TRUE(ReadAll(DatabasePath() + ".refused-1") == before) << "moved whole";
  }
  // A new account with its opening 500 gold shows that the fresh store has its tables and can be
  // written.
  Login l = NewAccount();
  EXPECT_EQ(Balance(l)["gold"], 500);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StoreCheck,
    ::testing::Values(
        DamageCase{"an empty file", [](const std::string& p) { fs::resize_file(p, 0); }, "the database file is empty"},
        DamageCase{"a file that is not a database",
                   [](const std::string& p) { WriteAll(p, std::string(8192, 'x')); }, "cannot be read as a database"},
        DamageCase{"a damaged page",
                   [](const std::string& p) {
                     // Opening for both reading and writing keeps the existing bytes; an output
                     // stream alone would truncate the file.
                     std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
                     f.seekp(4096);  // the header of the second page, a table's root
                     // 0xFF is no valid SQLite page type, while the first page stays whole, so the
                     // file still looks like a database when opened.
                     const std::string junk(16, '\xff');
                     f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
                   },
                   "refused"},
        DamageCase{"every table dropped",
                   [](const std::string& p) {
                     server::Database db(p);
                     // With foreign keys on, dropping a table that others refer to can fail. The
                     // setting belongs to this connection alone.
                     db.Exec("PRAGMA foreign_keys=OFF");
                     for (const char* t : {"sessions", "applied_requests", "earned_achievements", "pushes", "purchases",
                                           "sections", "owed_grants", "recovery_codes", "battle_results", "room_records",
                                           "first_play_grants", "sales_reports", "accounts"})
                       db.Exec(std::string("DROP TABLE ") + t);
                   },
                   "emptied"},
        DamageCase{"the file deleted and its log left",
                   [](const std::string& p) {
                     fs::remove(p);
                     // Written by hand, so the case does not depend on closing the service having
                     // left a log.
                     WriteAll(p + "-wal", std::string(4096, '\0'));
                   },
                   "missing but its write-ahead log is there"},
        DamageCase{"the accounts deleted under the players' rows",
                   [](const std::string& p) {
                     server::Database db(p);
                     // With enforcement off, the delete neither fails nor cascades, and the
                     // players' rows stay behind without an owner.
                     db.Exec("PRAGMA foreign_keys=OFF");
                     db.Exec("DELETE FROM accounts");
                   },
                   "belong to accounts that are gone"},
        DamageCase{"a column gone",
                   [](const std::string& p) {
                     server::Database db(p);
                     // The version number is left as it was, so this cannot pass for the older
                     // schema that the upgrade test below builds.
                     db.Exec("ALTER TABLE sessions DROP COLUMN last_used");
                   },
                   "the table sessions lacks the column last_used"},
        DamageCase{"a table of a newer version",
                   [](const std::string& p) {
                     server::Database db(p);
                     db.Exec("PRAGMA user_version = 99");
                   },
                   "written by a newer version"}),
    testsupport::PrintedName());

// The first version's tables: sessions had no time of last use.
TEST_F(ServiceTest, AStoreOfTheFirstVersionIsBroughtUpToDateAndKeepsItsSessions) {
  Login l = NewAccount();
  service_.reset();
  {
    server::Database db(DatabasePath());
    db.Exec("DROP INDEX sessions_by_account");
    db.Exec("ALTER TABLE sessions DROP COLUMN last_used");
    db.Exec("DROP TABLE recovery_codes");
    // The battle tables are still there, so the upgrade from 0 also has to cope with tables that
    // exist already.
    db.Exec("PRAGMA user_version = 0");
  }
  // The session has no stored time of last use, and must still be valid an hour later.
  now_ += 3600;
  Open();
  ASSERT_TRUE(service_) << openError_;
  EXPECT_EQ(Balance(l)["gold"], 500) << "the session made before still works";
  server::Database db(DatabasePath());
  auto version = db.Prepare("PRAGMA user_version");
  ASSERT_TRUE(version.Step());
  EXPECT_EQ(version.Int(0), server::kSchemaVersion);
}

// The second version's tables: no battles were recorded.
TEST_F(ServiceTest, AStoreOfTheSecondVersionGetsTheBattleTablesAndRecordsAResult) {
  Login l = NewAccount();
  service_.reset();
  {
    server::Database db(DatabasePath());
    for (const char* t : {"battle_results", "room_records", "first_play_grants"}) db.Exec(std::string("DROP TABLE ") + t);
    // Versions count from 0, so the second one is 1.
    db.Exec("PRAGMA user_version = 1");
  }
  Open();
  ASSERT_TRUE(service_) << openError_;
  Json r = Event(l, "SEND_BATTLE_RESULT", {{"player_1", l.userId}, {"result", "victory"}, {"player_2", "IA Player"}});
  EXPECT_TRUE(r["ok"].get<bool>()) << r.dump();
}

// A file without tables is accepted here, unlike the store whose tables were dropped, which still
// carries its version number.
TEST_F(ServiceTest, AFirstStartThatStoppedBeforeItsTablesStartsAgain) {
  service_.reset();
  fs::remove(DatabasePath());
  { server::Database db(DatabasePath()); }  // the file with its header and nothing else
  Open();
  ASSERT_TRUE(service_) << openError_;
  EXPECT_EQ(Balance(NewAccount())["gold"], 500);
}

}  // namespace
}  // namespace servertest
