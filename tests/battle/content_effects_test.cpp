// The effect templates the content's cards, heroes, conditions and items name: each one the
// files refer to is registered, and the templates built from the files keep every effect they name.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "battle/effects/hit_visual.h"
#include "battle/effects/visual_effect.h"
#include "battle/heroes/hero_attack.h"
#include "match/gameplay/gameplay_scene.h"
#include "platform/backend/document.h"
#include "tests/battle/definitions_fixture.h"
#include "tests/support/param_names.h"

namespace battletest {
namespace {

using backend::Json;

// An effect name as the content refers to it: a played effect ("visualEffects" of a card or an
// action) or an attack's mark ("attackVisual").
struct EffectReference {
  std::string name;
  bool isMark = false;
  std::string firstFile;  // the first file naming it, for the failure message
  friend void PrintTo(const EffectReference& r, std::ostream* os) { *os << r.name; }
};

void Collect(const Json& j, const std::string& file, std::map<std::string, EffectReference>& out) {
  if (j.is_array()) {
    for (const auto& v : j) Collect(v, file, out);
    return;
  }
  if (!j.is_object()) return;
  for (const auto& [key, v] : j.items()) {
    auto add = [&](const Json& name, bool isMark) {
      if (name.is_string() && !name.get<std::string>().empty())
        out.try_emplace(name.get<std::string>(), EffectReference{name.get<std::string>(), isMark, file});
    };
    if (key == "visualEffects" && v.is_array())
      for (const auto& name : v) add(name, false);
    else if (key == "attackVisual")
      add(v, true);
    else
      Collect(v, file, out);
  }
}

// Every effect name the shipped files of the four folders refer to, read when the cases are made.
std::vector<EffectReference> ContentEffectReferences() {
  std::map<std::string, EffectReference> found;
  for (const char* folder : {"cards", "heroes", "conditions", "equipment"}) {
    const auto dir = std::filesystem::path(ContentFolder()) / folder;
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string file = entry.path().filename().string();
      if (entry.path().extension() != ".json" || file.starts_with("_")) continue;
      if (auto j = backend::ReadJsonFile(entry.path())) Collect(*j, std::string(folder) + "/" + file, found);
    }
  }
  std::vector<EffectReference> out;
  for (auto& [name, reference] : found) out.push_back(std::move(reference));
  return out;
}

using ContentEffects = DefinitionsTest;

class ContentEffect : public DefinitionsTest, public ::testing::WithParamInterface<EffectReference> {};

TEST_P(ContentEffect, LoadsAsAnEffectOrAMark) {
  const EffectReference& ref = GetParam();
  match::RegisterBattle(ContentFolder());
  engine::GameObject* go = engine::Resources::Load("Effects/" + ref.name);
  ASSERT_NE(go, nullptr) << ref.firstFile << " names it";
  if (ref.isMark) {
    EXPECT_NE(go->GetComponent<HitVisual>(), nullptr) << ref.firstFile;
  } else {
    EXPECT_NE(go->GetComponent<VisualEffect>(), nullptr) << ref.firstFile;
  }
}

INSTANTIATE_TEST_SUITE_P(Named, ContentEffect, ::testing::ValuesIn(ContentEffectReferences()),
                         testsupport::PrintedName());

// The scan itself finds the names where the files keep them, so an empty table cannot pass.
TEST_F(ContentEffects, TheScanFindsTheCardsActionsAndHeroesEffects) {
  std::set<std::string> files;
  for (const auto& ref : ContentEffectReferences()) files.insert(ref.firstFile.substr(0, ref.firstFile.find('/')));
  EXPECT_TRUE(files.contains("cards"));
  EXPECT_TRUE(files.contains("heroes"));
}

// Built as the game builds them (the battle's templates first), no card loses an effect of its
// file and no hero an attack mark.
TEST_F(ContentEffects, EveryShippedCardAndHeroKeepsTheEffectsItsFileNames) {
  match::RegisterBattle(ContentFolder());
  const auto report = RegisterDefinitionTemplates(ContentFolder());
  ASSERT_FALSE(report.cards.empty());
  for (int id : report.cards) {
    auto j = backend::ReadJsonFile(std::filesystem::path(ContentFolder()) / "cards" /
                                   ("card_" + std::to_string(id) + ".json"));
    ASSERT_TRUE(j) << id;
    auto* card = engine::Resources::Load<CardModel>("Cards/Card" + std::to_string(id));
    ASSERT_NE(card, nullptr) << id;
    EXPECT_EQ(card->visualEffects.size(), (*j)["model"]["visualEffects"].size()) << "card " << id;
  }
  for (int id : report.heroes) {
    auto j = backend::ReadJsonFile(std::filesystem::path(ContentFolder()) / "heroes" /
                                   ("hero_" + std::to_string(id) + ".json"));
    ASSERT_TRUE(j) << id;
    const std::string mark = (*j)["attack"].value("attackVisual", std::string());
    auto* hero = engine::Resources::Load<HeroStats>("Heroes/Hero" + std::to_string(id));
    ASSERT_NE(hero, nullptr) << id;
    ASSERT_NE(hero->HeroAttack(), nullptr) << id;
    EXPECT_EQ(hero->HeroAttack()->attackVisual.Get() != nullptr, !mark.empty()) << "hero " << id;
  }
  EXPECT_FALSE(log_.Contains(engine::LogLevel::Warning, "no effect template"));
  EXPECT_FALSE(log_.Contains(engine::LogLevel::Warning, "is not registered"));
}

}  // namespace
}  // namespace battletest
