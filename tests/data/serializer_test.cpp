// The general converter between objects and backend documents.

#include <gtest/gtest.h>

#include "data/serializer/backend_data_serializer.h"
#include "tests/data/models_fixture.h"

namespace datatest {
namespace {

using Game::Backend::BackendDataSerializer;

struct Prize {
  std::int32_t gold = 0;
  std::optional<std::string> label;
};

// Mixes the kinds of value the converter is tested on, including a nested object, a list of
// objects and an optional object.
struct Chest {
  std::optional<std::string> name;
  std::int32_t count = 0;
  bool open = false;
  float weight = 0;
  double ratio = 0;
  savefile::DateTime found;
  std::vector<std::string> tags;
  std::vector<std::int32_t> ids;
  std::vector<float> odds;
  Prize prize;
  std::vector<Prize> extras;
  std::optional<Prize> bonus;
  std::int32_t cache = 7;  // never converted
};

class SerializerTest : public ModelsTest {
 protected:
  // GoogleTest builds a new fixture for each test, so both types are registered again before each
  // body runs. The string is the type name written into documents, and it also appears in error
  // messages, so the tests depend on it.
  SerializerTest() {
    BackendDataSerializer::Register<Prize>("Game.Rewards.Prize").Field("gold", &Prize::gold).Field("label", &Prize::label);
    BackendDataSerializer::Register<Chest>("Game.Rewards.Chest")
        .Field("name", &Chest::name)
        .Field("count", &Chest::count)
        .Field("open", &Chest::open)
        .Field("weight", &Chest::weight)
        .Field("ratio", &Chest::ratio)
        .Field("found", &Chest::found)
        .Field("tags", &Chest::tags)
        .Field("ids", &Chest::ids)
        .Field("odds", &Chest::odds)
        .Field("prize", &Chest::prize)
        .Field("extras", &Chest::extras)
        .Field("bonus", &Chest::bonus)
        .NotSerialized("cache", &Chest::cache);
  }
};

TEST_F(SerializerTest, ANullTextIsNotWritten) {
  Prize p;
  p.gold = 5;
  // The type entry comes first, and the null label is left out rather than written as null.
  EXPECT_EQ(BackendDataSerializer::ObjectToBackendData(p).Dump(), R"({"type":"Game.Rewards.Prize","gold":5})");
}

TEST_F(SerializerTest, AnObjectTravelsThereAndBack) {
  Chest c;
  c.name = "box";
  c.count = 3;
  c.open = true;
  c.weight = 0.1f;
  c.ratio = 2.25;
  c.found = savefile::DateTime(2024, 3, 9, 10, 0, 0, savefile::DateTimeKind::Utc);
  c.tags = {"a", "b"};
  c.ids = {1, -1};
  c.odds = {0.5f};
  c.prize.gold = 9;
  c.extras = {Prize{1, "x"}, Prize{2, std::nullopt}};
  c.cache = 99;
  const auto d = BackendDataSerializer::ObjectToBackendData(c);
  EXPECT_EQ(d.GetText("found"), "2024-03-09T10:00:00Z");
  // Widened directly to double, 0.1f would be about 0.100000001490116 and fail this exact
  // comparison.
  EXPECT_EQ(d.GetReal("weight"), 0.1);  // the float's own decimal text
  EXPECT_FALSE(d.Has("cache"));
  EXPECT_FALSE(d.Has("bonus"));
  // A nested object carries its own type entry.
  EXPECT_EQ(d.GetDocument("prize")->GetText("type"), "Game.Rewards.Prize");

  auto back = BackendDataSerializer::BackendDataToObject<Chest>(d);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "box");
  EXPECT_EQ(back->count, 3);
  EXPECT_TRUE(back->open);
  EXPECT_FLOAT_EQ(back->weight, 0.1f);
  EXPECT_EQ(back->found, c.found);
  EXPECT_EQ(back->tags, c.tags);
  EXPECT_EQ(back->ids, c.ids);
  EXPECT_EQ(back->odds, c.odds);
  EXPECT_EQ(back->prize.gold, 9);
  ASSERT_EQ(back->extras.size(), 2u);
  EXPECT_EQ(back->extras[0].label, "x");
  EXPECT_FALSE(back->extras[1].label);
  // The 99 set above is neither written nor read back, so the rebuilt object has the 7 from its
  // initialiser.
  EXPECT_EQ(back->cache, 7);  // as constructed
}

TEST_F(SerializerTest, UnknownEntriesAreIgnoredAndMissingFieldsKeepTheirConstructedValue) {
  // With no type argument the call picks the type from the document, and As then gives back the
  // object, or nothing when asked for another type. The count is 2 to the power of 32 plus 5, so 5
  // is left in the low 32 bits.
  auto object = BackendDataSerializer::BackendDataToObject(Doc(R"({"type": "Chest", "count": 4294967301, "stranger": 1})"));
  ASSERT_TRUE(object);
  EXPECT_EQ(object->typeName, "Game.Rewards.Chest");  // found by the name alone
  auto chest = object->As<Chest>();
  ASSERT_TRUE(chest);
  EXPECT_EQ(chest->count, 5);  // cut to 32 bits
  EXPECT_EQ(chest->cache, 7);
  EXPECT_FALSE(object->As<Prize>());
}

TEST_F(SerializerTest, UnfitValuesAndUnknownTypesAreLoggedNotRaised) {
  auto chest = BackendDataSerializer::BackendDataToObject<Chest>(Doc(R"({"type": "Game.Rewards.Chest", "count": "three", "ids": [1, "x"]})"));
  ASSERT_TRUE(chest);
  EXPECT_EQ(chest->count, 0);
  // One bad element empties the list: the valid 1 before it is not kept.
  EXPECT_TRUE(chest->ids.empty());
  EXPECT_TRUE(HasError("Game.Rewards.Chest.count is not a number"));
  EXPECT_FALSE(BackendDataSerializer::BackendDataToObject(Doc(R"({"type": "Nothing"})")));
  EXPECT_TRUE(HasError("no convertible type is named \"Nothing\""));
  // Without a type entry this call has no class to build.
  EXPECT_FALSE(BackendDataSerializer::BackendDataToObject(Doc(R"({"count": 1})")));
}

}  // namespace
}  // namespace datatest
