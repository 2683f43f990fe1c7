/*
 * Builds each input in layers from one seeded generator. Request assembles a JSON object whose
 * fields mostly fit its kind, serialises it, and now and then damages or over-nests the text. Http
 * takes such a text as its body, wraps it in one of six framings and may damage the bytes once
 * more. The helpers share the generator's state, so replaying a run takes the same seed, the same
 * calls in the same order and session lists of the same length. Nothing here locks, so threads
 * need a fuzzer each.
 */
#pragma once
// Inputs an attacker might send the backend, made from a seed: requests of every kind with
// attributes of every shape (numbers at and past their bounds, texts that are not UTF-8, nesting
// far past the limit), byte-level damage to well-formed requests, and raw HTTP that is broken in
// the ways a parser can be caught out by. The same seed makes the same inputs.
//
// Shared by the bounded fuzz test and the long fuzz run (bench/backend).

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/backend/document.h"
#include "platform/backend/event_keys.h"

namespace servertest {

class RequestFuzzer {
 public:
  explicit RequestFuzzer(std::uint64_t seed) : m_random(seed) {}

  // A request text; `sessions` are live sessions it may carry (so handlers are reached).
  std::string Request(const std::vector<std::string>& sessions) {
    backend::Json r = backend::Json::object();
    // Repeated entries are weights: "event" fills 4 of the 18 places, so about 22% of requests are
    // events.
    static const char* kKinds[] = {"event", "event", "event", "event", "deviceAuth", "ping", "poll", "property",
                                   "propertySet", "achievements", "virtualGoods", "displayName", "purchase",
                                   "logout", "recoveryCode", "finishedView", "teleport", ""};
    const std::string kind = kKinds[Below(std::size(kKinds))];
    // The field may be left out, but the local kind still picks the fields below, so a purchase
    // can arrive with its signature and no kind.
    if (Chance(95)) r["kind"] = kind;
    // With live sessions, 80% of requests carry one, 4% carry random text (a fifth of the
    // remaining 20%) and 16% carry none.
    if (!sessions.empty() && Chance(80)) r["session"] = sessions[Below(sessions.size())];
    else if (Chance(20)) r["session"] = Text();
    if (kind == "event" || Chance(10)) {
      const auto& keys = backend::events::kAllKeys;
      r["key"] = Chance(90) ? backend::Json(std::string(keys[Below(keys.size())])) : Value(2);
      if (Chance(85)) r["attributes"] = Attributes();
      if (Chance(30)) r["requestId"] = Chance(80) ? backend::Json(Hex(1 + Below(40))) : Value(1);
    }
    if (kind == "deviceAuth") r["deviceId"] = Chance(50) ? backend::Json("zs1." + Hex(64)) : Value(1);
    if (kind == "property" || kind == "propertySet")
      r["shortCode"] = Chance(70) ? backend::Json(Pick({"GENERAL_METADATA", "LOCALIZATION", "HP_MP_UI", "EVENT_TYPE"}))
                                  : Value(1);
    if (kind == "displayName") r["displayName"] = Chance(80) ? backend::Json(Text()) : Value(2);
    if (kind == "purchase") {
      r["signature"] = Chance(50) ? backend::Json(Hex(64)) : Value(1);
      // The signed data is JSON serialised into a string, so its reader has to parse a second
      // time.
      r["signedData"] = Chance(70) ? backend::Json(backend::SafeDump(Value(3))) : Value(1);
    }
    if (kind == "finishedView")
      for (const char* f : {"network", "placement", "viewId"})
        if (Chance(85)) r[f] = Chance(80) ? backend::Json(Text()) : Value(1);
    std::string text = backend::SafeDump(r);
    if (Chance(25)) text = Damage(std::move(text));
    // Deep starts again from the object, so its text replaces any damage made just before.
    if (Chance(3)) text = Deep(r);
    return text;
  }

  // Raw bytes for the HTTP server: a request broken one way or another.
  std::string Http(const std::vector<std::string>& sessions) {
    // The body may be damaged already; the lengths below are taken from it as it now is, so
    // framing 0 still delivers it whole.
    const std::string body = Request(sessions);
    std::string head = Pick({"POST /backend HTTP/1.1\r\n", "POST /ad-notice HTTP/1.1\r\n", "GET / HTTP/1.1\r\n",
                             "POST /backend HTTP/1.0\r\n", "POST /backend\r\n", "POST /backend HTTP/9.9\r\n"});
    head += "Host: fuzz\r\n";
    const int framing = static_cast<int>(Below(6));
    std::string request;
    if (framing == 0) {
      request = head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    } else if (framing == 1) {
      request = head + "Transfer-Encoding: chunked\r\n\r\n";
      std::size_t at = 0;
      while (at < body.size()) {
        // A chunk holds 1 to 64 bytes and at least one, so the loop ends; its size goes out in
        // hexadecimal, 26 bytes as "1a".
        const std::size_t n = std::min<std::size_t>(body.size() - at, 1 + Below(64));
        char size[32];
        std::snprintf(size, sizeof size, "%zx", n);
        request += std::string(size) + (Chance(10) ? ";ext=1" : "") + "\r\n" + body.substr(at, n) + "\r\n";
        at += n;
      }
      request += Chance(10) ? "0\r\nTrailer: x\r\n\r\n" : "0\r\n\r\n";
    } else if (framing == 2) {
      // The length is drawn from 0 to 2^30 - 1, nearly always far more than the body that follows.
      request = head + "Content-Length: " + std::to_string(Below(1u << 30)) + "\r\n\r\n" + body;
    } else if (framing == 3) {
      // Two framings that disagree: the length fits the body, while the body has no chunk sizes in
      // it.
      request = head + "Content-Length: " + std::to_string(body.size()) + "\r\nTransfer-Encoding: chunked\r\n\r\n" + body;
    } else if (framing == 4) {
      request = head + "Expect: 100-continue\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    } else {
      request = head + "X-Long: " + std::string(Below(20000), 'x') + "\r\n\r\n";
    }
    if (Chance(40)) request = Damage(std::move(request));
    // Doubling comes after the damage, so both copies are broken in the same way.
    if (Chance(20)) request += request;  // a second request behind the first
    return request;
  }

