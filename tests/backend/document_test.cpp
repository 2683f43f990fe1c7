// The ordered document the models read: order of keys, integers told from reals, any value as
// text, presence tests and typed lists, and nothing thrown for a value of another kind.

#include <gtest/gtest.h>

#include "platform/backend/document.h"

namespace backendtest {
namespace {

using backend::Document;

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

}  // namespace
}  // namespace backendtest
