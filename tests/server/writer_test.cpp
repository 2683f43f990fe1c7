// The service's one writer: requests from many callers committed in groups, each request in its
// own savepoint, every caller answered only once its group is on disk; reads served beside it
// from the section cache.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "server/backend/database.h"
#include "server/backend/player_store.h"
#include "tests/server/power_cut_vfs.h"
#include "tests/server/service_fixture.h"

namespace servertest {
namespace {

class GroupWriter : public ServiceTest {
 protected:
  // Sends each request from its own thread while the writer is held, in this order, then lets
  // the writer run them as one group; answers in the same order.
  std::vector<Json> InOneGroup(const std::vector<Json>& requests) {
    std::vector<Json> answers(requests.size());
    std::vector<std::thread> senders;
    {
      auto hold = service_->HoldWrites();
      for (std::size_t i = 0; i < requests.size(); ++i) {
        senders.emplace_back([&, i] { answers[i] = Call(requests[i]); });
        service_->WaitForQueuedWrites(i + 1);  // in arrival order
      }
    }
    for (auto& t : senders) t.join();
    return answers;
  }
  Json DurableEvent(const Login& l, const std::string& key, Json attributes, const std::string& id) {
    return {{"kind", "event"}, {"session", l.session}, {"key", key}, {"requestId", id}, {"attributes", attributes}};
  }
};

TEST_F(GroupWriter, ARefusedRequestInTheMiddleOfAGroupIsUndoneAloneAndTheRestKept) {
  Login l = NewAccount();
  // Writes the balance, then refuses: its write must not survive, in the cache or on disk.
  service_->handlers().Register("HALF_DONE", [](server::EventContext& ctx) {
    ctx.player.SetSection("balance", Json{{"gold", 0}, {"diamond", 0}, {"heroExp", 0}, {"playerExp", 0}});
    return server::Refuse("changed its mind");
  });
  const auto answers = InOneGroup({DurableEvent(l, "DEBIT_CURRENCY", {{"gold", 100}}, "a1"),
                                   DurableEvent(l, "HALF_DONE", Json::object(), "a2"),
                                   DurableEvent(l, "DEBIT_CURRENCY", {{"gold", 1000}}, "a3"),
                                   DurableEvent(l, "DEBIT_CURRENCY", {{"gold", 50}}, "a4")});
  EXPECT_TRUE(answers[0]["ok"].get<bool>()) << answers[0].dump();
  EXPECT_EQ(answers[1]["error"]["code"], "refused") << answers[1].dump();
  EXPECT_EQ(answers[2]["error"]["code"], "refused") << answers[2].dump();
  EXPECT_TRUE(answers[3]["ok"].get<bool>()) << answers[3].dump();
  EXPECT_EQ(answers[3]["scriptData"]["gold"], 350) << "the last debit saw the first, not the refused write";
  EXPECT_EQ(Balance(l)["gold"], 350) << "from the cache";
  // The refusals were kept with the group: sent again, they stay refused.
  EXPECT_EQ(Call(DurableEvent(l, "HALF_DONE", Json::object(), "a2")), answers[1]);
  Open();
  EXPECT_EQ(Balance(l)["gold"], 350) << "from the file";
}

TEST_F(GroupWriter, AFailureInTheMiddleOfAGroupIsUndoneAloneAndAnsweredAsAFailure) {
  Login l = NewAccount();
  service_->handlers().Register("FAILS", [](server::EventContext& ctx) -> server::EventResult {
    ctx.player.SetSection("balance", Json{{"gold", 0}});
    throw server::DatabaseError("the disk is gone");
  });
  const auto answers = InOneGroup({DurableEvent(l, "DEBIT_CURRENCY", {{"gold", 100}}, "b1"),
                                   DurableEvent(l, "FAILS", Json::object(), "b2"),
                                   DurableEvent(l, "DEBIT_CURRENCY", {{"gold", 100}}, "b3")});
  EXPECT_TRUE(answers[0]["ok"].get<bool>());
  EXPECT_EQ(answers[1]["error"]["code"], "internal");
  EXPECT_TRUE(answers[2]["ok"].get<bool>());
  EXPECT_EQ(Balance(l)["gold"], 300);
  EXPECT_TRUE(Logged(LogLevel::Error, "the disk is gone"));
}

TEST_F(GroupWriter, ReadsOfCachedSectionsAreServedWhileTheWriterIsBusy) {
  Login l = NewAccount();
  auto hold = service_->HoldWrites();
  auto write = std::async(std::launch::async, [&] { return Event(l, "DEBIT_CURRENCY", {{"gold", 10}}); });
  service_->WaitForQueuedWrites(1);
  auto read = std::async(std::launch::async, [&] { return Event(l, "REQUEST_PLAYER_DATA", {{"adress", "all"}}); });
  ASSERT_EQ(read.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "a read waited for the writer";
  EXPECT_EQ(read.get()["scriptData"]["balance"]["gold"], 500) << "what is committed, not what is queued";
  hold.reset();
  EXPECT_TRUE(write.get()["ok"].get<bool>());
  EXPECT_EQ(Balance(l)["gold"], 490);
}

// Tools and tests may write the file themselves while the service runs; the writer notices at
// its next group and reads the players' sections again.
TEST_F(GroupWriter, SectionsWrittenToTheFileByAnotherConnectionAreReadAgain) {
  Login l = NewAccount(), other = NewAccount();
  EXPECT_EQ(Balance(l)["gold"], 500);
  {
    server::Database db(DatabasePath());
    auto st = db.Prepare("SELECT id FROM accounts WHERE user_id = ?");
    st.Bind(1, l.userId);
    ASSERT_TRUE(st.Step());
    server::PlayerStore store(db, st.Int(0));
    auto balance = *store.Section("balance");
    balance["gold"] = 4321;
    store.SetSection("balance", balance);
  }
  ASSERT_TRUE(Event(other, "DEBIT_CURRENCY", {{"gold", 1}})["ok"].get<bool>());  // any write
  EXPECT_EQ(Balance(l)["gold"], 4321);
}

// The process dies after a group is on disk and before any of its callers hears so: the clients
// send their durable requests again, and each is answered as applied, applied once.
TEST_F(GroupWriter, RequestsOfAGroupCommittedButNeverAnsweredAreAppliedOnceWhenSentAgain) {
  Login l = NewAccount();
  constexpr int kCredits = 5;
  for (int i = 0; i < kCredits; ++i)
    ASSERT_TRUE(service_->OweGrant(l.userId, "gold", 15, server::grant_source::kBattleVictory, "b" + std::to_string(i)));
  std::vector<Json> credits;
  for (int i = 0; i < kCredits; ++i) credits.push_back(DurableEvent(l, "GIVE_CURRENCY", {{"gold", 15}}, "c" + std::to_string(i)));
  service_.reset();

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A process of its own: the service, its writer, and the kill right after the commit.
    std::atomic<bool> armed{false};
    configure_ = [&armed](server::ServiceOptions& o) {
      o.groupCommitted = [&armed] {
        if (armed) ::raise(SIGKILL);
      };
    };
    Open();
    if (!service_) ::_exit(3);
    std::vector<std::thread> senders;
    {
      auto hold = service_->HoldWrites();
      for (int i = 0; i < kCredits; ++i) {
        senders.emplace_back([&, i] {
          Call(credits[i]);
          ::_exit(4);  // an answer came: the kill came too late
        });
        service_->WaitForQueuedWrites(static_cast<std::size_t>(i + 1));
      }
      armed = true;
    }
    for (auto& t : senders) t.join();
    ::_exit(5);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the child should die between the commit and the answers; status " << status;

  Open();
  ASSERT_TRUE(service_) << openError_;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < kCredits; ++i) {
      Json again = Call(credits[i]);
      EXPECT_TRUE(again["ok"].get<bool>()) << i << ": " << again.dump();
    }
  EXPECT_EQ(Balance(l)["gold"], 500 + 15 * kCredits);
  EXPECT_FALSE(Event(l, "GIVE_CURRENCY", {{"gold", 15}})["ok"].get<bool>()) << "every grant was paid, once";
}

// A power cut right after an answer: what the answer said was kept is in what the disk holds,
// from the very first start of a new store on.
TEST_F(GroupWriter, AnAcknowledgedDurableRequestSurvivesAPowerCut) {
  service_.reset();
  std::filesystem::remove(DatabasePath());
  PowerCutVfs vfs("zunt-power-cut");
  configure_ = [&vfs](server::ServiceOptions& o) { o.sqliteVfs = vfs.name(); };
  Open();
  ASSERT_TRUE(service_) << openError_;
  Login l = NewAccount();
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(service_->OweGrant(l.userId, "gold", 10, server::grant_source::kBattleVictory, "p" + std::to_string(i)));
    const std::string id = "d" + std::to_string(i);
    Json r = Call(DurableEvent(l, "GIVE_CURRENCY", {{"gold", 10}}, id));
    ASSERT_TRUE(r["ok"].get<bool>()) << r.dump();

    testsupport::TempDir after;
    vfs.WriteAfterPowerCut(after.path());
    server::Database db((std::filesystem::path(after.path()) / "backend.sqlite").string());
    auto applied = db.Prepare("SELECT COUNT(*) FROM applied_requests WHERE request_id LIKE 'd%'");
    ASSERT_TRUE(applied.Step());
    EXPECT_EQ(applied.Int(0), i + 1) << "after the answer to " << id;
    auto balance = db.Prepare(
        "SELECT body FROM sections WHERE name = 'balance' AND account_id = (SELECT id FROM accounts WHERE user_id = ?)");
    balance.Bind(1, l.userId);
    ASSERT_TRUE(balance.Step()) << "the player's document survives";
    EXPECT_EQ(Json::parse(balance.Text(0))["gold"], 500 + 10 * (i + 1));
  }
  service_.reset();
}

}  // namespace
}  // namespace servertest
