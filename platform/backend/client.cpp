#include "platform/backend/client.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/backend/crypto.h"
#include "platform/backend/protocol.h"
#include "platform/engine/world.h"
#include "platform/files/atomic_file.h"

namespace backend {

namespace {

Json AttributesToJson(const std::vector<Attribute>& attributes) {
  Json out = Json::object();
  for (auto& a : attributes) {
    std::visit(
        [&](auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::int32_t>)
            out[a.name] = v;
          else if constexpr (std::is_same_v<V, std::string>)
            out[a.name] = v;
          else
            out[a.name] = Json(v);
        },
        a.value);
  }
  return out;
}

Reply LocalError(std::string_view code, std::string_view message) {
  Reply r;
  r.hasErrors = true;
  r.errorCode = code;
  Json answer = {{"ok", false}, {"error", {{"code", code}, {"message", message}}}};
  r.text = SafeDump(answer);
  r.baseData = Document(answer);
  return r;
}

// Turns an answer into a reply. Returns nothing (and says why) when the text is not an answer
// at all; a refusal is a well-formed answer with the error flag set.
std::optional<Reply> ParseAnswer(std::string body, Json* messages, std::string* session, std::string* why) {
  auto parsed = Document::Parse(body, why);
  if (!parsed) return std::nullopt;
  Json answer = std::move(parsed->json());
  auto ok = answer.find("ok");
  if (ok == answer.end() || !ok->is_boolean()) {
    *why = "the answer has no \"ok\" flag";
    return std::nullopt;
  }
  Reply r;
  r.hasErrors = !ok->get<bool>();
  if (r.hasErrors) {
    auto err = answer.find("error");
    if (err == answer.end() || !err->is_object() || !err->contains("code") || !(*err)["code"].is_string()) {
      *why = "a refused answer has no error code";
      return std::nullopt;
    }
    r.errorCode = (*err)["code"].get<std::string>();
    if (auto wait = err->find("retryAfter"); wait != err->end() && wait->is_number()) r.retryAfter = wait->get<double>();
  }
  auto text = [&](const char* key) {
    auto it = answer.find(key);
    return it != answer.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  auto take = [&](const char* key) {
    auto it = answer.find(key);
    if (it == answer.end() || !it->is_object()) return Document();
    Document d(std::move(*it));
    answer.erase(key);
    return d;
  };
  r.userId = text("userId");
  r.displayName = text("displayName");
  r.loginSecret = text("loginSecret");
  r.recoveryCode = text("recoveryCode");
  r.relayTicket = text("relayTicket");
  *session = text("session");
  if (auto it = answer.find("newPlayer"); it != answer.end() && it->is_boolean()) r.newPlayer = it->get<bool>();
  if (auto it = answer.find("boughtItems"); it != answer.end() && it->is_array())
    for (auto& item : *it)
      if (item.is_object() && item.contains("shortCode") && item["shortCode"].is_string())
        r.boughtItems.push_back(item["shortCode"].get<std::string>());
  if (auto it = answer.find("messages"); it != answer.end() && it->is_array()) {
    *messages = std::move(*it);
    answer.erase("messages");
  }
  // What handlers may log holds no secret: not the login secret, the session, a recovery code or a
  // relay ticket, not the fresh login secret a recovery answers as its "deviceId" and not the
  // recovery id an event answers as its "recoveryId". Only the
  // answers that carry one are written out again; any other answer's text is the body as it came.
  auto secretDeviceId = [&] {
    auto sd = answer.find("scriptData");
    if (sd == answer.end() || !sd->is_object()) return false;
    auto id = sd->find("deviceId");
    return id != sd->end() && id->is_string() && id->get_ref<const std::string&>().starts_with(protocol::kLoginSecretPrefix);
  };
  auto recoveryId = [&] {
    auto sd = answer.find("scriptData");
    return sd != answer.end() && sd->is_object() && sd->contains(events::reply::kRecoveryId);
  };
  if (answer.contains("loginSecret") || answer.contains("session") || answer.contains("recoveryCode") ||
      answer.contains("relayTicket") || secretDeviceId() || recoveryId()) {
    Json logged = answer;
    logged.erase("relayTicket");
    logged.erase("loginSecret");
    logged.erase("session");
    logged.erase("recoveryCode");
    if (secretDeviceId()) logged["scriptData"]["deviceId"] = "(a login secret, not shown)";
    if (recoveryId()) logged["scriptData"][events::reply::kRecoveryId] = "(a recovery id, not shown)";
    r.text = SafeDump(logged);
  } else {
    r.text = std::move(body);
  }
  answer.erase("relayTicket");
  r.scriptData = take("scriptData");
  r.property = take("property");
  r.currenciesAdded = take("currenciesAdded");
  r.baseData = Document(std::move(answer));
  return r;
}

}  // namespace

// ---- the client's state -----------------------------------------------------------------------

struct Client::Core : std::enable_shared_from_this<Core> {
  struct Durable {
    std::string id;
    std::string account;  // the user id it belongs to; empty: the next account that logs in
    // The request's kind: an event (its key and attributes), or a finished-view notice (its key
    // is the kind's name, its attributes the notice's fields).
    std::string kind = std::string(protocol::kEvent);
    std::string key;
    Json attributes;
    bool inFlight = false;
    ReplyCallback callback;  // empty after a restart
    // Answered "not yet": since when (real time; below 0: never), and not sent again before.
    double notYetSince = -1;
    double retryAt = 0;
  };

