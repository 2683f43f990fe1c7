/*
 * Keeps a card's definition current and answers questions about it. Refresh sends a request,
 * OnRefreshReply checks the answer and hands the document to ApplyModel, and only a complete
 * success updates the level and raises onDataLoaded. ApplyModel writes straight into the members
 * as it goes, so a failure partway leaves a mix of new and earlier values.
 */
#include "battle/definitions/card_model.h"

#include <cmath>
#include <cstdint>

#include "data/catalogue/cached_resources.h"
#include "data/local_game_data.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/ui/localization.h"

// Only the multiplied part is floored. With multiplier 0.1, value 15, addition 2 and level 3 it is
// floor(1.3 x 15) + 6 = 25; a fractional addition can leave a fractional result.
float CardEffectData::ValueAtLevel(int level) const {
  const float l = static_cast<float>(level);
  return std::floor((_levelMultiplier * l + 1.f) * static_cast<float>(_effectValue)) + _levelAddition * l;
}

std::string CardModel::cardName() const { return ui::Localization::Get("card" + std::to_string(cardID) + "_name"); }
std::string CardModel::cardDescription() const {
  return ui::Localization::Get("card" + std::to_string(cardID) + "_desc");
}

// The log shows the requested value, before clamping: 12 is logged as 12 and stored as 10, and -2
// is stored as 0. The event is raised even when the stored cost stays the same.
void CardModel::SetApCost(int value) {
  m_apCost = value;
  engine::Log::Info("Changing AP Cost to: " + std::to_string(value) + " " + std::to_string(value));
  if (m_apCost < 0) m_apCost = 0;
  if (m_apCost > 10) m_apCost = 10;
  OnApCostChanged.Raise();
}

// Keeps the cost at this moment as the reference, since later SetApCost calls change m_apCost
// alone.
void CardModel::Awake() {
  defaultApCost = m_apCost;
  possibleTargets.clear();
}

// The reply is handled through a handle, not a raw pointer, because the card may be gone by the
// time it arrives.
void CardModel::Refresh() {
  engine::Handle<CardModel> self(this);
  backend::EventRequest(backend::events::kRequestCardStats)
      .Set(backend::events::attribute::kCardID, cardID)
      .Send([self](const backend::Reply& reply) {
        if (CardModel* me = self.Get()) me->OnRefreshReply(reply);
      });
}

bool CardModel::OnRefreshReply(const backend::Reply& reply) {
  if (reply.hasErrors) {
    engine::Log::Error("Card ID " + std::to_string(cardID) + " not found in metadata collection");
    return false;
  }
  auto model = reply.scriptData.GetDocument(backend::events::reply::kCardModel);
  // The reason for a reply without the document; ApplyModel overwrites it when a key fails.
  std::string why = "it has no \"cardModel\"";
  if (!model || !ApplyModel(*model, &why)) {
    engine::Log::Error("Card ID " + std::to_string(cardID) + ": the definition was refreshed only in part: " + why);
    return false;
  }
  level = Game::Backend::LocalGameData::DeckData().GetCardLevelById(cardID);
  onDataLoaded.Raise();
  return true;
}

namespace {

// Writes the field only after the text has matched a member name, so a failed key keeps its
// earlier value.
template <class E>
bool TakeMember(const backend::Document& d, std::string_view key, E& field) {
  auto text = d.GetText(key);
  if (!text || !d.IsText(key)) return false;
  auto e = EnumFromName<E>(*text);
  if (!e) return false;
  field = *e;
  return true;
}

bool TakeBool(const backend::Document& d, std::string_view key, bool& field) {
  auto b = d.GetBool(key);
  if (!b) return false;
  field = *b;
  return true;
}

}  // namespace

// A null why is allowed: the failure is then reported by the return value alone.
bool CardModel::ApplyModel(const backend::Document& m, std::string* why, bool resolveEffects) {
  auto fail = [&](std::string_view key) {
    if (why) *why = "\"" + std::string(key) + "\" is missing or unfit";
    return false;
  };
  // Key by key, in the reply's order: a bad key stops here with the earlier ones taken.
  if (!m.IsText("spriteName")) return fail("spriteName");
  spriteName = *m.GetText("spriteName");
  if (!TakeMember(m, "cardType", cardType)) return fail("cardType");
  if (!TakeMember(m, "teamTarget", teamTarget)) return fail("teamTarget");
  if (!TakeMember(m, "targetType", targetType)) return fail("targetType");
  if (!TakeBool(m, "negativeHighlight", negativeHighlight)) return fail("negativeHighlight");
  if (!TakeBool(m, "persistentEffect", PersistentEffect)) return fail("persistentEffect");
  auto cost = m.GetInt("defaultApCost");
  // GetInt's result is checked against the 32-bit range first, so the cast below cannot change the
  // value.
  if (!cost || *cost < INT32_MIN || *cost > INT32_MAX) return fail("defaultApCost");
  // Assigned directly because SetApCost would log and raise OnApCostChanged.
  m_apCost = static_cast<int>(*cost);
  if (!TakeMember(m, "attackType", attackType)) return fail("attackType");
  if (!TakeMember(m, "rarity", rarity)) return fail("rarity");
  if (!TakeBool(m, "isBlocked", isBlocked)) return fail("isBlocked");
  auto names = m.GetTextList("visualEffects");
  if (!names) return fail("visualEffects");
  // The list itself has been checked by now, so a missing or unfit "visualEffects" fails even when
  // the effects are not resolved.
  if (!resolveEffects) return true;
  std::vector<engine::AssetRef<engine::GameObject>> effects;
  for (const auto& name : *names) {
    const std::string path = "Effects/" + name;
    // An effect without a template is left out, not an error of the whole definition.
    if (!engine::Resources::Exists(path)) {
      engine::Log::Warning("Card ID " + std::to_string(cardID) + ": no effect template " + path);
      continue;
    }
    if (auto* go = engine::Resources::Load(path)) effects.emplace_back(go);
  }
  // The new list replaces the old one whole, so refreshing twice does not double the effects. An
  // empty list clears them.
  visualEffects = std::move(effects);
  return true;
}

// Uses the key names ApplyModel reads, plus "cardID". "defaultApCost" carries the current
// m_apCost, not the member defaultApCost, and effects whose object is gone are left out.
std::string CardModel::Log() const {
  backend::Json j = backend::Json::object();
  j["cardID"] = cardID;
  j["spriteName"] = spriteName;
  j["cardType"] = std::string(EnumName(cardType));
  j["teamTarget"] = std::string(EnumName(teamTarget));
  j["targetType"] = std::string(EnumName(targetType));
  j["negativeHighlight"] = negativeHighlight;
  j["persistentEffect"] = PersistentEffect;
  j["defaultApCost"] = m_apCost;
  j["attackType"] = std::string(EnumName(attackType));
  j["rarity"] = std::string(EnumName(rarity));
  j["isBlocked"] = isBlocked;
  backend::Json effects = backend::Json::array();
  for (const auto& e : visualEffects)
    if (auto* go = e.Get()) effects.push_back(go->name());
  j["visualEffects"] = effects;
  const std::string line = backend::SafeDump(j);
  engine::Log::Info(line);
  return line;
}

// The cast also yields null when the catalogue's entry is some other kind of definition.
CardModel* FindCardModel(int cardId) {
  return dynamic_cast<CardModel*>(CachedResources::GetCachedCards().Find(cardId));
}
