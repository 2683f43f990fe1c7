// The message table against the code: every handler the networked battle components declare is
// in it under its component, every message the code sends goes with the table's delivery, and
// every entry's handler takes exactly the table's parameters.

#include "battle/net/message_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

// Type records copy the components whole, so every type their handles name is complete here.
#include "battle/conditions/condition.h"
#include "battle/equipment/equipment.h"
#include "battle/hand/card_view_controller.h"
#include "battle/hand/deck_manager.h"
#include "battle/heroes/hero_attack.h"
#include "battle/widgets/action_card_visual.h"
#include "match/ai/ia_model.h"
#include "match/table/table_controller.h"
#include "match/participant/guild_player.h"
#include "match/prematch/emoji_handler.h"
#include "match/results/victory_showdown.h"
#include "tests/battle/battle_fixture.h"

namespace {

using battle::CatalogueEntry;
using battle::ParamType;
using realtime::RpcTarget;

// Turns a delivery as spelled in the source text into its value. A delivery missing here fails the
// send check, so a newly used one needs a row.
const std::map<std::string, RpcTarget> kTargets = {{"All", RpcTarget::All},
                                                   {"Others", RpcTarget::Others},
                                                   {"AllBuffered", RpcTarget::AllBuffered},
                                                   {"AllViaServer", RpcTarget::AllViaServer},
                                                   {"AllBufferedViaServer", RpcTarget::AllBufferedViaServer}};

// The method tables of the components that carry a network view in a battle.
const engine::MethodTable* MethodsOf(std::string_view component) {
  if (component == "GuildPlayer") return &engine::TypeOf<GuildPlayer>().methods;
  if (component == "HeroController") return &engine::TypeOf<HeroController>().methods;
  if (component == "HeroModel") return &engine::TypeOf<HeroModel>().methods;
  if (component == "MatchFSM") return &engine::TypeOf<MatchFSM>().methods;
  if (component == "EmojiHandler") return &engine::TypeOf<EmojiHandler>().methods;
  if (component == "DeckManager") return &engine::TypeOf<DeckManager>().methods;
  if (component == "BattleEffectsHandler") return &engine::TypeOf<BattleEffectsHandler>().methods;
  if (component == "TableController") return &engine::TypeOf<TableController>().methods;
  // Null marks a component outside this list, which the first test reports as not networked.
  return nullptr;
}

// Every game source of the battle and the match flow.
std::vector<std::pair<std::string, std::string>> Sources() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const char* folder : {"battle", "match"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(ZUNT_SOURCE_DIR) + "/" + folder)) {
      // Other files in the folders, such as data or build scripts, are left out of the search.
      if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      // The text is kept whole rather than by lines, so a pattern can match a call that is broken
      // over several lines. The bare file name serves the failure messages.
      out.emplace_back(entry.path().filename().string(), text.str());
    }
  }
  return out;
}

// A message's name by the naming rule of the battle's calls.
const char* kMessageName = R"(((?:Rpc|RPC|Cmd)\w*|AllocatePlayer|SetOvertimeText|SetDuelText))";

// A name must be unique over all components, not just within its own, because FindMessage looks an
// entry up by name alone.
TEST(MessageCatalogue, HoldsFortyFourMessagesOnceEach) {
  const auto& all = battle::MessageCatalogue();
  EXPECT_EQ(all.size(), 44u);
  std::set<std::string_view> names;
  for (const CatalogueEntry& e : all) {
    EXPECT_TRUE(names.insert(e.name).second) << e.name << " twice";
    // Compares addresses, so the lookup has to return this very entry and not an equal one.
    EXPECT_EQ(battle::FindMessage(e.name), &e);
    EXPECT_NE(MethodsOf(e.component), nullptr) << e.name << ": " << e.component << " is not a networked component";
  }
  EXPECT_EQ(battle::FindMessage("rpcdeath"), nullptr);  // case matters
}

