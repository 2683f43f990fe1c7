// The backend client against the real service: embedded, and over HTTP on 127.0.0.1, on worlds
// with virtual time and a temporary data folder.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "platform/backend/client.h"
#include "platform/backend/crypto.h"
#include "platform/backend/http_transport.h"
#include "server/backend/http_server.h"
#include "server/backend/service.h"
#include "tests/support/failing_random_source.h"
#include "tests/support/world_fixture.h"

namespace backendtest {
namespace {

using backend::Client;
using backend::EventRequest;
using backend::Json;
using backend::Reply;
using engine::LogLevel;

// Embedded calls the service within the process. Http goes through a real server on a local port,
// so its answers come from another thread.
enum class Kind { Embedded, Http };

// A transport whose answers a test decides: it may pass a request to the service and then lose
// the answer, or answer something that is not an answer at all.
class ScriptedTransport final : public backend::Transport {
 public:
  using Script = std::function<backend::TransportResult(const std::string& body)>;
  explicit ScriptedTransport(Script script) : m_script(std::move(script)) {}
  // The script runs and `done` is called before Send returns, so a test has no thread to wait for.
  // Scripts often capture a test's locals by reference, so frames must not be stepped once the
  // test body has ended.
  void Send(std::string body, Done done) override { done(m_script(body)); }

 private:
  Script m_script;
};

// An endpoint that answers every request with success.
class ScriptedEndpointForPort final : public backend::Endpoint {
 public:
  // The answer hardly matters: the endpoint is there so that a server can be started and a port
  // bound.
  std::string Handle(std::string_view) override { return R"({"ok":true})"; }
};

// Owns one service on a database in the test's temporary folder and connects the current world's
// client to it. Relaunch replaces the world but not the service, so accounts and balances outlive
// a simulated restart, while callbacks and sessions held by the client do not. The usual order is
// Connect, Login, then NEW_PLAYER_CREATE, because a login alone makes an account without player
// data.
class ClientTest : public testsupport::WorldTest {
 protected:
  explicit ClientTest(Kind kind = Kind::Embedded) : kind_(kind) {
    server::ServiceOptions o;
    o.databasePath = (std::filesystem::path(dir_.path()) / "service.sqlite").string();
    // The purchase test signs its receipt with this same key, so the two must be changed together.
    o.storeReceiptKey = "store-key";
    o.adStandIn = true;
    service_ = server::BackendService::Open(std::move(o));
    // Port 0 lets the system pick a free port, so test runs side by side do not collide; Connect
    // reads the chosen one back.
    if (kind_ == Kind::Http) http_ = server::BackendHttpServer::Start(service_, 0);
  }
  ~ClientTest() override {
    scope_.reset();
    world_.reset();  // the client's transport closes before the server goes
    if (http_) http_->Stop();
  }

  // Installs the transport for this kind and steps frames until the client reports the backend
  // available. A failed assertion here ends this helper, not the test that called it.
  void Connect() {
    if (kind_ == Kind::Embedded) {
      // Kept in a member so that tests can cut the connection with SetOnline.
      embedded_ = std::make_shared<backend::EmbeddedTransport>(service_);
      Client::Current().SetTransport(embedded_);
    } else {
      Client::Current().SetTransport(std::make_shared<backend::HttpTransport>(
          backend::HttpTransportOptions{"127.0.0.1", http_->port()}));
    }
    ASSERT_TRUE(Until([] { return Client::Current().available(); }));
  }
  // Steps frames until `done` holds. Over HTTP the answer comes from another thread, so this is
  // bounded by wall-clock time, not by a number of frames; nothing here waits on a timer.
  bool Until(const std::function<bool()>& done) {
    // The condition is checked before the first step, so one that already holds costs no frame.
    // Virtual time moves with the steps: a pause of three seconds passes in about 180 frames of
    // 1/60 s, far quicker than the real limit of 30 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Step();
      std::this_thread::yield();
    }
    return true;
  }
  // Sends a request and steps frames until its reply is there, which turns a callback into a
  // return value. An error reply is returned like any other; nullopt means that none came in time.
  std::optional<Reply> Await(const std::function<void(backend::ReplyCallback)>& send) {
    std::optional<Reply> got;
    send([&](const Reply& r) { got = r; });
    if (!Until([&] { return got.has_value(); })) return std::nullopt;
    return got;
  }
  // Without a secret the request carries no id, and after a Reset or a Relaunch such a login makes
  // a new player. With the loginSecret of an earlier reply it returns to that account.
  Reply Login(std::string secret = "") {
    backend::DeviceAuthenticationRequest auth;
    if (!secret.empty()) auth.SetId(secret);
    auto r = Await([&](auto cb) { auth.Send(cb); });
    EXPECT_TRUE(r && !r->hasErrors) << (r ? r->text : "no reply");
    return r.value_or(Reply{});
  }
  // Only a missing reply fails here. Error replies are handed back, so a test that needs success
  // must check hasErrors itself.
  Reply Event(EventRequest request) {
    auto r = Await([&](auto cb) { request.Send(cb); });
    EXPECT_TRUE(r) << "no reply to " << request.key();
    return r.value_or(Reply{});
  }
  // Answers -1 when the balance is missing, which no expected balance can match. A new player
  // starts with 500, and the sums in the tests below are counted from there.
  std::int64_t Gold() {
    Reply r = Event(EventRequest("REQUEST_PLAYER_DATA").Set("adress", "balance"));
    return r.scriptData.GetDocument("data").value_or(backend::Document()).GetInt("gold").value_or(-1);
  }
  // Asks the current client for the file name, so a client must exist or may be created by the
  // call.
  std::string DurableFile() const {
    return (std::filesystem::path(dir_.path()) / Client::Current().settings().durableFileName).string();
  }