  engine::World* world = nullptr;
  ClientSettings settings;
  std::shared_ptr<Transport> transport;
  // Bumped whenever the transport changes, so answers from an old transport are dropped.
  std::uint64_t transportGeneration = 0;

  bool available = false;
  bool authenticated = false;
  std::string session;
  std::string userId;
  std::string lastAccount;  // the latest account that logged in, kept with the durable queue
  // Bumped at every reset and every change of account: a reply carries the epoch of its send,
  // and one from an earlier epoch reaches no callback.
  std::uint64_t epoch = 0;

  engine::Event<bool> onAvailable;
  engine::Event<const Document&> onAchievementEarned;
  engine::Event<const std::string&, const Reply&> onDurableReply;

  std::vector<Durable> durables;

  bool probing = false;
  bool polling = false;
  bool pumpRunning = false;
  double nextProbe = 0;
  double nextPoll = 0;
  // Set when the service asked the durable requests to slow down: none is sent before then.
  double durableHoldUntil = 0;

  static double Now() { return engine::Time::realtimeSinceStartup(); }

  std::string dataPath;
  std::filesystem::path DurablePath() const { return std::filesystem::path(dataPath) / settings.durableFileName; }

  // ---- the durable queue on disk: a journal of one JSON record a line, appended as requests
  // are queued, bound to an account and acknowledged, and rewritten whole only at start and
  // when it has grown. Every record is on the disk before the call that wrote it returns: the
  // game is told a durable request is kept once it is queued.
  void LoadDurables();
  // Records a change already made to the queue in memory.
  void Journal(const Json& record);
  void Compact();
  std::size_t journalLines = 0;
  // Set while the file misses a change the queue in memory holds (a write failed): the next
  // record then rewrites the whole file instead of appending after the gap.
  bool journalBehind = false;
  // Set when the file could not be read and could not be moved aside either: it is never
  // rewritten in this run.
  bool journalUnreadable = false;

  // ---- sending
  using Handler = std::function<void(TransportResult)>;
  void Transmit(Json request, Handler handler) {
    std::weak_ptr<Core> weak = weak_from_this();
    const std::uint64_t generation = transportGeneration;
    engine::World* target = world;
    // The answer may come on another thread and even inside this call: it always goes through
    // the world's posted queue, so it is handled at the start of a later frame.
    auto deliver = [weak, generation, target, handler = std::move(handler)](TransportResult r) mutable {
      target->Post([weak, generation, handler = std::move(handler), r = std::move(r)]() mutable {
        auto core = weak.lock();
        if (!core || core->transportGeneration != generation) return;
        handler(std::move(r));
      });
    };
    if (!transport) return deliver({false, {}, "no transport"});
    transport->Send(SafeDump(request), std::move(deliver));
  }

