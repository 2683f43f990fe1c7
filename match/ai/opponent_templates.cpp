/*
 * Turns the opponents' content files into templates the engine can build by name, and maps a
 * player's rank to one of those names. Registration reads each file into a plain Opponent record,
 * checking it as it goes, and a record that fails is logged and dropped whole. A record that
 * passes is captured by a builder callback, which later fills a root object with the model, the
 * controller and the card anchors. Card templates are resolved only in that callback, so parsing
 * depends on card ids alone.
 */
#include "match/ai/opponent_templates.h"

#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>

#include "battle/actions/content_reader.h"
#include "battle/fsm/match_fsm.h"
#include "battle/hand/card_view_controller.h"
#include "battle/hand/deck_manager.h"
#include "battle/heroes/hero_model.h"
#include "battle/meter/action_points_handler.h"
#include "match/ai/ia_controller.h"
#include "match/ai/ia_model.h"
#include "match/participant/guild_player.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace match {

namespace fs = std::filesystem;
using backend::Json;
using Need = battle::ContentReader::Need;

namespace {

// More anchors than any deck needs is a typing slip, not a design.
constexpr int kMaxCardSlots = 30;
constexpr int kTeamSize = 6;

// The deck holds bare card ids here; BuildOpponent turns them into asset references.
struct OpponentTeam {
  Faction faction = Faction::YELLOW;
  std::vector<int> heroListID;
  std::vector<int> deck;
};

struct Opponent {
  std::string name;
  IADifficulty difficulty = IADifficulty::EASY;
  float minDelay = 0;
  float maxDelay = 0;
  std::vector<std::string> equipmentModifier;
  int cardSlots = 0;
  std::vector<std::string> playerName;
  std::vector<OpponentTeam> configuration;
};

// Compares with the exact member names, so a different letter case yields no value.
std::optional<IADifficulty> DifficultyFromName(const std::string& name) {
  for (IADifficulty d : {IADifficulty::EASY, IADifficulty::MEDIUM, IADifficulty::HARD})
    if (name == IADifficultyName(d)) return d;
  return std::nullopt;
}

// An empty name is refused. The cast matters because std::isalnum is undefined for a negative
// char, which a non-ASCII byte can be.
bool IsTemplateName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// Checks one team with a reader of its own, so that its problem can be passed to the file's reader
// with the team's position in front. Positions count from zero: the second team's problem starts
// with "team 1: ".
void ReadTeam(battle::ContentReader& r, const Json& j, int cardSlots, std::size_t index, OpponentTeam& team) {
  const std::string where = "team " + std::to_string(index) + ": ";
  std::string faction;
  battle::ContentReader t;
  t.Text(j, "faction", faction, Need::Required);
  if (t.ok() && !FactionFromName(faction)) t.Fail("\"faction\" " + faction + " is not a faction");
  if (t.ok()) team.faction = *FactionFromName(faction);
  t.IntList(j, "heroListID", team.heroListID, Need::Required, 1);
  if (t.ok() && team.heroListID.size() != kTeamSize)
    t.Fail("\"heroListID\" holds " + std::to_string(team.heroListID.size()) + " heroes, not six");
  t.IntList(j, "deck", team.deck, Need::Required, 1);
  // Every card is created under the parent of its own anchor.
  if (t.ok() && static_cast<int>(team.deck.size()) > cardSlots)
    t.Fail("its deck of " + std::to_string(team.deck.size()) + " cards has only " + std::to_string(cardSlots) +
           " card slots");
  if (!t.ok()) r.Fail(where + t.problem());
}

// Returns no value and fills `why` when a check fails. The r.ok() guards keep the later checks
// from judging values that were not read properly.
std::optional<Opponent> ParseOpponent(const Json& j, const fs::path& file, std::string* why) {
  battle::ContentReader r;
  Opponent o;
  r.Text(j, "name", o.name, Need::Required);
  if (r.ok() && o.name != file.stem().string())
    r.Fail("\"name\" " + o.name + " is not its file name " + file.stem().string());
  if (r.ok() && !IsTemplateName(o.name)) r.Fail("\"name\" " + o.name + " is not made of letters, digits and _");
  std::string difficulty;
  r.Text(j, "difficulty", difficulty, Need::Required);
  if (r.ok() && !DifficultyFromName(difficulty)) r.Fail("\"difficulty\" " + difficulty + " is not a difficulty");
  if (r.ok()) o.difficulty = *DifficultyFromName(difficulty);
  // A pause shorter than a frame would let two state routines overlap.
  r.Float(j, "minDelay", o.minDelay, Need::Required, 0.05f);
  r.Float(j, "maxDelay", o.maxDelay, Need::Required, 0.05f);
  // Equal delays pass, which gives a fixed pause.
  if (r.ok() && o.maxDelay < o.minDelay) r.Fail("\"maxDelay\" is below \"minDelay\"");
  r.TextList(j, "equipmentModifier", o.equipmentModifier, Need::Required);
  for (const std::string& item : o.equipmentModifier)
    if (r.ok() && item.empty()) r.Fail("\"equipmentModifier\" names an empty item");
  // Has to be read before the teams, because ReadTeam measures each deck against it: with 8
  // anchors a deck of 9 cards is refused.
  r.Int(j, "cardSlots", o.cardSlots, Need::Required, 1, kMaxCardSlots);
  r.TextList(j, "playerName", o.playerName, Need::Required);
  if (r.ok() && o.playerName.empty()) r.Fail("\"playerName\" holds no name");
  for (const std::string& name : o.playerName)
    if (r.ok() && name.empty()) r.Fail("\"playerName\" holds an empty name");
  if (const Json* teams = r.List(j, "configuration", Need::Required)) {
    if (teams->empty()) r.Fail("\"configuration\" holds no team");
    // Stops at the first bad team, since one is enough to reject the file.
    for (std::size_t i = 0; i < teams->size() && r.ok(); ++i) {
      OpponentTeam team;
      ReadTeam(r, (*teams)[i], o.cardSlots, i, team);
      o.configuration.push_back(std::move(team));
    }
  }
  if (!r.ok()) {
    *why = r.problem();
    return std::nullopt;
  }
  return o;
}

// Runs on the template's root object, with a record that has already passed ParseOpponent, so the
// values are copied without further checks.
void BuildOpponent(engine::GameObject& root, const Opponent& o) {
  auto& model = root.AddComponent<IAModel>();
  auto& controller = root.AddComponent<IAController>();
  controller.difficulty = o.difficulty;
  controller.minDelay = o.minDelay;
  controller.maxDelay = o.maxDelay;
  controller.equipmentModifier = o.equipmentModifier;
  model.playerName = o.playerName;

  auto& cards = engine::GameObject::Create("Cards", &root);
  // The anchors keep their index order in the model: three slots give CardSlot0, CardSlot1 and
  // CardSlot2.
  for (int i = 0; i < o.cardSlots; ++i) model.cardSlots.emplace_back(engine::GameObject::Create(CardSlotName(i), &cards));

  for (const OpponentTeam& team : o.configuration) {
    // The reference stays valid while the deck is filled, because the vector grows again only on
    // the next pass.
    IAModel::IATeam& t = model.configuration.emplace_back();
    t.faction = team.faction;
    t.heroListID = team.heroListID;
    for (int id : team.deck) {
      const std::string path = "Cards/Card" + std::to_string(id);
      if (!engine::Resources::Exists(path)) {
        engine::Log::Error("Opponent " + o.name + ": the card template " + path + " is not registered; it is left out of the deck");
        // The remaining cards close up, so the built deck can be shorter than the one in the file.
        continue;
      }
      t.deck.emplace_back(engine::Resources::Load(path));
    }
  }
}

}  // namespace