  Kind kind_;
  std::shared_ptr<server::BackendService> service_;
  std::unique_ptr<server::BackendHttpServer> http_;
  // Set by Connect for the embedded kind and null over HTTP, so tests that go offline through it
  // belong to ClientTest, not to BothTransports.
  std::shared_ptr<backend::EmbeddedTransport> embedded_;
};

class BothTransports : public ClientTest, public ::testing::WithParamInterface<Kind> {
 protected:
  BothTransports() : ClientTest(GetParam()) {}
};

// The generator names the runs "/Embedded" and "/Http"; without it they would be numbered 0 and 1.
INSTANTIATE_TEST_SUITE_P(Transports, BothTransports, ::testing::Values(Kind::Embedded, Kind::Http),
                         [](const auto& info) { return info.param == Kind::Embedded ? "Embedded" : "Http"; });

// ---- login and the player's document -------------------------------------------------------------

TEST_P(BothTransports, ANewPlayerIsCreatedAndLoadedAgainAfterARestart) {
  Connect();
  Reply login = Login();
  EXPECT_TRUE(login.newPlayer);
  // The login creates the account only. The player's document comes with NEW_PLAYER_CREATE, after
  // which the same flag is true.
  EXPECT_EQ(login.scriptData.GetBool("hasPlayerData"), false);
  ASSERT_FALSE(login.loginSecret.empty());
  // The secret has a field of its own and must be cut from the raw text.
  EXPECT_EQ(login.text.find(login.loginSecret), std::string::npos) << "handlers log the text";
  EXPECT_TRUE(Client::Current().authenticated());

  Reply created = Event(EventRequest("NEW_PLAYER_CREATE").Set("deviceId", engine::SystemInfo::deviceUniqueIdentifier()));
  ASSERT_FALSE(created.hasErrors) << created.text;
  auto data = created.scriptData.GetDocument("data");
  ASSERT_TRUE(data);
  // Compared as an ordered list, so a changed order of the sections fails as well as a missing
  // one.
  EXPECT_EQ(data->Keys(), (std::vector<std::string>{"blacksmith", "caravan", "deck", "general", "heroes", "store",
                                                    "specialEvent", "ranking"}));
  EXPECT_TRUE(created.scriptData.IsDocument("balance"));

  // The new client starts with nothing loaded, so what is compared below has to come from the
  // service.
  Relaunch();
  Connect();
  Reply again = Login(login.loginSecret);
  EXPECT_EQ(again.userId, login.userId);
  EXPECT_FALSE(again.newPlayer);
  EXPECT_EQ(again.scriptData.GetBool("hasPlayerData"), true);
  Reply loaded = Event(EventRequest("REQUEST_PLAYER_DATA").Set("adress", "all"));
  ASSERT_FALSE(loaded.hasErrors) << loaded.text;
  EXPECT_EQ(loaded.scriptData.GetDocument("data"), data);
  // The ranking is answered both inside the data and beside it, and the two must agree.
  EXPECT_EQ(loaded.scriptData.GetDocument("ranking"), data->GetDocument("ranking"));
  auto deck = data->GetDocument("deck");
  ASSERT_TRUE(deck);
  EXPECT_TRUE(deck->IsInteger("selectedDeck"));
  EXPECT_TRUE(deck->GetDocumentList("allCards"));
}

// Queues a credit offline and restarts twice. The first restart shows that the request survives in
// the file and is paid once sent, 500 + 50 = 550. The second shows that an answered request is
// gone from the file: nothing is pending and the balance is still 550.
TEST_P(BothTransports, ADurableCreditSurvivesARestartAndIsAppliedOnce) {
  Connect();
  const Reply login = Login();
  ASSERT_FALSE(Event(EventRequest("NEW_PLAYER_CREATE").Set("deviceId", "d")).hasErrors);
  // The service pays the claim against a grant it owes, so one of the same amount is recorded
  // first.
  ASSERT_TRUE(service_->OweGrant(login.userId, "gold", 50, server::grant_source::kRewardedVideo, "view-9"));

  // Offline: the credit waits in the data folder.
  Client::Current().SetTransport(std::make_shared<ScriptedTransport>(
      [](const std::string&) { return backend::TransportResult{false, {}, "cable pulled"}; }));
  bool called = false;
  EventRequest("GIVE_CURRENCY").SetDurable().Set("gold", 50).Send([&](const Reply&) { called = true; });
  Step(3);
  EXPECT_FALSE(called);
  EXPECT_EQ(Client::Current().pendingDurableCount(), 1u);
  // Checked on disk before the restart, since the queue in memory goes away with the world.
  EXPECT_NE(testing_support::ReadBytes(DurableFile()).find("GIVE_CURRENCY"), std::string::npos);

  Relaunch();
  EXPECT_EQ(Client::Current().pendingDurableCount(), 1u);
  std::vector<std::string> replied;
  std::int64_t goldInReply = -1;
  // The request's own callback was lost with the old world, so the reply can be heard only here.
  // The listener is added before the client connects and logs in, so it cannot miss the reply.
  Client::Current().onDurableReply().Add([&](const std::string& key, const Reply& r) {
    replied.push_back(key);
    // The reply carries the balance after the credit, not the amount: 550, not 50.
    goldInReply = r.scriptData.GetInt("gold").value_or(-1);
  });
  Connect();
  // A durable request belongs to the account that queued it, so the same player has to log in
  // before it is sent.
  Login(login.loginSecret);
  ASSERT_TRUE(Until([] { return Client::Current().pendingDurableCount() == 0; }));
  EXPECT_EQ(replied, std::vector<std::string>{"GIVE_CURRENCY"});
  EXPECT_EQ(goldInReply, 550);

  Relaunch();
  Connect();
  Login(login.loginSecret);
  EXPECT_EQ(Gold(), 550);
  EXPECT_EQ(Client::Current().pendingDurableCount(), 0u);
}

// ---- frames and availability ---------------------------------------------------------------------

TEST_F(ClientTest, RepliesArriveOnALaterFrameNeverInsideTheSend) {
  Connect();
  Login();
  bool called = false;
  int frameOfReply = -1;
  const int frameOfSend = engine::Time::frameCount();
  EventRequest("REQUEST_PLAYER_DATA").Set("adress", "all").Send([&](const Reply&) {
    called = true;
    frameOfReply = engine::Time::frameCount();
  });
  EXPECT_FALSE(called) << "the embedded service answered at once, but the reply waits for the frame loop";
  // One frame is enough, because the embedded service has already answered and the reply is only
  // waiting to be handed over.
  Step();
  EXPECT_TRUE(called);
  EXPECT_GT(frameOfReply, frameOfSend);
}

TEST_F(ClientTest, TheAvailabilityNoticeFollowsTheConnectionAndAnUnreachableBackendAnswersAnError) {
  std::vector<bool> notices;
  // Added before Connect so that the first notice, when the backend becomes available, is counted
  // too.
  Client::Current().onAvailable().Add([&](bool up) { notices.push_back(up); });
  Connect();
  Login();
  embedded_->SetOnline(false);
  // The client learns of the outage from this request. As it is not durable, it is answered with
  // an error instead of being kept for later.
  auto r = Await([](auto cb) { EventRequest("REQUEST_PLAYER_DATA").Set("adress", "all").Send(cb); });
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->hasErrors);
  EXPECT_EQ(r->errorCode, "unavailable");
  EXPECT_FALSE(Client::Current().available());
  Step(240);  // four seconds: the client keeps trying, and the backend is still away
  EXPECT_FALSE(Client::Current().available());
  embedded_->SetOnline(true);
  ASSERT_TRUE(Until([] { return Client::Current().available(); }));
  // Notices mark changes only: the failed attempts during the four seconds add no second false.
  EXPECT_EQ(notices, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(Client::Current().authenticated()) << "the session outlives the outage";
}

// The client is connected but nobody has logged in. An event and two of the client's direct calls
// must each still get a reply, carrying an error code, so that a caller is never left waiting.
TEST_F(ClientTest, RequestsOfAPlayerWaitForALogin) {
  Connect();
  for (auto send : std::vector<std::function<void(backend::ReplyCallback)>>{
           [](auto cb) { EventRequest("REQUEST_PLAYER_DATA").Set("adress", "all").Send(cb); },
           [](auto cb) { Client::Current().ListAchievements(cb); },
           [](auto cb) { Client::Current().ChangeDisplayName("Ana", cb); }}) {
    auto r = Await(send);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->hasErrors);
    EXPECT_EQ(r->errorCode, "unauthenticated");
  }
}