  // Delivers a reply built here (not from the service) on the next frame.
  void DeliverLocally(ReplyCallback callback, Reply reply) {
    if (!callback) return;
    std::weak_ptr<Core> weak = weak_from_this();
    world->Post([weak, callback = std::move(callback), reply = std::move(reply)] {
      if (weak.lock()) callback(reply);
    });
  }

  // Handles what every answer may carry; returns the reply, or nothing when the answer was
  // malformed (logged).
  std::optional<Reply> Receive(TransportResult& r, std::string_view what, std::string* sessionOut = nullptr) {
    if (!r.delivered) {
      SetAvailable(false);
      return std::nullopt;
    }
    SetAvailable(true);
    Json messages;
    std::string why;
    std::string ignored;
    auto reply = ParseAnswer(std::move(r.body), &messages, sessionOut ? sessionOut : &ignored, &why);
    if (!reply) {
      engine::Log::Error("Backend: malformed answer to " + std::string(what) + ": " + why);
      return std::nullopt;
    }
    if (reply->hasErrors && reply->errorCode == protocol::kUnauthenticated) {
      authenticated = false;
      session.clear();
    }
    for (auto& m : messages) {
      if (!m.is_object() || m.value("type", "") != protocol::kAchievementEarned) continue;
      onAchievementEarned.Raise(Document(m));
    }
    return reply;
  }

  Json Request(std::string_view kind) const {
    Json j = {{"kind", kind}};
    if (!session.empty()) j["session"] = session;
    return j;
  }

  // A request that needs a logged-in player and is not durable.
  void SendPlayerRequest(Json request, std::string what, ReplyCallback callback) {
    if (!available) return DeliverLocally(std::move(callback), LocalError("unavailable", "the backend is not available"));
    if (!authenticated)
      return DeliverLocally(std::move(callback), LocalError(protocol::kUnauthenticated, "not logged in"));
    SendPlain(std::move(request), std::move(what), std::move(callback));
  }

  void SendPlain(Json request, std::string what, ReplyCallback callback) {
    if (!available) return DeliverLocally(std::move(callback), LocalError("unavailable", "the backend is not available"));
    const std::uint64_t sentEpoch = epoch;
    std::weak_ptr<Core> weak = weak_from_this();
    Transmit(std::move(request), [weak, sentEpoch, what, callback = std::move(callback)](TransportResult r) {
      auto core = weak.lock();
      if (!core) return;
      auto reply = core->Receive(r, what);
      if (!reply) {
        reply = r.delivered ? LocalError(protocol::kMalformed, "malformed answer")
                            : LocalError("unavailable", "the backend is not available: " + r.error);
      }
      if (sentEpoch != core->epoch) {
        engine::Log::Info("Backend: dropped a reply to " + what + " meant for a previous login");
        return;
      }
      if (callback) callback(*reply);
    });
  }

  // ---- durable requests
  static Json AddRecord(const Durable& d) {
    Json record = {{"op", "add"}, {"id", d.id}, {"account", d.account}, {"key", d.key}, {"attributes", d.attributes}};
    // An event's record has no kind: files written before notices were kept read the same.
    if (d.kind != protocol::kEvent) record["kind"] = d.kind;
    return record;
  }

  // A finished-view notice stands between what the game queued before the view and after it.
  // The claims queued after it are what it pays: none goes out before the service has answered
  // it, even when it has to be sent again. And the service owes a battle's video only against a
  // view it records after the battle's result, so the notice waits for the requests queued
  // before it: the player's own claim of that battle's gold is answered only once the result is
  // recorded, whichever client reports it and however late.
  static bool IsOrderedNotice(const Durable& d) { return d.kind == protocol::kFinishedView; }

