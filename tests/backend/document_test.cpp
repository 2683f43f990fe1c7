// The ordered document the models read: order of keys, integers told from reals, any value as
// text, presence tests and typed lists, and nothing thrown for a value of another kind.

#include <gtest/gtest.h>

#include "platform/backend/document.h"

namespace backendtest {
namespace {

using backend::Document;
using backend::Json;

std::string Nested(int depth, const char* open, const char* close, const std::string& inner = "1") {
  std::string s;
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

TEST(Document, KeepsTheOrderReceivedAndTellsKindsApart) {
  std::string error;
  auto d = Document::Parse(R"({"zeta": 1, "alpha": 2.5, "mid": "x", "flag": true, "none": null,
                               "three": 3.0, "list": [1, 2.0, 3], "reals": [1, 2.5], "docs": [{"a": 1}],
                               "mixed": [1, "x"], "child": {"b": [true]}})", &error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->Keys(), (std::vector<std::string>{"zeta", "alpha", "mid", "flag", "none", "three", "list", "reals",
                                                 "docs", "mixed", "child"}));
  EXPECT_TRUE(d->IsInteger("zeta"));
  EXPECT_FALSE(d->IsInteger("alpha"));
  EXPECT_TRUE(d->IsReal("alpha"));
  EXPECT_EQ(d->GetInt("three"), 3) << "a real without a fraction reads as a whole number";
  EXPECT_EQ(d->GetInt("alpha"), std::nullopt);
  EXPECT_EQ(d->GetInt("mid"), std::nullopt) << "texts are not converted";
  EXPECT_EQ(d->GetReal("zeta"), 1.0);
  struct TextCase {
    const char* key;
    std::optional<std::string> text;
  };
  for (const TextCase& c : {TextCase{"zeta", "1"}, TextCase{"alpha", "2.5"}, TextCase{"mid", "x"},
                            TextCase{"flag", "true"}, TextCase{"none", std::nullopt}, TextCase{"missing", std::nullopt},
                            TextCase{"child", R"({"b":[true]})"}})
    EXPECT_EQ(d->GetText(c.key), c.text) << c.key;
  EXPECT_TRUE(d->Has("none"));
  EXPECT_FALSE(d->Has("missing"));
  EXPECT_EQ(d->GetIntList("list"), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(d->GetIntList("reals"), std::nullopt);
  EXPECT_EQ(d->GetNumberList("reals"), (std::vector<double>{1, 2.5}));
  EXPECT_EQ(d->GetIntList("mixed"), std::nullopt);
  ASSERT_TRUE(d->GetDocumentList("docs"));
  EXPECT_EQ(d->GetDocumentList("docs")->at(0).GetInt("a"), 1);
  EXPECT_EQ(d->GetDocumentList("list"), std::nullopt);
  EXPECT_EQ(d->GetBool("zeta"), std::nullopt);
  EXPECT_EQ(d->GetDocument("mid"), std::nullopt);
}

TEST(Document, RefusesWhatIsNotARecord) {
  for (const char* text : {"", "{", "[1]", "3", "\"x\""}) {
    std::string error;
    EXPECT_FALSE(Document::Parse(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

// Text from outside that nests too deeply is refused before it is built: a copy, comparison or
// dump of a value nested a hundred thousand levels deep would run out of stack.
TEST(ParseJson, RefusesTextNestedPastTheLimitWhereverTheNestingIs) {
  struct Case {
    const char* name;
    std::string text;
    bool accepted;
  };
  const Case cases[] = {
      {"arrays at the limit", Nested(backend::kMaxJsonDepth, "[", "]"), true},
      {"objects at the limit", Nested(backend::kMaxJsonDepth - 1, R"({"a":)", "}", "{}"), true},
      {"arrays one past the limit", Nested(backend::kMaxJsonDepth + 1, "[", "]"), false},
      {"objects one past the limit", Nested(backend::kMaxJsonDepth, R"({"a":)", "}", "{}"), false},
      {"deep inside an attribute", R"({"kind":"event","attributes":{"gold":)" + Nested(100000, "[", "]") + "}}", false},
      {"deep and never closed", Nested(200000, "[", ""), false},
      {"brackets inside a text do not count", R"({"a":")" + std::string(100000, '[') + R"("})", true},
  };
  for (const Case& c : cases) {
    std::string error;
    auto parsed = backend::ParseJson(c.text, &error);
    EXPECT_EQ(parsed.has_value(), c.accepted) << c.name;
    if (!c.accepted) {
      EXPECT_NE(error.find("nested more deeply than 64 levels"), std::string::npos) << c.name << ": " << error;
    }
    EXPECT_EQ(Document::Parse(c.text).has_value(), c.accepted && parsed->is_object()) << c.name;
  }
  std::string error;
  EXPECT_FALSE(backend::ParseJson("[1, 2", &error));
  EXPECT_EQ(error, "malformed JSON");
}

// A value moved into a bigger store keeps its own storage; a copy would make new storage, for
// every member and everything nested in it, each time the object grows.
TEST(OrderedObject, GrowingMovesTheMembersValuesInsteadOfCopyingThem) {
  Json j = Json::object();
  j["first"] = Json::array({1, 2, 3});
  const auto* storage = j["first"].get_ptr<const Json::array_t*>();
  for (int i = 0; i < 1000; ++i) j["k" + std::to_string(i)] = Json::array({i});
  EXPECT_EQ(j["first"].get_ptr<const Json::array_t*>(), storage);
  EXPECT_EQ(j.begin().key(), "first") << "order kept";
  EXPECT_EQ(j.size(), 1001u);
}

TEST(OrderedObject, FindsErasesAndReplacesMembersInAnyNumberWhileKeepingTheirOrder) {
  for (int count : {3, 40}) {  // below and above the size where the keys get an index
    Json j = Json::object();
    for (int i = 0; i < count; ++i) j["k" + std::to_string(i)] = i;
    j["k1"] = "again";  // replaced in place, not appended
    EXPECT_EQ(j.size(), static_cast<std::size_t>(count)) << count;
    EXPECT_EQ(j.erase("k0"), 1u) << count;
    EXPECT_EQ(j.erase("k0"), 0u) << count;
    j["new"] = true;
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    ASSERT_EQ(keys.size(), static_cast<std::size_t>(count)) << count;
    EXPECT_EQ(keys.front(), "k1") << count;
    EXPECT_EQ(keys.back(), "new") << count;
    for (int i = 2; i < count; ++i) EXPECT_EQ(j.at("k" + std::to_string(i)), i) << count;
    EXPECT_EQ(j["k1"], "again") << count;
    EXPECT_TRUE(j.contains(std::string_view("new"))) << count;
    const Json copy = j;
    EXPECT_EQ(copy, j) << count;
    EXPECT_EQ(copy.find("k2").value(), 2) << count;
  }
  Json parsed = Json::parse(R"({"b": 1, "a": 2, "b": 3})");
  EXPECT_EQ(parsed.dump(), R"({"b":3,"a":2})") << "a repeated key keeps its first place and its last value";
}

}  // namespace
}  // namespace backendtest