// ---- answers lost or garbled ---------------------------------------------------------------------

TEST_F(ClientTest, ADurableRequestWhoseAnswerWasLostIsSentAgainAndAppliedOnce) {
  Connect();
  const Reply login = Login();
  ASSERT_FALSE(Event(EventRequest("NEW_PLAYER_CREATE").Set("deviceId", "d")).hasErrors);
  // Two equal grants are owed on purpose. With just one, a second application would find nothing
  // to pay and stay hidden; with two it would show as 600 instead of 550.
  ASSERT_TRUE(service_->OweGrant(login.userId, "gold", 50, server::grant_source::kRewardedVideo, "view-1"));
  ASSERT_TRUE(service_->OweGrant(login.userId, "gold", 50, server::grant_source::kRewardedVideo, "view-2"));
  int lost = 0;
  auto service = service_;
  Client::Current().SetTransport(std::make_shared<ScriptedTransport>([&, service](const std::string& body) {
    // The service handles the request before the answer is thrown away, so the gold is already
    // credited when the client believes that the delivery failed.
    std::string answer = service->Handle(body);
    // The counter moves only for this event, because the search is tested first. The first answer
    // is lost, the second passes, and the count ends as the number of sends.
    if (body.find("GIVE_CURRENCY") != std::string::npos && lost++ == 0)
      return backend::TransportResult{false, {}, "the answer was lost on the way"};
    return backend::TransportResult{true, answer, {}};
  }));
  ASSERT_TRUE(Until([] { return Client::Current().available(); }));
  std::vector<std::int64_t> replies;
  EventRequest("GIVE_CURRENCY").SetDurable().Set("gold", 50).Send([&](const Reply& r) {
    EXPECT_FALSE(r.hasErrors) << r.text;
    replies.push_back(r.scriptData.GetInt("gold").value_or(-1));
  });
  ASSERT_TRUE(Until([&] { return !replies.empty(); }));
  // More frames, in which a third send or a second callback would show itself.
  Step(10);
  EXPECT_EQ(lost, 2) << "sent twice";
  EXPECT_EQ(replies, std::vector<std::int64_t>{550}) << "one callback";
  EXPECT_EQ(Gold(), 550) << "applied once; the second grant is still owed";
}

// A durable request needs a random id so that the service can recognise a repeat. When none can be
// made, the request must fail with a reply and a logged error, and must leave no trace in the
// queue, the file or the balance.
TEST_F(ClientTest, ADurableRequestWithoutARandomIdIsRefusedLoudlyAndNeitherSentNorKept) {
  Connect();
  Login();
  ASSERT_FALSE(Event(EventRequest("NEW_PLAYER_CREATE").Set("deviceId", "d")).hasErrors);
  engine::LogCapture log;
  // `refused` is filled by the request's own callback and `heard` by the client-wide listener;
  // both must carry the error.
  std::optional<Reply> refused, heard;
  Client::Current().onDurableReply().Add([&](const std::string&, const Reply& r) { heard = r; });
  {
    // Randomness fails only inside this block. It works again before the frames are stepped, so
    // the refusal has to come from the sends themselves.
    testing_support::FailingRandomSource failing;
    EventRequest("DEBIT_CURRENCY").SetDurable().Set("gold", 5).Send([&](const Reply& r) { refused = r; });
    // A durable request may be sent without a callback, and being refused must not depend on
    // having one.
    EventRequest("DEBIT_CURRENCY").SetDurable().Set("gold", 5).Send(nullptr);
  }
  ASSERT_TRUE(Until([&] { return refused.has_value() && heard.has_value(); }));
  for (const Reply& r : {*refused, *heard}) {
    EXPECT_TRUE(r.hasErrors);
    EXPECT_EQ(r.errorCode, "internal") << r.text;
  }
  EXPECT_TRUE(log.Contains(LogLevel::Error, "DEBIT_CURRENCY was not sent"));
  EXPECT_EQ(Client::Current().pendingDurableCount(), 0u);
  // A request left in the file would be sent after the next restart, although its caller was told
  // that it failed.
  EXPECT_EQ(testing_support::ReadBytes(DurableFile()).find("DEBIT_CURRENCY"), std::string::npos);
  EXPECT_EQ(Gold(), 500) << "nothing was debited";
}

TEST_F(ClientTest, AMalformedAnswerIsRefusedWithALoggedErrorAndChangesNothing) {
  Connect();
  Login();
  engine::LogCapture log;
  // The brackets balance, so this is well-formed JSON 100000 levels deep. A parser that calls
  // itself for each level could run out of stack on it, so it has to be refused for its depth.
  const std::string deep = R"({"ok": true, "scriptData": {"data": )" + std::string(100000, '[') +
                           std::string(100000, ']') + "}}";
  // In turn: text that is not JSON, a list where a record is expected, an `ok` that is not a
  // boolean, a failure without its error record, and the deep nesting.
  for (std::string garbage : {std::string("{not json"), std::string("[1, 2]"), std::string(R"({"ok": "yes"})"),
                              std::string(R"({"ok": false})"), deep}) {
    Client::Current().SetTransport(std::make_shared<ScriptedTransport>([garbage](const std::string& body) {
      // Pings get a good answer so that the client counts the backend as available; otherwise the
      // event would fail as unavailable and never meet the garbage.
      if (body.find("\"ping\"") != std::string::npos) return backend::TransportResult{true, R"({"ok":true})", {}};
      return backend::TransportResult{true, garbage, {}};
    }));
    ASSERT_TRUE(Until([] { return Client::Current().available(); }));
    // Cleared for each case, so that an error logged for an earlier one cannot satisfy the check
    // below.
    log.Clear();
    auto r = Await([](auto cb) { EventRequest("REQUEST_PLAYER_DATA").Set("adress", "all").Send(cb); });
    // Shortened for the failure messages, because the deep answer is over 200000 characters long.
    const std::string shown = garbage.substr(0, 40);
    ASSERT_TRUE(r) << shown;
    EXPECT_TRUE(r->hasErrors) << shown;
    EXPECT_EQ(r->errorCode, "malformed") << shown;
    EXPECT_TRUE(r->scriptData.Empty()) << shown;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Backend: malformed answer to REQUEST_PLAYER_DATA: ")) << shown;
  }
  // A durable request with a garbled answer stays queued: the service may have applied it, and
  // sending it again is safe.
  bool called = false;
  // The transport of the last case, with the deep answer, is still in place here.
  EventRequest("DEBIT_CURRENCY").SetDurable().Set("gold", 5).Send([&](const Reply&) { called = true; });
  Step(5);
  EXPECT_FALSE(called);
  EXPECT_EQ(Client::Current().pendingDurableCount(), 1u);
}