  void SendDurable(std::string_view kind, std::string key, Json attributes, ReplyCallback callback) {
    Durable d;
    try {
      d.id = RandomToken(16);
    } catch (const CryptoError& e) {
      // Without a random id the service could take this request for an earlier one and answer
      // that one's reply instead of applying it: the request is refused here, loudly.
      engine::Log::Error("Backend: " + key + " was not sent: " + e.what());
      if (!callback) {
        // Durable replies without a callback go to the listeners, and so does this refusal.
        std::weak_ptr<Core> weak = weak_from_this();
        callback = [weak, key](const Reply& r) {
          if (auto core = weak.lock()) core->onDurableReply.Raise(key, r);
        };
      }
      return DeliverLocally(std::move(callback), LocalError(protocol::kInternal, "no request id could be made"));
    }
    d.account = authenticated ? userId : lastAccount;
    d.kind = kind;
    d.key = std::move(key);
    d.attributes = std::move(attributes);
    d.callback = std::move(callback);
    const Json record = AddRecord(d);
    durables.push_back(std::move(d));
    Journal(record);
    FlushDurables();
  }

  void FlushDurables() {
    if (!available || !authenticated) return;
    if (Now() < durableHoldUntil) return;
    const double now = Now();
    bool earlierPending = false;
    for (auto& d : durables) {
      if (d.account.empty()) {
        d.account = userId;
        Journal({{"op", "bind"}, {"id", d.id}, {"account", d.account}});
      }
      if (d.account != userId) continue;
      if (IsOrderedNotice(d) && earlierPending) break;
      if (!d.inFlight && d.retryAt <= now) {
        d.inFlight = true;
        d.retryAt = 0;
        SendDurableNow(d);
      }
      if (IsOrderedNotice(d)) break;
      earlierPending = true;
    }
  }

  void SendDurableNow(const Durable& d) {
    Json request = Request(d.kind);
    if (d.kind == protocol::kEvent) {
      request["key"] = d.key;
      request["requestId"] = d.id;
      request["attributes"] = d.attributes;
    } else {
      // A notice travels as it always has, its fields beside the kind; what makes a repeat
      // harmless is its view id, which the service owes once. Only those fields: what the file
      // holds never replaces the kind or the session.
      for (const char* name : {"network", "placement", "viewId"})
        if (auto it = d.attributes.find(name); it != d.attributes.end()) request[name] = *it;
    }
    const std::uint64_t sentEpoch = epoch;
    const std::string id = d.id;
    std::weak_ptr<Core> weak = weak_from_this();
    Transmit(std::move(request), [weak, sentEpoch, id](TransportResult r) {
      if (auto core = weak.lock()) core->OnDurableAnswer(id, sentEpoch, r);
    });
  }

  void OnDurableAnswer(const std::string& id, std::uint64_t sentEpoch, TransportResult& r) {
    auto find = [&] {
      return std::find_if(durables.begin(), durables.end(), [&](const Durable& d) { return d.id == id; });
    };
    auto it = find();
    if (it == durables.end()) return;  // already acknowledged by an earlier answer
    const std::string key = it->key;
    it->inFlight = false;
    // Receiving may raise the availability notice, whose listeners may queue more requests.
    auto reply = Receive(r, key);
    if (!reply) return;  // not delivered, or garbled: kept, and sent again on the next flush
    if (reply->hasErrors && reply->errorCode == protocol::kUnauthenticated) return;  // again after the next login
    if (reply->hasErrors && reply->errorCode == protocol::kSlowDown) {
      // Nothing was done: kept, and sent again later, as after an answer lost on the way.
      durableHoldUntil = std::max(durableHoldUntil, Now() + std::max<double>(settings.retryInterval, reply->retryAfter));
      return;
    }
    if (reply->hasErrors && reply->errorCode == protocol::kNotYet) {
      // What pays it may still be on its way (the battle's report from the other client): kept
      // and sent again, for a while.
      it = find();
      if (it == durables.end()) return;
      const double now = Now();
      if (it->notYetSince < 0) it->notYetSince = now;
      if (now - it->notYetSince < settings.notYetPatience) {
        it->retryAt = now + std::max<double>(settings.retryInterval, reply->retryAfter);
        return;
      }
      engine::Log::Warning("Backend: " + key + " was still not payable after " +
                           std::to_string(static_cast<int>(settings.notYetPatience)) + " s; it is given up");
    }
    it = find();
    if (it == durables.end()) return;
    ReplyCallback callback = std::move(it->callback);
    durables.erase(it);
    Journal({{"op", "ack"}, {"id", id}});
    // A notice may have waited for this request, or the requests behind a notice for it.
    FlushDurables();
    if (sentEpoch != epoch) {
      engine::Log::Info("Backend: dropped a reply to " + key + " meant for a previous login");
      return;
    }
    if (callback)
      callback(*reply);
    else
      onDurableReply.Raise(key, *reply);
  }