 private:
  // The distribution includes both ends, hence n - 1. For n = 0 the answer is 0, which is no valid
  // index, so callers check for an empty container first.
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random); }
  bool Chance(int percent) { return static_cast<int>(Below(100)) < percent; }
  template <class T>
  T Pick(std::initializer_list<T> options) {
    // The list must hold at least one option, since Below(0) would point at its end.
    return *(options.begin() + static_cast<std::ptrdiff_t>(Below(options.size())));
  }
  // The explicit template argument reaches the template above; a plain Pick(options) would choose
  // this overload again and recurse without end.
  std::string Pick(std::initializer_list<const char*> options) { return Pick<const char*>(options); }

  std::string Hex(std::size_t n) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(kHex[Below(16)]);
    return s;
  }
  std::string Text() {
    switch (Below(6)) {
      case 0: return "";
      case 1: return Hex(1 + Below(12));
      case 2: return std::string(Below(600), 'a');
      case 3: return "\xff\xfe\xc3(";  // not UTF-8
      case 4: return "'; DROP TABLE accounts; --";
      default: return Pick({"all", "balance", "gold", "ZR-AAAA-BBBB", "builtin", "victory", "-1", "1e999"});
    }
  }
  backend::Json Number() {
    switch (Below(9)) {
      case 0: return std::numeric_limits<std::int32_t>::max();
      case 1: return std::numeric_limits<std::int32_t>::min();
      // Widened to 64 bits before the addition, which would overflow in 32.
      case 2: return std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
      case 3: return std::numeric_limits<std::int64_t>::min();
      case 4: return std::numeric_limits<std::uint64_t>::max();
      case 5: return 0.5;
      case 6: return -static_cast<std::int64_t>(Below(1000));
      default: return static_cast<std::int64_t>(Below(1000));
    }
  }
  backend::Json Value(int depth) {
    // At depth 0 just the five scalar cases remain, which ends the recursion: Value(2) nests two
    // containers at most.
    switch (Below(depth > 0 ? 8 : 5)) {
      case 0: return nullptr;
      case 1: return Chance(50);
      case 2:
      case 3: return Number();
      case 4: return Text();
      case 5: {
        backend::Json a = backend::Json::array();
        for (std::size_t i = Below(6); i > 0; --i) a.push_back(Value(depth - 1));
        return a;
      }
      default: {
        backend::Json o = backend::Json::object();
        // Text can give the same name twice, and the later value then replaces the earlier, so the
        // object may hold fewer members than were drawn.
        for (std::size_t i = Below(5); i > 0; --i) o[Text()] = Value(depth - 1);
        return o;
      }
    }
  }
  backend::Json Attributes() {
    namespace a = backend::events::attribute;
    static const std::string_view kNames[] = {a::kAdress, a::kGold, a::kDiamond, a::kHeroExp, a::kDeviceId, a::kUserId,
                                              a::kCardId, a::kHeroID, a::kCardID, a::kQuantity, a::kResult};
    backend::Json attrs = backend::Json::object();
    for (std::size_t i = Below(4); i > 0; --i) {
      const std::string name = Chance(85) ? std::string(kNames[Below(std::size(kNames))]) : Text();
      attrs[name] = Chance(70) ? (Chance(50) ? Number() : backend::Json(Text())) : Value(2);
    }
    return attrs;
  }
  std::string Deep(const backend::Json& request) {
    std::string s = backend::SafeDump(request);
    const std::size_t depth = 60 + Below(100000);
    // Between 60 and 100059 brackets are opened; half the time only half of them are closed, which
    // leaves the text malformed as well as deep.
    const std::string inner = std::string(depth, '[') + std::string(Chance(50) ? depth : depth / 2, ']');
    const auto at = s.rfind('}');
    // The last brace is cut off and put back after the new member. An object of more than "{}"
    // needs a comma: {"kind":"ping"} becomes {"kind":"ping","deep":[[...]]}.
    return s.substr(0, at) + (s.size() > 2 ? "," : "") + "\"deep\":" + inner + "}";
  }
  std::string Damage(std::string s) {
    // One to four edits, stopping early once the text is empty, as there is then no position left
    // to edit.
    for (std::size_t times = 1 + Below(4); times > 0 && !s.empty(); --times) {
      const std::size_t at = Below(s.size());
      switch (Below(6)) {
        case 0: s[at] = static_cast<char>(Below(256)); break;
        case 1: s.insert(at, 1, static_cast<char>(Below(256))); break;
        case 2: s.erase(at, 1 + Below(16)); break;
        // Repeats up to 31 bytes in place; substr makes the copy before the insertion moves
        // anything.
        case 3: s.insert(at, s.substr(at, Below(32))); break;
        case 4: s.resize(at); break;
        default: s.insert(at, Pick({"\r\n", "\r\n\r\n", "\"", "{", "]", "\\u0000", "\n"})); break;
      }
    }
    return s;
  }

  std::mt19937_64 m_random;
};

}  // namespace servertest