// Ranks up to 6 get the very easy opponent, 7 to 9 the easy one, 10 to 30 the medium one and 31
// upwards the hard one.
const char* OpponentForRank(int rank) {
  if (rank < 7) return kOpponentVeryEasy;
  if (rank <= 9) return kOpponentEasy;
  if (rank <= 30) return kOpponentMedium;
  return kOpponentHard;
}

std::string CardSlotName(int index) { return "CardSlot" + std::to_string(index); }

std::vector<std::string> RegisterOpponentTemplates(const std::string& contentFolder) {
  std::vector<std::string> names;
  for (const fs::path& file : battle::ContentFiles(fs::path(contentFolder) / "opponents")) {
    std::string why;
    std::optional<Opponent> parsed;
    // An unreadable file leaves `parsed` empty just as a rejected one does, so both end in the
    // same log line below.
    if (auto j = battle::ReadContentFile(file, &why)) parsed = ParseOpponent(*j, file, &why);
    if (!parsed) {
      engine::Log::Error("Opponent file " + file.string() + " is skipped: " + why);
      continue;
    }
    // The callback outlives this pass of the loop, so it shares ownership of the record. `parsed`
    // has been moved from here, which is why the name is taken from `opponent` afterwards.
    auto opponent = std::make_shared<const Opponent>(std::move(*parsed));
    engine::Resources::Register(opponent->name, [opponent](engine::GameObject& root) { BuildOpponent(root, *opponent); });
    names.push_back(opponent->name);
  }
  return names;
}

}  // namespace match