  // ---- availability
  void SetAvailable(bool up) {
    if (up == available) return;
    available = up;
    if (!up) {
      nextProbe = Now() + settings.retryInterval;
      for (auto& d : durables) d.inFlight = false;
    }
    onAvailable.Raise(up);
    if (up) FlushDurables();
  }

  void Probe() {
    if (probing || !transport) return;
    probing = true;
    std::weak_ptr<Core> weak = weak_from_this();
    Transmit(Json{{"kind", protocol::kPing}}, [weak](TransportResult r) {
      auto core = weak.lock();
      if (!core) return;
      core->probing = false;
      if (!r.delivered) {
        core->nextProbe = Now() + core->settings.retryInterval;
        core->SetAvailable(false);
        return;
      }
      core->Receive(r, "ping");
    });
  }

  void Poll() {
    polling = true;
    nextPoll = Now() + settings.pollInterval;
    std::weak_ptr<Core> weak = weak_from_this();
    Transmit(Request(protocol::kPoll), [weak](TransportResult r) {
      auto core = weak.lock();
      if (!core) return;
      core->polling = false;
      core->Receive(r, "poll");
    });
  }

  // Runs once a frame, through the world's posted queue, while a transport is installed.
  void Pump() {
    if (!transport) {
      pumpRunning = false;
      return;
    }
    const double now = Now();
    if (!available && !probing && now >= nextProbe) Probe();
    if (available && authenticated && !polling && now >= nextPoll) Poll();
    if (durableHoldUntil > 0 && now >= durableHoldUntil) {
      durableHoldUntil = 0;
      FlushDurables();
    }
    for (const auto& d : durables)
      if (!d.inFlight && d.retryAt > 0 && now >= d.retryAt) {
        FlushDurables();
        break;
      }
    std::weak_ptr<Core> weak = weak_from_this();
    world->Post([weak] {
      if (auto core = weak.lock()) core->Pump();
    });
  }
};

// ---- the durable queue on disk ------------------------------------------------------------------

void Client::Core::LoadDurables() {
  const auto path = DurablePath();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string text = buffer.str();

  std::vector<Durable> loaded;
  std::string last;
  std::string problem;
  std::size_t lineNo = 0, pos = 0;
  while (pos < text.size() && problem.empty()) {
    const std::size_t nl = text.find('\n', pos);
    const bool finished = nl != std::string::npos;
    const std::string line = text.substr(pos, finished ? nl - pos : std::string::npos);
    pos = finished ? nl + 1 : text.size();
    ++lineNo;
    if (line.empty()) continue;
    // The file is read back as any outside text is: a line nested past the limit is unreadable.
    Json r = ParseJson(line).value_or(Json());
    auto str = [&](const char* k) { return r.is_object() && r.contains(k) && r[k].is_string(); };
    const std::string op = str("op") ? r["op"].get<std::string>() : "";
    // A record without a kind is an event's; the only other kind kept is the finished view.
    const bool knownKind = !r.is_object() || !r.contains("kind") ||
                           (str("kind") && (r["kind"].get_ref<const std::string&>() == protocol::kEvent ||
                                            r["kind"].get_ref<const std::string&>() == protocol::kFinishedView));
    const bool ok = (op == "add" && str("id") && str("account") && str("key") && r.contains("attributes") &&
                     r["attributes"].is_object() && knownKind) ||
                    ((op == "ack") && str("id")) || (op == "bind" && str("id") && str("account")) ||
                    (op == "last" && str("account"));
    if (!ok) {
      // A crash while appending leaves the last line cut short; that record was never complete.
      if (!finished) {
        engine::Log::Warning("Backend: ignored the unfinished last line of " + path.string());
        break;
      }
      problem = "line " + std::to_string(lineNo) + " is not a request record";
      break;
    }
    auto find = [&](const std::string& id) {
      return std::find_if(loaded.begin(), loaded.end(), [&](const Durable& d) { return d.id == id; });
    };
    if (op == "add") {
      Durable d;
      d.id = r["id"].get<std::string>();
      d.account = r["account"].get<std::string>();
      if (str("kind")) d.kind = r["kind"].get<std::string>();
      d.key = r["key"].get<std::string>();
      d.attributes = r["attributes"];
      if (find(d.id) == loaded.end()) loaded.push_back(std::move(d));
    } else if (op == "ack") {
      if (auto it = find(r["id"].get<std::string>()); it != loaded.end()) loaded.erase(it);
    } else if (op == "bind") {
      if (auto it = find(r["id"].get<std::string>()); it != loaded.end()) it->account = r["account"].get<std::string>();
    } else {
      last = r["account"].get<std::string>();
    }
  }
  durables = std::move(loaded);
  lastAccount = last;
  if (!problem.empty()) {
    // Kept aside rather than overwritten: what could not be read may still be owed to the
    // player. What was read before the bad line goes on; the service drops repeats.
    // A name of its own each time, so an older unreadable file is never replaced by a newer one.
    std::string aside = path.string() + ".bad";
    for (int n = 2; std::filesystem::exists(aside, ec); ++n) aside = path.string() + ".bad-" + std::to_string(n);
    std::filesystem::rename(path, aside, ec);
    if (ec) {
      // Left in place, it must not be rewritten; the requests read from it still go out, and new
      // records are only appended after it.
      engine::Log::Error("Backend: the durable request file " + path.string() + " is unreadable (" + problem +
                         ") and could not be moved aside (" + ec.message() + "); it is left as it is");
      journalUnreadable = true;
      return;
    }
    engine::Log::Error("Backend: the durable request file " + path.string() + " is unreadable (" + problem +
                       "); moved to " + aside);
  }
  Compact();
}

void Client::Core::Journal(const Json& record) {
  if (!journalBehind) {
    std::string error;
    if (files::AppendDurably(DurablePath().string(), SafeDump(record) + "\n", &error)) {
      if (++journalLines > 64 + 4 * durables.size()) Compact();
      return;
    }
    engine::Log::Error("Backend: cannot keep the durable requests in " + DurablePath().string() + ": " + error);
  }
  // The queue in memory already holds this change: writing it whole records it too.
  Compact();
}

void Client::Core::Compact() {
  if (journalUnreadable) return;
  std::string text;
  if (!lastAccount.empty()) text += SafeDump(Json{{"op", "last"}, {"account", lastAccount}}) + "\n";
  for (auto& d : durables) text += SafeDump(AddRecord(d)) + "\n";
  std::string error;
  if (!files::WriteAtomically(DurablePath().string(), text, &error)) {
    engine::Log::Error("Backend: cannot keep the durable requests in " + DurablePath().string() + ": " + error);
    journalBehind = true;
    return;
  }
  journalBehind = false;
  journalLines = durables.size() + (lastAccount.empty() ? 0 : 1);
}

// ---- Client -------------------------------------------------------------------------------------

Client& Client::Current() { return engine::WorldStatic<Client>::Get(); }

Client::Client() : m_core(std::make_shared<Core>()) {
  m_core->world = &engine::World::Current();
  m_core->dataPath = engine::Application::persistentDataPath();
  m_core->LoadDurables();
}

Client::~Client() {
  // The transport's worker may still hold answers for this world; closing joins it, so nothing
  // is posted to the world after it is gone.
  if (m_core->transport) m_core->transport->Close();
}

ClientSettings& Client::settings() { return m_core->settings; }

void Client::SetTransport(std::shared_ptr<Transport> transport) {
  auto& c = *m_core;
  if (c.transport) c.transport->Close();
  c.transport = std::move(transport);
  ++c.transportGeneration;
  c.probing = c.polling = false;
  for (auto& d : c.durables) d.inFlight = false;
  c.SetAvailable(false);
  c.nextProbe = 0;
  if (c.transport) {
    c.Probe();
    if (!c.pumpRunning) {
      c.pumpRunning = true;
      std::weak_ptr<Core> weak = m_core;
      c.world->Post([weak] {
        if (auto core = weak.lock()) core->Pump();
      });
    }
  }
}

bool Client::available() const { return m_core->available; }
bool Client::authenticated() const { return m_core->authenticated; }
const std::string& Client::userId() const { return m_core->userId; }
engine::Event<bool>& Client::onAvailable() { return m_core->onAvailable; }
engine::Event<const Document&>& Client::onAchievementEarned() { return m_core->onAchievementEarned; }
engine::Event<const std::string&, const Reply&>& Client::onDurableReply() { return m_core->onDurableReply; }
std::size_t Client::pendingDurableCount() const { return m_core->durables.size(); }

void Client::Authenticate(const DeviceAuthenticationRequest& request, ReplyCallback callback) {
  auto& c = *m_core;
  Json j = {{"kind", protocol::kDeviceAuth}};
  for (auto& [k, v] : request.entries().json().items()) j[k] = v;
  if (!c.available) return c.DeliverLocally(std::move(callback), LocalError("unavailable", "the backend is not available"));
  const std::uint64_t sentEpoch = c.epoch;
  std::weak_ptr<Core> weak = m_core;
  c.Transmit(std::move(j), [weak, sentEpoch, callback = std::move(callback)](TransportResult r) {
    auto core = weak.lock();
    if (!core) return;
    std::string session;
    auto reply = core->Receive(r, "device authentication", &session);
    if (!reply)
      reply = r.delivered ? LocalError(protocol::kMalformed, "malformed answer")
                          : LocalError("unavailable", "the backend is not available: " + r.error);
    if (!reply->hasErrors) {
      // The session is kept out of the reply: no handler has a use for it, and none logs it.
      if (session.empty() || reply->userId.empty()) {
        engine::Log::Error("Backend: malformed answer to device authentication: no session or user id");
        reply = LocalError(protocol::kMalformed, "malformed answer");
      }
    }
    if (sentEpoch != core->epoch) {
      engine::Log::Info("Backend: dropped a login reply sent before a reset");
      return;
    }
    if (!reply->hasErrors) {
      if (core->authenticated && core->userId != reply->userId) ++core->epoch;
      core->authenticated = true;
      core->session = session;
      core->userId = reply->userId;
      if (core->lastAccount != reply->userId) {
        core->lastAccount = reply->userId;
        core->Journal({{"op", "last"}, {"account", core->lastAccount}});
      }
      core->nextPoll = Core::Now() + core->settings.pollInterval;
    }
    if (callback) callback(*reply);
    if (!reply->hasErrors) core->FlushDurables();
  });
}

void Client::Send(const EventRequest& request, ReplyCallback callback) {
  auto& c = *m_core;
  if (request.durable())
    return c.SendDurable(protocol::kEvent, request.key(), AttributesToJson(request.attributes()), std::move(callback));
  Json j = c.Request(protocol::kEvent);
  j["key"] = request.key();
  j["attributes"] = AttributesToJson(request.attributes());
  c.SendPlayerRequest(std::move(j), request.key(), std::move(callback));
}

void Client::GetProperty(std::string_view shortCode, ReplyCallback callback) {
  Json j = m_core->Request(protocol::kProperty);
  j["shortCode"] = shortCode;
  m_core->SendPlain(std::move(j), "property " + std::string(shortCode), std::move(callback));
}

void Client::GetPropertySet(std::string_view shortCode, ReplyCallback callback) {
  Json j = m_core->Request(protocol::kPropertySet);
  j["shortCode"] = shortCode;
  m_core->SendPlain(std::move(j), "property set " + std::string(shortCode), std::move(callback));
}

void Client::ListAchievements(ReplyCallback callback) {
  m_core->SendPlayerRequest(m_core->Request(protocol::kAchievements), "the achievement list", std::move(callback));
}

void Client::ListVirtualGoods(ReplyCallback callback) {
  m_core->SendPlain(m_core->Request(protocol::kVirtualGoods), "the virtual-goods list", std::move(callback));
}

void Client::ChangeDisplayName(std::string displayName, ReplyCallback callback) {
  Json j = m_core->Request(protocol::kDisplayName);
  j["displayName"] = displayName;
  m_core->SendPlayerRequest(std::move(j), "the display-name change", std::move(callback));
}

void Client::BuyWithReceipt(std::string signature, std::string signedData, ReplyCallback callback) {
  Json j = m_core->Request(protocol::kPurchase);
  j["signature"] = signature;
  j["signedData"] = signedData;
  m_core->SendPlayerRequest(std::move(j), "the store purchase", std::move(callback));
}

void Client::RequestStandInOrder(std::string productId, ReplyCallback callback) {
  Json j = m_core->Request(protocol::kStandInPurchase);
  j["productId"] = std::move(productId);
  m_core->SendPlayerRequest(std::move(j), "the stand-in store's order", std::move(callback));
}

void Client::RequestRecoveryCode(ReplyCallback callback) {
  m_core->SendPlayerRequest(m_core->Request(protocol::kRecoveryCode), "the recovery code", std::move(callback));
}

void Client::RequestRelayTicket(ReplyCallback callback) {
  m_core->SendPlayerRequest(m_core->Request(protocol::kRelayTicket), "the relay ticket", std::move(callback));
}

void Client::ReportFinishedView(std::string network, std::string placement, std::string viewId, ReplyCallback callback) {
  Json fields = {{"network", std::move(network)}, {"placement", std::move(placement)}, {"viewId", std::move(viewId)}};
  m_core->SendDurable(protocol::kFinishedView, std::string(protocol::kFinishedView), std::move(fields), std::move(callback));
}

void Client::Reconnect() {
  auto& c = *m_core;
  c.nextProbe = 0;
  if (!c.available) c.Probe();
}

void Client::Reset() {
  auto& c = *m_core;
  // The session ends at the service too; nothing waits for the answer.
  if (c.authenticated && c.available && !c.session.empty()) c.Transmit(c.Request(protocol::kLogout), [](TransportResult) {});
  c.authenticated = false;
  c.session.clear();
  c.userId.clear();
  ++c.epoch;
  // Requests of the forgotten player wait for it; none is bound to the next player by default.
  if (!c.lastAccount.empty()) {
    c.lastAccount.clear();
    c.Journal({{"op", "last"}, {"account", ""}});
  }
  for (auto& d : c.durables) d.inFlight = false;
}

// ---- DeviceAuthenticationRequest ----------------------------------------------------------------

DeviceAuthenticationRequest::DeviceAuthenticationRequest() {
  m_entries.Set("deviceId", engine::SystemInfo::deviceUniqueIdentifier());
  m_entries.Set("deviceModel", engine::SystemInfo::deviceModel());
  m_entries.Set("deviceOS", engine::SystemInfo::operatingSystem());
}

DeviceAuthenticationRequest& DeviceAuthenticationRequest::SetId(std::string id) {
  m_entries.Remove("deviceId");
  m_entries.Set("deviceId", std::move(id));
  return *this;
}

void DeviceAuthenticationRequest::Send(ReplyCallback callback) const {
  Client::Current().Authenticate(*this, std::move(callback));
}

}  // namespace backend