TEST_F(ClientTest, AnUnreadableDurableFileIsKeptAsideAndATornLastLineIsDropped) {
  // One complete line of the file. Each line records an operation: "add" queues a request and
  // "ack" removes the one with the same id.
  const std::string add = R"({"op":"add","id":"a1","account":"u1","key":"GIVE_CURRENCY","attributes":{"gold":5}})";
  // What the file holds before the client starts, and what must follow: the number of requests
  // still queued, a log entry if `logged` is not empty, and whether the file is copied to ".bad".
  struct Case {
    std::string file;
    std::size_t pending;
    LogLevel level;
    std::string logged;
    bool keptAside;
  };
  // Only an unfinished last line counts as a write that was cut off: it is dropped with a warning
  // and no copy is kept. A bad line elsewhere, or a complete one of an unknown kind, is an error
  // and keeps a copy. In both cases the good lines still count. The second case has "a1" twice and
  // expects 1, because a repeated id is one request.
  const Case cases[] = {
      {add + "\n" + R"({"op":"add","id":"a2","acc)", 1, LogLevel::Warning, "Backend: ignored the unfinished last line of",
       false},
      {add + "\nnot a record\n" + add + "\n", 1, LogLevel::Error, "Backend: the durable request file", true},
      {add + "\n" + R"({"op":"ack","id":"a1"})" + "\n", 0, LogLevel::Info, "", false},
      {add + "\n" + std::string(100000, '[') + std::string(100000, ']') + "\n" + add + "\n", 1, LogLevel::Error,
       "Backend: the durable request file", true},
      // A finished view is kept beside events; a kind this client does not send is no record.
      {add + "\n" + R"({"op":"add","id":"a2","account":"u1","key":"finishedView","kind":"finishedView",)" +
           R"("attributes":{"network":"builtin","placement":"p","viewId":"v1"}})" + "\n",
       2, LogLevel::Info, "", false},
      {add + "\n" + R"({"op":"add","id":"a2","account":"u1","key":"x","kind":"purchase","attributes":{}})" + "\n", 1,
       LogLevel::Error, "Backend: the durable request file", true},
  };
  for (const Case& c : cases) {
    Relaunch();  // a fresh world whose client is not created yet
    // The name is written out because DurableFile() goes through Client::Current(), which would
    // create the client before the file is in place.
    const std::string path = (std::filesystem::path(dir_.path()) / "backend-durable.json").string();
    // The folder is shared by the cases. A copy left by an earlier one would pass for this case's
    // copy, or push the new one to another name.
    std::filesystem::remove(path + ".bad");
    testing_support::WriteBytes(path, c.file);
    engine::LogCapture log;
    // This first call creates the client, which reads the file, so the bytes must be written and
    // the log capture started before it.
    EXPECT_EQ(Client::Current().pendingDurableCount(), c.pending) << c.file;
    if (!c.logged.empty()) {
      EXPECT_TRUE(log.Contains(c.level, c.logged)) << c.file;
    }
    EXPECT_EQ(testing_support::FileExists(path + ".bad"), c.keptAside) << c.file;
    if (c.keptAside) {
      // The copy must match byte for byte, including the lines that could be read.
      EXPECT_EQ(testing_support::ReadBytes(path + ".bad"), c.file);
    }
  }
}

TEST_F(ClientTest, ASecondUnreadableDurableFileIsKeptBesideTheFirst) {
  const std::string path = (std::filesystem::path(dir_.path()) / "backend-durable.json").string();
  // Neither file holds a usable request. `{}` parses but has none of the fields, and `[]` is a
  // list, so nothing is pending in either round.
  const std::string first = "not a record\n{}\n", second = "[]\nnot one either\n";
  for (const std::string& bytes : {first, second}) {
    Relaunch();
    testing_support::WriteBytes(path, bytes);
    EXPECT_EQ(Client::Current().pendingDurableCount(), 0u);
  }
  // The first copy must not be overwritten; the second file takes the next free name instead.
  EXPECT_EQ(testing_support::ReadBytes(path + ".bad"), first);
  EXPECT_EQ(testing_support::ReadBytes(path + ".bad-2"), second);
}

// ---- accounts ------------------------------------------------------------------------------------

TEST_F(ClientTest, AfterAResetRepliesAndDurableRequestsOfThePreviousAccountChangeNothing) {
  Connect();
  const Reply a = Login();
  ASSERT_FALSE(Event(EventRequest("NEW_PLAYER_CREATE").Set("deviceId", "d")).hasErrors);
  engine::LogCapture log;
  bool called = false;
  // The reply is handed over on a later frame, so the Reset on the next line comes between the
  // request and its reply.
  EventRequest("REQUEST_PLAYER_DATA").Set("adress", "all").Send([&](const Reply&) { called = true; });
  Client::Current().Reset();
  EXPECT_FALSE(Client::Current().authenticated());
  Step(3);
  EXPECT_FALSE(called);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "meant for a previous login"));

  // A's debit waits offline; then another account logs in on this device.
  Login(a.loginSecret);
  embedded_->SetOnline(false);
  // Queued while A is still logged in, so the request is marked as A's and must stay that way
  // whoever logs in next.
  EventRequest("DEBIT_CURRENCY").SetDurable().Set("gold", 100).Send(nullptr);
  Step(2);
  Client::Current().Reset();
  embedded_->SetOnline(true);
  ASSERT_TRUE(Until([] { return Client::Current().available(); }));
  // A login without a secret after the Reset makes a second account, B.
  const Reply b = Login();
  ASSERT_NE(b.userId, a.userId);
  ASSERT_FALSE(Event(EventRequest("NEW_PLAYER_CREATE").Set("deviceId", "d")).hasErrors);
  // Time for the client to send A's debit by mistake. If it did, B would drop from 500 to 400.
  Step(10);
  EXPECT_EQ(Client::Current().pendingDurableCount(), 1u) << "not B's to send";
  EXPECT_EQ(Gold(), 500);
  Client::Current().Reset();
  // With A back, the debit goes out at last and takes 100 from A's own 500.
  Login(a.loginSecret);
  ASSERT_TRUE(Until([] { return Client::Current().pendingDurableCount() == 0; }));
  EXPECT_EQ(Gold(), 400);
}

