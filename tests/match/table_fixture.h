#pragma once
// Two battle clients through the in-process relay, each with the battle table in its "Gameplay"
// scene, a player past the first play in its models, and a scripted backend that records what the
// client sends and answers the battle result and the win reward as a service would. Each client
// creates its participant over the network and announces it, as the matchmaking screen does on
// joining a room; the test heroes never attack, so a test decides who dies.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// Type records copy the components whole, so every type their handles name is complete here.
#include "battle/conditions/condition.h"
#include "battle/equipment/equipment.h"
#include "battle/hand/card_view_controller.h"
#include "battle/hand/deck_manager.h"
#include "battle/heroes/hero_attack.h"
#include "battle/net/peer_message.h"
#include "battle/widgets/action_card_visual.h"
#include "data/local_game_data.h"
#include "foundation/popups/popup_modal.h"
#include "foundation/services/games/game_service_ids.h"
#include "match/ai/ia_model.h"
#include "match/connection/ranked_match_making.h"
#include "match/matchmaking/simple_match_maker.h"
#include "match/results/victory_showdown.h"
#include "match/participant/guild_player.h"
#include "match/table/table_controller.h"
#include "platform/backend/client.h"
#include "platform/backend/transport.h"
#include "platform/realtime/in_process_relay.h"
#include "tests/battle/battle_fixture.h"

namespace matchtest {

using backend::Json;
using Game::Backend::LocalGameData;

// Records every event a client sends and answers the two battle events.
class RecordingService final : public backend::Endpoint {
 public:
  explicit RecordingService(std::string userId) : m_userId(std::move(userId)) {}

  std::vector<Json> events;  // in arrival order, one per delivery
  bool refuseResults = false;
  Json resultReply = Json{{"general", Json::object()}, {"ranking", Json::object()}};
  Json rewardReply;

  std::string Handle(std::string_view text) override {
    Json r = Json::parse(text);
    const std::string kind = r.value("kind", "");
    if (kind == "ping" || kind == "poll") return R"({"ok":true})";
    if (kind == "deviceAuth")
      return Json{{"ok", true},
                  {"userId", m_userId},
                  {"displayName", m_userId},
                  {"session", "s-" + m_userId},
                  {"scriptData", {{"hasPlayerData", true}}}}
          .dump();
    if (kind != "event") return R"({"ok":false,"error":{"code":"refused","message":"not scripted"}})";
    events.push_back(r);
    const std::string key = r.value("key", "");
    if (key == "SEND_BATTLE_RESULT" && !refuseResults) return Json{{"ok", true}, {"scriptData", resultReply}}.dump();
    if (key == "COLLECT_BATTLE_REWARD" && !rewardReply.is_null())
      return Json{{"ok", true}, {"scriptData", rewardReply}}.dump();
    return R"({"ok":false,"error":{"code":"refused","message":"no"}})";
  }

  std::vector<Json> Sent(const std::string& key) const {
    std::vector<Json> out;
    for (const Json& e : events)
      if (e.value("key", "") == key) out.push_back(e);
    return out;
  }

 private:
  std::string m_userId;
};

// A player's account as the login would have put it into the models.
struct Account {
  std::string userId;
  std::vector<int> heroes;           // owned hero ids
  std::vector<int> team = {0, 1, 2, 3, 4, 5};  // indexes into heroes; -1 an empty place
  int totalStars = 9;                // rank 3
  int rewardsWin = 0;
};

inline Json NewPlayerDocument() {
  auto doc = backend::ReadJsonFile(battletest::BattleContentFolder() + "/new_player.json");
  EXPECT_TRUE(doc && doc->is_object());
  return doc ? *doc : Json::object();
}

// The general section of an account past the first play.
inline Json GeneralSection(int rewardsWin) {
  Json general = NewPlayerDocument()["general"];
  general["firstPlay"] = false;
  general["rewardsWin"] = rewardsWin;
  general["rewardsLastRefresh"] = "2026-01-01T00:00:00Z";
  return general;
}

inline Json RankingSection(int totalStars) {
  Json ranking = NewPlayerDocument()["ranking"];
  ranking["totalStars"] = totalStars;
  return ranking;
}

class TableTest : public battletest::BattleTest {
 protected:
  // Beyond the ids the battle scene's build gives its own views.
  static constexpr int kTableViewId = 900;

