#include "battle/net/message_catalogue.h"

namespace battle {

namespace {

using P = ParamType;
using T = realtime::RpcTarget;

// An enumeration travels as its member's number.
constexpr ParamType kEnum = P::Int;

std::vector<CatalogueEntry> Build() {
  std::vector<CatalogueEntry> c;
  auto add = [&c](std::string_view name, std::string_view component, std::vector<MessageParam> params, T delivery) {
    c.push_back({name, component, std::move(params), delivery});
  };

  // The battle participant.
  add("AllocatePlayer", "GuildPlayer",
      {{P::Int, "tableSlot"}, {P::String, "m_playerName"}, {kEnum, "m_faction"}, {P::String, "userID"},
       {P::Int, "ranking"}},
      T::AllBuffered);
  add("RpcSetHeroes", "GuildPlayer", {}, T::All);

  // A battle hero's controller. Items go through the relay, insertions and removals alike, so
  // every client changes a hero's items in one order.
  add("RpcSetHeroToSlot", "HeroController", {{P::Int, "newSlot"}, {P::Bool, "resetPosition"}}, T::All);
  add("RpcHeroApperance", "HeroController", {}, T::Others);
  add("RpcInsertEquipment", "HeroController", {{P::String, "newEquipmentName"}, {P::Int, "equipLevel"}},
      T::AllBufferedViaServer);
  add("RpcRemoveEquipment", "HeroController", {{P::Int, "equipmentID"}}, T::AllBufferedViaServer);
  add("RpcInsertCondition", "HeroController", {{P::String, "newConditionName"}, {P::Int, "conditionLevel"}}, T::All);
  add("RpcRemoveCondition", "HeroController", {{P::Int, "conditionID"}}, T::All);
  add("CmdAttackHero", "HeroController", {}, T::All);
  add("RpcDeath", "HeroController", {}, T::AllViaServer);

  // A battle hero's model.
  add("RPCChangeHp", "HeroModel", {{P::Int, "change"}, {kEnum, "effectType"}}, T::AllBufferedViaServer);
  add("RpcSetHeroModel", "HeroModel", {{P::Int, "newHeroID"}, {P::Int, "heroLevel"}}, T::Others);
  // The property messages: one value named `change`, all, buffered.
  const std::pair<std::string_view, ParamType> properties[] = {
      {"RpcIsAttacking", P::Bool},       {"RpcSetSlotID", P::Int},          {"RpcSetArmor", P::Int},
      {"RpcSetIsDead", P::Bool},         {"RpcIsStunned", P::Bool},         {"RPCSetLevel", P::Int},
      {"RpcIsFrozen", P::Bool},          {"RpcCannotBeEquiped", P::Bool},   {"RpcSetIsKnockedOut", P::Bool},
      {"RpcSetHeroID", P::Int},          {"RpcSetBodyHP", P::Int},          {"RpcSetMaxHP", P::Int},
      {"RpcSetAttackDelay", P::Float},   {"RpcSetMaxArmor", P::Int},        {"RpcSetAttackValue", P::Int},
      {"RpcSetAttackType", kEnum},       {"RpcSetName", P::String},         {"RpcSetCriticalChance", P::Float},
      {"RpcSetImmune", P::Bool},         {"RpcSetCriticalMultiplier", P::Float}, {"RpcSetBlockChance", P::Float},
      {"RpcSetBlockReduction", P::Float},
  };
  for (const auto& [name, type] : properties) add(name, "HeroModel", {{type, "change"}}, T::AllBuffered);

  // The match state machine; only the master sends these.
  add("RpcInternalSetState", "MatchFSM", {{kEnum, "state"}}, T::AllBuffered);
  add("RPCStartMatch", "MatchFSM", {}, T::AllViaServer);
  add("RPCSetTimerCount", "MatchFSM", {{P::Float, "time"}}, T::AllBufferedViaServer);
  add("RPCOnTimeout", "MatchFSM", {}, T::AllViaServer);
  add("SetOvertimeText", "MatchFSM", {}, T::AllBufferedViaServer);
  add("SetDuelText", "MatchFSM", {}, T::AllBufferedViaServer);

  // The battle table; only the master sends it, and the other client ends its match on it.
  add("RpcMatchOutcome", "TableController", {{kEnum, "masterOutcome"}}, T::Others);

  // The other scene components.
  add("RpcShowEmojiToOpponent", "EmojiHandler", {{P::Int, "_i"}}, T::Others);
  add("RpcShowCardToOponent", "DeckManager", {{P::Int, "_cardID"}}, T::Others);
  add("RPCShowVisualEffect", "BattleEffectsHandler",
      {{P::String, "effectName"}, {P::Int, "teamID"}, {P::Int, "slotID"}, {P::Bool, "isMaster"}}, T::All);
  return c;
}

}  // namespace

const std::vector<CatalogueEntry>& MessageCatalogue() {
  // Built once and never changed: constant data, the same in every world.
  static const std::vector<CatalogueEntry> kCatalogue = Build();
  return kCatalogue;
}

const CatalogueEntry* FindMessage(std::string_view name) {
  for (const CatalogueEntry& entry : MessageCatalogue())
    if (entry.name == name) return &entry;
  return nullptr;
}

}  // namespace battle