// The account changes here through a login sent while another player is still logged in, with no
// Reset in between. Once the recovery's reply has made B the current account, the reply to A's
// request belongs to an earlier login, and its callback must not run.
TEST_F(ClientTest, AfterARecoveryRepliesMeantForThePreviousAccountChangeNothing) {
  Connect();
  const Reply b = Login();  // the account to recover, made on this device first
  Client::Current().Reset();
  const Reply a = Login();
  ASSERT_NE(a.userId, b.userId);
  // The recovery's login leaves before A's request, so A's reply arrives after the switch.
  std::optional<Reply> recovered;
  backend::DeviceAuthenticationRequest().SetId(b.loginSecret).Send([&](const Reply& r) { recovered = r; });
  bool called = false;
  EventRequest("REQUEST_PLAYER_DATA").Set("adress", "all").Send([&](const Reply&) { called = true; });
  ASSERT_TRUE(Until([&] { return recovered.has_value(); }));
  // A's reply is due right after the recovery's, so a few frames are enough for it to arrive and
  // be dropped.
  Step(3);
  EXPECT_EQ(Client::Current().userId(), b.userId);
  EXPECT_FALSE(called);
}

TEST_P(BothTransports, AFinishedViewReportedByTheAdStandInIsOwedOnceItIsAcknowledged) {
  Connect();
  const Reply login = Login();
  auto r = Await([](auto cb) { Client::Current().ReportFinishedView("builtin", "rewardedVideo", "view-7", cb); });
  ASSERT_TRUE(r && !r->hasErrors) << (r ? r->text : "no reply");
  // RecordFinishedView answers false for a view it already has, so asking the service again proves
  // that the client's report was recorded.
  EXPECT_FALSE(service_->RecordFinishedView(login.userId, "builtin", "view-7")) << "owed already";
}

// A view finished while the service is unreachable is kept, through a restart, and paid after
// the outage together with the claim the game queued behind it.
TEST_F(ClientTest, AFinishedViewReportedDuringAnOutageIsKeptThroughARestartAndPaysTheClaimBehindIt) {
  Connect();
  const Reply login = Login();
  ASSERT_FALSE(Event(EventRequest("NEW_PLAYER_CREATE").Set("deviceId", "d")).hasErrors);
  // A battle's video gold, owed only against a view finished after it.
  ASSERT_TRUE(service_->OweGrant(login.userId, "gold", 37, server::grant_source::kBattleVideo, "result 1"));
  Client::Current().SetTransport(std::make_shared<ScriptedTransport>(
      [](const std::string&) { return backend::TransportResult{false, {}, "cable pulled"}; }));
  bool called = false;
  // The order matters: the view goes into the queue first, because the claim behind it is payable
  // only once the service has the view.
  Client::Current().ReportFinishedView("builtin", "rewardedVideo", "view-8", [&](const Reply&) { called = true; });
  EventRequest("GIVE_CURRENCY").SetDurable().Set("gold", 37).Send([&](const Reply&) { called = true; });
  Step(5);
  EXPECT_FALSE(called);
  EXPECT_EQ(Client::Current().pendingDurableCount(), 2u);
  EXPECT_NE(testing_support::ReadBytes(DurableFile()).find("view-8"), std::string::npos);

  Relaunch();
  ASSERT_EQ(Client::Current().pendingDurableCount(), 2u);
  std::vector<std::string> heard;
  // Both callbacks were lost in the restart, so the replies are collected here, where their order
  // can be checked as well.
  Client::Current().onDurableReply().Add([&](const std::string& key, const Reply& r) {
    EXPECT_FALSE(r.hasErrors) << key << ": " << r.text;
    heard.push_back(key);
  });
  std::vector<std::string> sent;
  auto service = service_;
  Client::Current().SetTransport(std::make_shared<ScriptedTransport>([&, service](const std::string& body) {
    const Json request = Json::parse(body);
    // Pings and polls are left out because their number depends on timing. A request without a
    // key, such as the login, is listed by its kind.
    if (request["kind"] != "ping" && request["kind"] != "poll")
      sent.push_back(request.value("key", request["kind"].get<std::string>()));
    return backend::TransportResult{true, service->Handle(body), {}};
  }));
  ASSERT_TRUE(Until([] { return Client::Current().available(); }));
  Login(login.loginSecret);
  ASSERT_TRUE(Until([] { return Client::Current().pendingDurableCount() == 0; }));
  EXPECT_EQ(heard, (std::vector<std::string>{"finishedView", "GIVE_CURRENCY"}));
  // The login comes first although the other two were queued long before it: durable requests wait
  // for their account. They then go out in the order they were queued.
  EXPECT_EQ(sent, (std::vector<std::string>{"deviceAuth", "finishedView", "GIVE_CURRENCY"}));
  // 500 to start with and 37 for the video.
  EXPECT_EQ(Gold(), 537);
  EXPECT_FALSE(service_->RecordFinishedView(login.userId, "builtin", "view-8")) << "owed once, and paid";
}

// A claim queued behind a finished view goes out only once the service has the view, however
// often the view has to be sent: ahead of it, the claim would be refused for good.
TEST_F(ClientTest, AClaimQueuedBehindAFinishedViewWaitsUntilTheServiceHasAnsweredTheView) {
  // `firstAnswer` is given to the first sending of the view, without asking the service; later
  // sendings are really handled.
  struct Case {
    const char* name;
    backend::TransportResult firstAnswer;
  };
  const Case cases[] = {
      {"told to slow down",
       {true, R"({"ok":false,"error":{"code":"slowDown","message":"too many","retryAfter":3}})", {}}},
      {"not delivered", {false, {}, "the cable was pulled just then"}},
  };
  // Counts up across the cases, so that each reports a view the service has not recorded yet:
  // "view-1", then "view-2".
  int view = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new client and, through the login without a secret, a new player, so each
    // starts again from 500 gold with one grant owed.
    Relaunch();
    Connect();
    const Reply login = Login();
    ASSERT_FALSE(Event(EventRequest("NEW_PLAYER_CREATE").Set("deviceId", "d")).hasErrors);
    ASSERT_TRUE(service_->OweGrant(login.userId, "gold", 37, server::grant_source::kBattleVideo, "result 1"));
    std::vector<std::string> sent;
    bool answeredOnce = false;
    auto service = service_;
    Client::Current().SetTransport(std::make_shared<ScriptedTransport>([&, service](const std::string& body) {
      const Json request = Json::parse(body);
      if (request["kind"] == "ping" || request["kind"] == "poll")
        return backend::TransportResult{true, service->Handle(body), {}};
      sent.push_back(request.value("key", request["kind"].get<std::string>()));
      // std::exchange returns the old value while setting the new one: false the first time, so
      // the scripted answer is used, and true from then on.
      if (request["kind"] == "finishedView" && !std::exchange(answeredOnce, true)) return c.firstAnswer;
      return backend::TransportResult{true, service->Handle(body), {}};
    }));
    ASSERT_TRUE(Until([] { return Client::Current().available(); }));
    std::optional<Reply> paid;
    Client::Current().ReportFinishedView("builtin", "rewardedVideo", "view-" + std::to_string(++view), nullptr);
    EventRequest("GIVE_CURRENCY").SetDurable().Set("gold", 37).Send([&](const Reply& r) { paid = r; });
    // One second, shorter than the three that the first case asks for. In both cases the view has
    // gone out once by now, and the claim must not have overtaken it.
    Step(60, 1.0 / 60);
    EXPECT_EQ(sent, std::vector<std::string>{"finishedView"}) << "the claim waits";
    ASSERT_TRUE(Until([&] { return paid.has_value(); }));
    EXPECT_FALSE(paid->hasErrors) << paid->text;
    // The view is repeated, the claim is not: it goes once, after the service has really answered
    // the view.
    EXPECT_EQ(sent, (std::vector<std::string>{"finishedView", "finishedView", "GIVE_CURRENCY"}));
    EXPECT_EQ(Gold(), 537);
  }
}