  // The test heroes: 901 to 906 the master's, 911 to 916 the guest's.
  static std::vector<int> Heroes(int first) { return {first, first + 1, first + 2, first + 3, first + 4, first + 5}; }

  TableTest() {
    for (int first : {901, 911})
      for (int id : Heroes(first)) {
        Json hero = battletest::PlainHero(id);
        hero["stats"]["attackValue"] = 0;
        AddHero(hero);
      }
  }

  // Both clients in one room, each with its account and its backend.
  void Start(Account masterAccount = {"user-master", Heroes(901)}, Account guestAccount = {"user-guest", Heroes(911)}) {
    AddClient("master");
    AddClient("guest");
    Prepare(master(), masterAccount);
    Prepare(guest(), guestAccount);
    StartRoom();
  }

  void Prepare(battletest::BattleClient& c, const Account& account) {
    auto service = std::make_shared<RecordingService>(account.userId);
    services_[&c] = service;
    c([&] {
      // Made after the scene's build, so its view takes a fixed id, the same on both clients,
      // before it wakes: the master's outcome travels through it.
      auto& table = engine::GameObject::Create("TableController");
      table.SetActive(false);
      table.AddComponent<realtime::NetworkView>().SetSceneViewID(kTableViewId);
      table.AddComponent<TableController>();
      table.SetActive(true);
      auto& client = backend::Client::Current();
      client.SetTransport(std::make_shared<backend::EmbeddedTransport>(service));
      Json heroes = NewPlayerDocument()["heroes"];
      heroes["allHeroes"] = Json::array();
      heroes["levels"] = Json::array();
      for (int id : account.heroes) {
        heroes["allHeroes"].push_back({{"heroID", id}});
        heroes["levels"].push_back({{"heroID", id}, {"level", 0}});
      }
      heroes["selectedIndexes"] = account.team;
      heroes["chosenFaction"] = "RED";
      ASSERT_TRUE(LocalGameData::HeroData().FromBackendData("heroes", backend::Document(Json{{"heroes", heroes}})));
      ASSERT_TRUE(LocalGameData::GeneralData().FromBackendData(
          "general", backend::Document(Json{{"general", GeneralSection(account.rewardsWin)}})));
      ASSERT_TRUE(LocalGameData::RankingData().FromBackendData(
          "ranking", backend::Document(Json{{"ranking", RankingSection(account.totalStars)}})));
      LocalGameData::GeneralData().SetUserID(account.userId);
      LocalGameData::PersonalData().PlayerName = "Name of " + account.userId;
    });
    ASSERT_TRUE(StepUntil([&] { return c([] { return backend::Client::Current().available(); }); }, 5));
    bool loggedIn = false;
    c([&] { backend::DeviceAuthenticationRequest().Send([&](const backend::Reply& r) { loggedIn = !r.hasErrors; }); });
    ASSERT_TRUE(StepUntil([&] { return loggedIn; }, 5));
  }

  RecordingService& Service(battletest::BattleClient& c) { return *services_.at(&c); }
  TableController& Table(battletest::BattleClient& c) {
    return *c([] { return TableController::Find(); });
  }

  // The client creates and announces its participant, as on joining a ranked room.
  GuildPlayer* Join(battletest::BattleClient& c, int tableSlot = -1) {
    return c([&]() -> GuildPlayer* {
      engine::GameObject* go = realtime::Network::Instantiate(GuildPlayer::kTemplate);
      GuildPlayer* player = go ? go->GetComponent<GuildPlayer>() : nullptr;
      if (player) player->OnlinePlayerAllocation(tableSlot);
      return player;
    });
  }

