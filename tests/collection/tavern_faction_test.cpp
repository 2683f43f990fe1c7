// The faction a full hero team counts as and its plates, for every row of the group-size table,
// and the plate swap that moves a tied faction onto the selected plate.

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "collection/tavern/faction_plate.h"
#include "collection/tavern/tavern_controller.h"
#include "collection/tavern/team_faction.h"
#include "platform/engine/engine.h"
#include "tests/support/param_names.h"
#include "tests/support/world_fixture.h"

namespace {

using F = Faction;
constexpr F Y = F::YELLOW, R = F::RED, G = F::GREEN, P = F::PURPLE, B = F::BLUE, N = F::NEUTRAL;

// The team is listed in the order of its places, which matters because ties are settled by it. The
// expected plates are ordered too, and in the rows below the first plate is the current faction.
struct TeamCase {
  std::string name;
  std::array<Faction, 6> team;
  Faction current;
  std::vector<Faction> plates;
  friend void PrintTo(const TeamCase& c, std::ostream* os) { *os << c.name; }
};

class TeamFaction : public ::testing::TestWithParam<TeamCase> {};

TEST_P(TeamFaction, ShowsThePlatesOfItsGroupSizes) {
  const TeamCase& c = GetParam();
  const auto result = tavern::CalculateTeamFaction(c.team);
  EXPECT_EQ(result.current, c.current);
  EXPECT_EQ(result.plates, c.plates);
}

// The largest group wins, and groups tied for largest each get a plate. In "two two and two" the
// places P, Y, Y, R, P, R give the plates P, Y, R. Six different factions are the exception: all
// tie at one hero, yet the result is a single neutral plate, although yellow stands first.
INSTANTIATE_TEST_SUITE_P(
    GroupSizes, TeamFaction,
    ::testing::Values(TeamCase{"six of one faction", {R, R, R, R, R, R}, R, {R}},
                      TeamCase{"five and one", {G, R, R, R, R, R}, R, {R}},
                      TeamCase{"four and two", {B, B, R, R, R, R}, R, {R}},
                      TeamCase{"four and two singles", {Y, R, P, P, P, P}, P, {P}},
                      // Tied groups keep the order of their first hero over the places.
                      TeamCase{"three and three", {B, Y, Y, B, Y, B}, B, {B, Y}},
                      TeamCase{"three two and one", {G, R, R, Y, Y, Y}, Y, {Y}},
                      TeamCase{"three and three singles", {R, G, B, P, P, P}, P, {P}},
                      TeamCase{"two two and two", {P, Y, Y, R, P, R}, P, {P, Y, R}},
                      TeamCase{"two two and two singles", {N, G, B, G, N, Y}, N, {N, G}},
                      TeamCase{"two and four singles", {Y, R, G, P, B, B}, B, {B}},
                      TeamCase{"six factions", {Y, R, G, P, B, N}, N, {N}}),
    testsupport::PrintedName());

// A controller with three bare plates, enough to follow the swap without loading the tavern scene.
// The plates get no sprites here; a test that checks pictures adds its own.
class FactionPlates : public testsupport::WorldTest {
 protected:
  FactionPlates() {
    auto& go = engine::GameObject::Create("Controller");
    controller = &go.AddComponent<TavernController>();
    for (int i = 0; i < 3; ++i) {
      auto& plate = engine::GameObject::Create("Plate" + std::to_string(i)).AddComponent<FactionPlate>();
      controller->factionPlates.emplace_back(plate);
    }
  }
  // The index is the plate's position in the controller's list, which the constructor fills in
  // order.
  FactionPlate& Plate(int i) { return *controller->factionPlates[static_cast<std::size_t>(i)].Get(); }
  TavernController* controller = nullptr;
};

TEST_F(FactionPlates, TappingAnUnselectedPlateMakesItsFactionCurrentAndSwapsThePlates) {
  Plate(0).UpdateView(true, B);
  Plate(1).UpdateView(false, Y);
  // Set by hand to match the selected plate, so that the tap starts from a consistent state.
  controller->currentFaction = B;

  // The selection stays on plate 0 and the factions trade places: blue and yellow become yellow
  // and blue. The tapped plate therefore ends up unselected, holding the former current faction.
  controller->OnClickFaction(Plate(1));

  EXPECT_EQ(controller->currentFaction, Y);
  EXPECT_EQ(Plate(0).Faction(), Y);
  EXPECT_TRUE(Plate(0).isSelected());
  EXPECT_EQ(Plate(1).Faction(), B);
  EXPECT_FALSE(Plate(1).isSelected());
}

TEST_F(FactionPlates, TappingTheSelectedPlateKeepsThePlates) {
  Plate(0).UpdateView(true, R);
  Plate(1).UpdateView(false, G);
  controller->currentFaction = R;

  // With the current faction tapped there is nothing to swap, so the second plate must keep green.
  controller->OnClickFaction(Plate(0));

  EXPECT_EQ(controller->currentFaction, R);
  EXPECT_EQ(Plate(0).Faction(), R);
  EXPECT_EQ(Plate(1).Faction(), G);
}

TEST_F(FactionPlates, ASelectedNeutralPlateShowsTheSelectedFrameAndTheNeutralIcon) {
  auto& go = Plate(2).gameObject();
  Plate(2).plateSprite = go.AddComponent<ui::Sprite>();
  // The icon sits on a child object, so the frame and the icon are separate sprites and can be
  // checked apart.
  Plate(2).iconSprite = engine::GameObject::Create("Icon", &go).AddComponent<ui::Sprite>();
  // Hidden first, so the activeSelf check proves that UpdateView itself brings the plate back.
  go.SetActive(false);

  Plate(2).UpdateView(true, N);

  EXPECT_TRUE(go.activeSelf());
  EXPECT_EQ(Plate(2).plateSprite->spriteName, "placa2");
  EXPECT_EQ(Plate(2).iconSprite->spriteName, "icon_neutral");
}

}  // namespace