// The service owes a battle's video only against a view it records after the battle's result;
// the result may come late, from the other client. The view waits for the claim of that battle's
// gold queued before it, which is answered once the result is there.
TEST_F(ClientTest, AFinishedViewWaitsForTheRequestsQueuedBeforeItSoTheVideoOfALateResultIsPaid) {
  Connect();
  const Reply login = Login();
  ASSERT_FALSE(Event(EventRequest("NEW_PLAYER_CREATE").Set("deviceId", "d")).hasErrors);
  // The tutorial's own battle credits, used up: a battle's gold is now owed only by a report.
  for (int i = 0; i < 4; ++i) ASSERT_FALSE(Event(EventRequest("GIVE_CURRENCY").Set("gold", 10)).hasErrors);
  // Longer than the five seconds stepped below. If the patience ran out first, the claim would be
  // delivered as refused and the view would no longer have to wait.
  Client::Current().settings().notYetPatience = 20.f;
  std::vector<std::string> sent;
  auto service = service_;
  Client::Current().SetTransport(std::make_shared<ScriptedTransport>([&, service](const std::string& body) {
    const Json request = Json::parse(body);
    if (request["kind"] != "ping" && request["kind"] != "poll")
      sent.push_back(request.value("key", request["kind"].get<std::string>()));
    return backend::TransportResult{true, service->Handle(body), {}};
  }));
  ASSERT_TRUE(Until([] { return Client::Current().available(); }));
  std::vector<Reply> replies;
  auto keep = [&](const Reply& r) { replies.push_back(r); };
  // Three requests in the order the game makes them: the claim for the battle's gold, the view,
  // and the claim for the video's gold. The claims are equal, so only their place in the queue
  // tells them apart.
  EventRequest("GIVE_CURRENCY").SetDurable().Set("gold", 20).Send(keep);
  Client::Current().ReportFinishedView("builtin", "rewardedVideo", "view-5", nullptr);
  EventRequest("GIVE_CURRENCY").SetDurable().Set("gold", 20).Send(keep);
  // Five seconds in which the first claim may be sent several times and answered "notYet", while
  // the two behind it stay put.
  Step(60 * 5, 1.0 / 60);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "finishedView"), 0) << "the battle's gold is not paid yet";
  // The other client's report arrives: what a recorded result owes.
  ASSERT_TRUE(service_->OweGrant(login.userId, "gold", 20, server::grant_source::kBattleResult, "result 1"));
  ASSERT_TRUE(service_->OweGrant(login.userId, "gold", 20, server::grant_source::kBattleVideo, "result 1"));
  ASSERT_TRUE(Until([] { return Client::Current().pendingDurableCount() == 0; }));
  ASSERT_EQ(replies.size(), 2u);
  for (const Reply& r : replies) EXPECT_FALSE(r.hasErrors) << r.text;
  // How often the first claim was repeated is left open. Fixed are the end of the list, the view
  // and then the last claim, and that the view went out once.
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[sent.size() - 2], "finishedView");
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "finishedView"), 1);
  // 500 to start with, 4 × 10 from the tutorial's credits, 20 for the battle and 20 for its video:
  // 580.
  EXPECT_EQ(Gold(), 500 + 40 + 20 + 20);
}

// "slowDown" means nothing was done: the request stays queued and goes again after a pause, as
// one whose answer was lost would.
TEST_F(ClientTest, ADurableRequestToldToSlowDownIsSentAgainAfterAPauseAndAppliedOnce) {
  Connect();
  const Reply login = Login();
  ASSERT_FALSE(Event(EventRequest("NEW_PLAYER_CREATE").Set("deviceId", "d")).hasErrors);
  ASSERT_TRUE(service_->OweGrant(login.userId, "gold", 50, server::grant_source::kRewardedVideo, "view-1"));
  int sent = 0;
  auto service = service_;
  Client::Current().SetTransport(std::make_shared<ScriptedTransport>([&, service](const std::string& body) {
    // The first sending gets the slow-down without reaching the service, so nothing is paid by it.
    // The counter goes on to 2 with the repeat.
    if (body.find("GIVE_CURRENCY") != std::string::npos && sent++ == 0)
      return backend::TransportResult{
          true, R"({"ok":false,"error":{"code":"slowDown","message":"too many","retryAfter":3}})", {}};
    return backend::TransportResult{true, service->Handle(body), {}};
  }));
  ASSERT_TRUE(Until([] { return Client::Current().available(); }));
  std::vector<Reply> replies;
  EventRequest("GIVE_CURRENCY").SetDurable().Set("gold", 50).Send([&](const Reply& r) { replies.push_back(r); });
  Step(60, 2.0 / 60);  // two seconds: the service asked for three
  EXPECT_EQ(sent, 1) << "not sent again before the pause is over";
  EXPECT_TRUE(replies.empty()) << "a slow-down is not the request's answer";
  EXPECT_EQ(Client::Current().pendingDurableCount(), 1u);
  // Stepping on takes virtual time past the third second, after which the request goes out again.
  ASSERT_TRUE(Until([&] { return !replies.empty(); }));
  EXPECT_EQ(sent, 2);
  EXPECT_FALSE(replies[0].hasErrors) << replies[0].text;
  EXPECT_EQ(Gold(), 550);
}