  // Both participants, the master's first, and every hero placed on both clients.
  void JoinBoth() {
    Join(master());
    StepSeconds(0.3);
    Join(guest());
    ASSERT_TRUE(StepUntil([&] { return Living(master(), 1) + Living(master(), 2) == 12 &&
                                       Living(guest(), 1) + Living(guest(), 2) == 12; }, 5));
  }

  int Living(battletest::BattleClient& c, int team) {
    return c([&] {
      TableController* table = TableController::Find();
      return TableController::CountLiving(team == 1 ? table->t1 : table->t2);
    });
  }

  FSMState State(battletest::BattleClient& c) {
    return c([] { return MatchFSM::Find()->state(); });
  }

  // Kills, from `owner`, the living heroes of its own side but the last `keep` of them in slot
  // order.
  void KillSide(battletest::BattleClient& owner, int keep = 0) {
    owner([&] {
      std::vector<HeroModel*> living;
      for (Slot* slot : TargetManager::GetAllies())
        if (HeroModel* hero = slot->heroModel(); hero && !hero->isDead()) living.push_back(hero);
      ASSERT_GE(static_cast<int>(living.size()), keep);
      living.resize(living.size() - static_cast<std::size_t>(keep));
      for (HeroModel* hero : living)
        hero->GetComponent<HeroController>()->DamageHp(100000, false, false, EffectType::NORMAL);
    });
  }

  // Steps until both tables have ended their match; false after `seconds`.
  bool UntilEnded(double seconds = 10) {
    return StepUntil([&] { return Table(master()).MatchEnded() && Table(guest()).MatchEnded(); }, seconds);
  }

  // The master's clock ending overtime or the duel: what it sends at 0.
  void MasterTimeout() {
    master()([] { MatchFSM::Find()->networkView()->RPC("RPCOnTimeout", realtime::RpcTarget::AllViaServer); });
  }

  // The results panel on `c`'s table, its pages closed, so a test sees which one opens.
  void AddPanels(battletest::BattleClient& c) {
    c([] {
      engine::Service<GameServiceIds>::Emplace();
      auto& panel = engine::GameObject::Create("VictoryShowdown").AddComponent<VictoryShowdown>();
      for (auto* page : {&panel.victory, &panel.defeat, &panel.draw}) {
        auto& go = engine::GameObject::Create("Page");
        go.SetActive(false);
        *page = go.handle();
      }
      TableController::Find()->victoryShowdown = &panel;
    });
  }

  // The page of the results panel that shows: "victory", "defeat", "draw", or empty.
  std::string OpenPage(battletest::BattleClient& c) {
    return c([]() -> std::string {
      const VictoryShowdown* panel = TableController::Find()->victoryShowdown.Get();
      if (!panel) return "no panel";
      std::string open;
      for (const auto& [name, page] : {std::pair{"victory", panel->victory}, std::pair{"defeat", panel->defeat},
                                       std::pair{"draw", panel->draw}})
        if (page && page->activeSelf()) open += name;
      return open;
    });
  }

  // The master's word is lost on its way out, as from a master of a build that sends none.
  void LoseTheMastersWord() {
    relay_.SetFrameFilter([](const realtime::RelayFrame& frame) {
      const auto* call = frame.message ? std::get_if<realtime::wire::Call>(frame.message) : nullptr;
      return !(call && call->method == "RpcMatchOutcome");
    });
  }

  int EndedLines(battletest::BattleClient& c) {
    int n = 0;
    for (const auto& e : c.log->Entries())
      if (e.text.rfind("TableController: the match ended in ", 0) == 0) ++n;
    return n;
  }

  std::map<const battletest::BattleClient*, std::shared_ptr<RecordingService>> services_;
};

}  // namespace matchtest