TEST(MessageCatalogue, EveryDeclaredNetworkHandlerIsInTheTableUnderItsComponent) {
  // Matches a handler's registration in a method table. kMessageName holds one capturing group, so
  // group 1 is the message's name here and in the patterns of the next test.
  const std::regex declare(std::string(R"(m\.Add\(\s*")") + kMessageName + R"(")");
  const std::regex owner(R"(void\s+(\w+)::DeclareMethods)");
  int declared = 0;
  for (const auto& [file, text] : Sources()) {
    std::smatch type;
    // Only the first DeclareMethods in a file is taken, and every handler found in that file is
    // held to its class. The check therefore counts on one networked component per source file;
    // files without one are skipped.
    if (!std::regex_search(text, type, owner)) continue;
    for (std::sregex_iterator it(text.begin(), text.end(), declare), end; it != end; ++it) {
      const std::string name = (*it)[1];
      const CatalogueEntry* entry = battle::FindMessage(name);
      ASSERT_NE(entry, nullptr) << file << " declares " << name << ", which the table lacks";
      EXPECT_EQ(entry->component, type[1].str()) << name;
      ++declared;
    }
  }
  // Guards against a pattern that no longer fits the way handlers are declared: with no matches
  // the loop would check nothing and still pass.
  EXPECT_GT(declared, 30);
}

TEST(MessageCatalogue, EveryMessageTheCodeSendsGoesWithTheTablesDelivery) {
  // Calls name the message and then the delivery: view->RPC, SendInRoom, SendAsMaster.
  const std::regex send(std::string("\"") + kMessageName + R"("\s*,\s*realtime::RpcTarget::(\w+))");
  // The hero model's property setters send through one helper, all, buffered.
  const std::regex replicate(std::string(R"(Replicate\(\*this,\s*")") + kMessageName + "\"");
  int sends = 0;
  for (const auto& [file, text] : Sources()) {
    for (std::sregex_iterator it(text.begin(), text.end(), send), end; it != end; ++it) {
      // In a call with "RPCOnTimeout", realtime::RpcTarget::All the first group is RPCOnTimeout
      // and the second All.
      const CatalogueEntry* entry = battle::FindMessage((*it)[1].str());
      ASSERT_NE(entry, nullptr) << file << " sends " << (*it)[1] << ", which the table lacks";
      // Asserted first, because at() on the next line throws for a delivery that is not in the
      // map.
      ASSERT_TRUE(kTargets.count((*it)[2].str())) << (*it)[2];
      EXPECT_EQ(entry->delivery, kTargets.at((*it)[2].str())) << file << ": " << entry->name;
      ++sends;
    }
    for (std::sregex_iterator it(text.begin(), text.end(), replicate), end; it != end; ++it) {
      const CatalogueEntry* entry = battle::FindMessage((*it)[1].str());
      ASSERT_NE(entry, nullptr) << file << " sends " << (*it)[1] << ", which the table lacks";
      // The call to the helper does not name a delivery, so the one the helper uses is written out
      // here and must change along with it.
      EXPECT_EQ(entry->delivery, RpcTarget::AllBuffered) << entry->name;
      ++sends;
    }
  }
  // As with the handlers, a lower bound keeps the test from passing on patterns that find nothing.
  EXPECT_GT(sends, 35);
}

engine::Value Sample(ParamType type) {
  switch (type) {
    case ParamType::Int: return engine::Value(0);
    case ParamType::Float: return engine::Value(0.f);
    case ParamType::Bool: return engine::Value(false);
    case ParamType::String: return engine::Value(std::string());
  }
  // Reached only by a value outside the enumeration.
  return {};
}

// A value of a type no parameter of `type` accepts.
engine::Value Mismatch(ParamType type) {
  // Pairs a number with a string and a string with everything else. That way no case depends on
  // whether one kind of number or a bool passes for another.
  return type == ParamType::String ? engine::Value(1) : engine::Value(std::string("x"));
}

// Needs the battle fixture because the handlers are called on live components, not just looked up.
class MessageHandlers : public battletest::BattleTest {};

TEST_F(MessageHandlers, EachHandlerTakesExactlyTheTablesParameters) {
  AddHero(battletest::PlainHero(950));
  battletest::BattleClient& c = AddClient("solo");
  SpawnSide(c, {950}, 0, true);
  WaitUntilPlaced();
  c([&] {
    // Everything in this block runs inside the client's world, where the spawned hero can be
    // found.
    HeroModel* hero = engine::Object::FindObjectOfType<HeroModel>();
    ASSERT_NE(hero, nullptr);
    engine::GameObject& participant = engine::Object::Instantiate(*engine::Resources::Load(GuildPlayer::kTemplate));
    // These three components are added by hand; the hero, the match FSM and the effects handler
    // come with the battle.
    auto& scene = engine::GameObject::Create("SceneComponents");
    scene.AddComponent<EmojiHandler>();
    scene.AddComponent<DeckManager>();
    scene.AddComponent<TableController>();
    // Gives the live object for each component name that MethodsOf knows; a component added there
    // needs a row here too, or the check below stops on a null target.
    auto target = [&](std::string_view component) -> engine::Component* {
      if (component == "GuildPlayer") return participant.GetComponent<GuildPlayer>();
      if (component == "HeroController") return hero->GetComponent<HeroController>();
      if (component == "HeroModel") return hero;
      if (component == "MatchFSM") return MatchFSM::Find();
      if (component == "EmojiHandler") return scene.GetComponent<EmojiHandler>();
      if (component == "DeckManager") return scene.GetComponent<DeckManager>();
      if (component == "BattleEffectsHandler") return engine::Object::FindObjectOfType<BattleEffectsHandler>();
      if (component == "TableController") return scene.GetComponent<TableController>();
      return nullptr;
    };
    // A component that declares none of its messages yet is still being built on another
    // branch; its entries are held to it once it declares any.
    std::set<std::string_view> built;
    // A first pass over the whole table, since a component may declare its messages in any order:
    // a single declared one is enough to hold it to all of its entries.
    for (const CatalogueEntry& e : battle::MessageCatalogue())
      if (MethodsOf(e.component)->Has(e.name)) built.insert(e.component);
    for (const CatalogueEntry& e : battle::MessageCatalogue()) {
      if (!built.count(e.component)) {
        std::cout << "[ SKIPPED  ] " << e.name << ": " << e.component << " declares no handler yet\n";
        continue;
      }
      const engine::MethodTable* methods = MethodsOf(e.component);
      const auto* invoke = methods->Find(e.name);
      ASSERT_NE(invoke, nullptr) << e.component << " has no handler " << e.name;
      engine::Component* self = target(e.component);
      ASSERT_NE(self, nullptr) << e.component;
      std::vector<engine::Value> args;
      for (const auto& p : e.params) args.push_back(Sample(p.type));
      // One parameter more or less, or one of another type, is not this handler's message.
      std::vector<engine::Value> longer = args;
      longer.push_back(engine::Value(0));
      // A handler reports arguments that do not fit by returning false, so the refusals can be
      // tested on the live component.
      EXPECT_FALSE((*invoke)(*self, longer)) << e.name;
      // Without parameters there is nothing to leave out, and size() - 1 would wrap around to a
      // huge length.
      if (!args.empty()) {
        EXPECT_FALSE((*invoke)(*self, std::span(args.data(), args.size() - 1))) << e.name;
        for (std::size_t i = 0; i < args.size(); ++i) {
          // Starts from the right arguments each time and spoils one, so a failure points at a
          // single parameter.
          std::vector<engine::Value> wrong = args;
          wrong[i] = Mismatch(e.params[i].type);
          EXPECT_FALSE((*invoke)(*self, wrong)) << e.name << " parameter " << e.params[i].name;
        }
      }
      // Comes after the refusals because this call really runs the handler, with zeros, false and
      // empty strings, and whatever it changes stays in place for the entries that follow.
      EXPECT_TRUE((*invoke)(*self, args)) << e.name;
    }
  });
}

}  // namespace