// "notYet": what pays the request may still be on its way (the battle's report from the other
// client). The request stays queued and goes again after each pause until it is paid...
TEST_F(ClientTest, ADurableRequestAnsweredNotYetIsSentAgainUntilItIsPaid) {
  Connect();
  const Reply login = Login();
  ASSERT_FALSE(Event(EventRequest("NEW_PLAYER_CREATE").Set("deviceId", "d")).hasErrors);
  // The tutorial's own battle credits, used up: a battle's gold is now owed only by a report.
  for (int i = 0; i < 4; ++i) ASSERT_FALSE(Event(EventRequest("GIVE_CURRENCY").Set("gold", 10)).hasErrors);
  int sent = 0;
  auto service = service_;
  const std::string user = login.userId;
  Client::Current().SetTransport(std::make_shared<ScriptedTransport>([&, service, user](const std::string& body) {
    // Owed only before the third attempt, as a report arriving late would owe it.
    if (body.find("GIVE_CURRENCY") != std::string::npos && ++sent == 3) {
      // Recorded just before the service handles this attempt, so the third is the first that can
      // be paid; the first two are answered "notYet".
      EXPECT_TRUE(service->OweGrant(user, "gold", 20, server::grant_source::kBattleResult, "result 1"));
    }
    return backend::TransportResult{true, service->Handle(body), {}};
  }));
  ASSERT_TRUE(Until([] { return Client::Current().available(); }));
  std::vector<Reply> replies;
  EventRequest("GIVE_CURRENCY").SetDurable().Set("gold", 20).Send([&](const Reply& r) { replies.push_back(r); });
  Step(60, 1.0 / 60);
  EXPECT_EQ(sent, 1) << "not sent again before the pause the service asked for";
  // The message is evaluated only when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(replies.empty()) << replies.front().text;
  // With the second already gone this makes seven seconds, enough for the pauses after the first
  // and the second attempt.
  Step(60 * 6, 1.0 / 60);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(sent, 3);
  EXPECT_FALSE(replies[0].hasErrors) << replies[0].text;
  EXPECT_EQ(Client::Current().pendingDurableCount(), 0u);
  EXPECT_EQ(Gold(), 500 + 40 + 20);
}

// ...and delivered as the refusal it is once the client has waited long enough.
TEST_F(ClientTest, ADurableRequestStillNotPayableAfterTheClientsPatienceIsDeliveredAsRefused) {
  Connect();
  Login();
  int sent = 0;
  // Ten seconds against a pause of two, so that the client gives up after a handful of attempts.
  Client::Current().settings().notYetPatience = 10.f;
  engine::LogCapture log;
  Client::Current().SetTransport(std::make_shared<ScriptedTransport>([&](const std::string& body) {
    // The other requests, pings among them, are answered with plain success; the login was made
    // with the real service before this transport took over.
    if (body.find("GIVE_CURRENCY") == std::string::npos) return backend::TransportResult{true, R"({"ok":true})", {}};
    ++sent;
    return backend::TransportResult{
        true, R"({"ok":false,"error":{"code":"notYet","message":"no battle result owes 20 gold yet","retryAfter":2}})",
        {}};
  }));
  ASSERT_TRUE(Until([] { return Client::Current().available(); }));
  std::vector<Reply> replies;
  EventRequest("GIVE_CURRENCY").SetDurable().Set("gold", 20).Send([&](const Reply& r) { replies.push_back(r); });
  Step(60, 1.0 / 60);  // a second: the service asked for two
  EXPECT_EQ(sent, 1);
  EXPECT_TRUE(replies.empty()) << "a \"not yet\" is not the request's answer while the client waits";
  // Thirteen seconds in all, past the ten that the client is willing to wait.
  Step(60 * 12, 1.0 / 60);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(replies[0].hasErrors);
  EXPECT_EQ(replies[0].errorCode, "notYet");
  // Sends at about 0, 2, 4, 6, 8 and 10 seconds make six. The range from five to seven leaves room
  // for how the pauses fall on frames and for whether the last one is still sent.
  EXPECT_GE(sent, 5);
  EXPECT_LE(sent, 7) << "once every two seconds, for ten";
  EXPECT_EQ(Client::Current().pendingDurableCount(), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "GIVE_CURRENCY was still not payable after 10 s"));
}

// Follows a recovery from end to end: the owner asks for a code, another player on the device
// finds the account by it, and the secret in that answer logs in as the owner. The code and the
// secret are readable in their own fields but must not appear in the raw text.
TEST_F(ClientTest, ARecoveryCodeIsIssuedOnRequestAndNoSecretIsInAReplysText) {
  Connect();
  const Reply owner = Login();
  auto issued = Await([](auto cb) { Client::Current().RequestRecoveryCode(cb); });
  ASSERT_TRUE(issued && !issued->hasErrors) << (issued ? issued->text : "");
  EXPECT_TRUE(issued->recoveryCode.starts_with("ZR")) << issued->recoveryCode;
  EXPECT_EQ(issued->text.find(issued->recoveryCode), std::string::npos) << issued->text;

  // The search is made by another, newly made player, as on a device that has lost its account.
  Client::Current().Reset();
  Login();
  Reply found = Event(EventRequest("SEARCH_PLAYER").Set("userId", issued->recoveryCode));
  ASSERT_FALSE(found.hasErrors) << found.text;
  const std::string secret = found.scriptData.GetText("deviceId").value_or("");
  EXPECT_TRUE(secret.starts_with("zs1."));
  // The search skips the four characters of "zs1.", so it looks for the secret part itself, even
  // if the prefix were left in the text.
  EXPECT_EQ(found.text.find(secret.substr(4)), std::string::npos) << found.text;
  EXPECT_EQ(Login(secret).userId, owner.userId);
}

// The event returns its id in scriptData, unlike the direct request above, which has a field of
// its own for the code. The id must be kept out of the raw text in this form as well.
TEST_F(ClientTest, TheRecoveryIdEventAnswersAnIdThatIsNotInTheReplysText) {
  Connect();
  Login();
  Reply issued = Event(EventRequest(backend::events::kRequestRecoveryId));
  ASSERT_FALSE(issued.hasErrors) << issued.text;
  const std::string id = issued.scriptData.GetText("recoveryId").value_or("");
  EXPECT_TRUE(id.starts_with("ZR")) << id;
  // Searched for without "ZR", so that a text which hides only the prefix would still fail.
  EXPECT_EQ(issued.text.find(id.substr(2)), std::string::npos) << issued.text;
}

TEST_F(ClientTest, AResetEndsTheSessionAtTheService) {
  Connect();
  Login();
  // Counts the rows through a connection of its own to the service's database, opened anew on each
  // call so that it sees the present state. The -1 cannot be taken for an empty table.
  auto sessions = [&] {
    server::Database db((std::filesystem::path(dir_.path()) / "service.sqlite").string());
    auto st = db.Prepare("SELECT COUNT(*) FROM sessions");
    return st.Step() ? st.Int(0) : -1;
  };
  EXPECT_EQ(sessions(), 1);
  Client::Current().Reset();
  // The service has to handle the client's message before the row goes, so the count is awaited,
  // not read once.
  ASSERT_TRUE(Until([&] { return sessions() == 0; }));
}

TEST(HttpTransport, AnAddressWhereNothingListensIsNotDelivered) {
  int port = 0;
  {
    // A port that was free a moment ago: bound, then let go.
    auto s = server::BackendHttpServer::Start(std::make_shared<ScriptedEndpointForPort>(), 0);
    ASSERT_TRUE(s);
    port = s->port();
  }
  backend::HttpTransport t({"127.0.0.1", port, 1, 1});
  std::promise<backend::TransportResult> result;
  // There is no world here and so no frame loop. The promise carries the answer over from
  // whichever thread calls back, and get() blocks until it is there, which keeps the captured
  // reference valid.
  t.Send(R"({"kind":"ping"})", [&](backend::TransportResult r) { result.set_value(std::move(r)); });
  auto r = result.get_future().get();
  EXPECT_FALSE(r.delivered);
  EXPECT_NE(r.error.find("no answer from 127.0.0.1"), std::string::npos) << r.error;
}

// ---- the built-in requests -----------------------------------------------------------------------

TEST_F(ClientTest, PropertiesCataloguesNamesPurchasesAndPushedMessages) {
  Connect();
  const Reply login = Login();
  ASSERT_FALSE(Event(EventRequest("NEW_PLAYER_CREATE").Set("deviceId", "d")).hasErrors);
  auto& c = Client::Current();

  auto meta = Await([&](auto cb) { c.GetProperty("GENERAL_METADATA", cb); });
  ASSERT_TRUE(meta && !meta->hasErrors);
  EXPECT_EQ(meta->property.GetDocumentList("cardLevels")->size(), 30u);
  auto ui = Await([&](auto cb) { c.GetPropertySet("HP_MP_UI", cb); });
  ASSERT_TRUE(ui && !ui->hasErrors);
  EXPECT_TRUE(ui->property.GetDocument("UI")->IsBool("isHorizontal"));
  auto ev = Await([&](auto cb) { c.GetPropertySet("EVENT_TYPE", cb); });
  EXPECT_TRUE(ev->property.GetDocument("EVENT")->IsText("eventName"));
  auto goods = Await([&](auto cb) { c.ListVirtualGoods(cb); });
  EXPECT_TRUE(goods->baseData.GetDocumentList("virtualGoods"));
  auto achievements = Await([&](auto cb) { c.ListAchievements(cb); });
  EXPECT_TRUE(achievements->scriptData.GetDocumentList("achievements"));
  EXPECT_FALSE(Await([&](auto cb) { c.ChangeDisplayName("Ana", cb); })->hasErrors);
  // A name of 40 characters is refused. The login below still finds "Ana", so the refused name
  // changed nothing.
  EXPECT_TRUE(Await([&](auto cb) { c.ChangeDisplayName(std::string(40, 'x'), cb); })->hasErrors);
  EXPECT_EQ(Login(login.loginSecret).displayName, "Ana");

  const std::string receipt = R"({"productId": "com.zuntgame.starterpack1", "orderId": "o-77"})";
  // The signature is made over the exact text of the receipt with the key given to the service. A
  // change to either, even a space, would make them disagree.
  auto bought = Await([&](auto cb) { c.BuyWithReceipt(backend::HmacSha256Hex("store-key", receipt), receipt, cb); });
  ASSERT_TRUE(bought && !bought->hasErrors) << bought->text;
  EXPECT_EQ(bought->boughtItems, std::vector<std::string>{"STARTER_1"});
  EXPECT_TRUE(bought->currenciesAdded.IsInteger("playerExp"));

  std::vector<std::string> earned;
  c.onAchievementEarned().Add([&](const backend::Document& m) { earned.push_back(m.GetText("shortCode").value_or("")); });
  // Nothing is requested here: the service starts the message, and the client hands it to the
  // listener while frames are stepped.
  ASSERT_TRUE(service_->EarnAchievement(login.userId, "battle_1"));
  ASSERT_TRUE(Until([&] { return !earned.empty(); }));
  EXPECT_EQ(earned, std::vector<std::string>{"battle_1"});
}

// ---- what travels ---------------------------------------------------------------------------------

TEST_F(ClientTest, AttributesTravelInTheirOrderWithTheirTypes) {
  std::string sent;
  Client::Current().SetTransport(std::make_shared<ScriptedTransport>([&](const std::string& body) {
    // Keeps the event's body alone; the pings and the login pass through the same script.
    if (body.find("\"event\"") != std::string::npos) sent = body;
    // The script makes up the session "s1", and the last check looks for it in the event that
    // follows the login.
    if (body.find("deviceAuth") != std::string::npos)
      return backend::TransportResult{true, R"({"ok":true,"userId":"u1","session":"s1","scriptData":{}})", {}};
    return backend::TransportResult{true, R"({"ok":true,"scriptData":{}})", {}};
  }));
  ASSERT_TRUE(Until([] { return Client::Current().available(); }));
  Login();
  Event(EventRequest("STORE_PURCHASE")
            .Set("price", "$ 2.99")
            .SetReal("cardsAverageLevel", 2.5)
            .SetReal("heroesAverageLevel", 3.0)
            .Set("playerRank", 7)
            .SetBool("isDuplicating", false)
            .Set("selected", std::vector<std::int32_t>{2, 0, -1}));
  const Json attrs = Json::parse(sent)["attributes"];
  // Compared in the order of the Set calls, which is not alphabetical, so a JSON type that sorts
  // its keys would fail.
  std::vector<std::string> keys;
  for (auto& [k, v] : attrs.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"price", "cardsAverageLevel", "heroesAverageLevel", "playerRank",
                                            "isDuplicating", "selected"}));
  // Reals travel as text without trailing zeros: 2.5 becomes "2.5" and 3.0 becomes "3". Booleans
  // are text too, while integers and lists of integers keep their JSON types.
  EXPECT_EQ(attrs["cardsAverageLevel"], "2.5");
  EXPECT_EQ(attrs["heroesAverageLevel"], "3");
  EXPECT_EQ(attrs["playerRank"], 7);
  EXPECT_EQ(attrs["isDuplicating"], "false");
  EXPECT_EQ(attrs["selected"], Json::array({2, 0, -1}));
  EXPECT_EQ(Json::parse(sent)["session"], "s1");
}

// A JSON writer may throw on bytes that are not UTF-8, so such texts must be dealt with before
// they are written. Both requests have to come back with an ordinary reply.
TEST_F(ClientTest, TextsThatAreNotUtf8TravelWithoutThrowing) {
  Connect();
  Login();
  // The bytes FF and FE cannot occur in UTF-8. The request still reaches the service, which
  // refuses the address as it would any unknown one.
  Reply r = Event(EventRequest("REQUEST_PLAYER_DATA").Set("adress", std::string("bal\xff\xfe")));
  EXPECT_TRUE(r.hasErrors);
  EXPECT_EQ(r.errorCode, "refused") << r.text;
  // C3 opens a two-byte character whose second byte is not there. The rename is accepted all the
  // same.
  auto named = Await([](auto cb) { Client::Current().ChangeDisplayName("Ana\xc3", cb); });
  ASSERT_TRUE(named);
  EXPECT_FALSE(named->hasErrors) << named->text;
}

}  // namespace
}  // namespace backendtest
