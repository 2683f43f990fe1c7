/*
 * Fills a hero's stats from a backend document, whether it comes from a content file or a refresh
 * reply, and supplies the hero's texts and side skeleton. Refresh sends a request, and its reply
 * passes through OnRefreshReply to ApplyStats. Absent or unfit values become empty optionals,
 * which ApplyStats reports by key before it assigns anything, so a bad document leaves the hero as
 * it was.
 */
#include "battle/definitions/hero_stats.h"

#include <cmath>
#include <limits>
#include <optional>

#include "battle/heroes/hero_attack.h"
#include "data/catalogue/cached_resources.h"
#include "platform/engine/log.h"
#include "platform/ui/localization.h"

namespace {

// Numbers convert the usual way: a whole number may arrive as an integer or as a real.
std::optional<int> WholeNumber(const backend::Document& d, std::string_view key) {
  auto v = d.GetReal(key);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  // Fractions are cut toward zero: 3.9 gives 3 and -3.9 gives -3.
  const double t = std::trunc(*v);
  // Compared as a double before the cast, because converting a value outside the int range is
  // undefined.
  if (t < std::numeric_limits<int>::min() || t > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(t);
}

std::optional<float> RealNumber(const backend::Document& d, std::string_view key) {
  auto v = d.GetReal(key);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return static_cast<float>(*v);
}

template <class E>
std::optional<E> Member(const backend::Document& d, std::string_view key) {
  auto text = d.GetText(key);
  if (!text) return std::nullopt;
  return EnumFromNameOrNumber<E>(*text);
}

}  // namespace

std::string Resistence::Log() const {
  backend::Json j = backend::Json::object();
  j["attackModifier"] = std::string(EnumName(attackModifier));
  j["reduction"] = reduction;
  return backend::SafeDump(j);
}

// Texts are looked up by id at each call: hero 12 uses "char12_name", "char12_desc" for the
// description and "char12_desc2" for the skill.
std::string HeroStats::heroName() const { return ui::Localization::Get("char" + std::to_string(heroID) + "_name"); }
std::string HeroStats::description() const {
  return ui::Localization::Get("char" + std::to_string(heroID) + "_desc");
}
std::string HeroStats::skill() const { return ui::Localization::Get("char" + std::to_string(heroID) + "_desc2"); }

engine::SkeletonAnimation* HeroStats::GetCharacterSkeleton(bool isMine) {
  if (_sideSkeletons.size() < 2) return nullptr;
  engine::SkeletonAnimation* opposing = _sideSkeletons[0].Get();
  engine::SkeletonAnimation* own = _sideSkeletons[1].Get();
  if (!opposing || !own) return nullptr;
  // Asking for a skeleton also switches the display: the requested side becomes active and the
  // other inactive. With fewer than two entries or an empty handle, the result is null and neither
  // is touched.
  own->gameObject().SetActive(isMine);
  opposing->gameObject().SetActive(!isMine);
  return isMine ? own : opposing;
}

::HeroAttack* HeroStats::HeroAttack() {
  // Looked up on first use and then kept; while the handle is empty, each call searches again. The
  // leading colons are needed because this method hides the class of the same name.
  if (!m_heroAttack) m_heroAttack = GetComponent<::HeroAttack>();
  return m_heroAttack.Get();
}

void HeroStats::Refresh() {
  // The callback holds a handle instead of `this`, so a reply that arrives after the hero is gone
  // is dropped.
  engine::Handle<HeroStats> self(this);
  backend::EventRequest(backend::events::kRequestHeroStats)
      .Set(backend::events::attribute::kHeroID, heroID)
      .Send([self](const backend::Reply& reply) {
        if (HeroStats* me = self.Get()) me->OnRefreshReply(reply);
      });
}

bool HeroStats::OnRefreshReply(const backend::Reply& reply) {
  if (reply.hasErrors) {
    engine::Log::Error("Hero ID " + std::to_string(heroID) + " not found in metadata collection");
    return false;
  }
  auto stats = reply.scriptData.GetDocument(backend::events::reply::kHeroStats);
  // Set beforehand because ApplyStats, which would fill in the reason, is not called when the
  // document is absent.
  std::string why = "it has no \"heroStats\"";
  if (!stats || !ApplyStats(*stats, &why)) {
    engine::Log::Error("Hero ID " + std::to_string(heroID) + ": the definition was not refreshed: " + why);
    return false;
  }
  return true;
}

bool HeroStats::ApplyStats(const backend::Document& s, std::string* why) {
  // Names the first key that failed; `why` may be null when the caller wants no reason.
  auto fail = [&](std::string_view key) {
    if (why) *why = "\"" + std::string(key) + "\" is missing or unfit";
    return false;
  };
  // Everything is read before anything is assigned.
  auto hp = WholeNumber(s, "HP");
  if (!hp) return fail("HP");
  auto arm = WholeNumber(s, "armor");
  if (!arm) return fail("armor");
  auto maxArm = WholeNumber(s, "maxArmor");
  if (!maxArm) return fail("maxArmor");
  auto body = WholeNumber(s, "bodyHP");
  if (!body) return fail("bodyHP");
  auto type = Member<HeroAttackType>(s, "attackType");
  if (!type) return fail("attackType");
  auto delay = RealNumber(s, "attackDelay");
  if (!delay) return fail("attackDelay");
  auto attack = WholeNumber(s, "attackValue");
  if (!attack) return fail("attackValue");
  auto crit = RealNumber(s, "criticalChance");
  if (!crit) return fail("criticalChance");
  auto critMul = RealNumber(s, "criticalMultiplier");
  if (!critMul) return fail("criticalMultiplier");
  auto block = RealNumber(s, "blockChance");
  if (!block) return fail("blockChance");
  auto blockRed = RealNumber(s, "blockReduction");
  if (!blockRed) return fail("blockReduction");
  auto cost = WholeNumber(s, "price");
  if (!cost) return fail("price");
  auto fac = Member<Faction>(s, "faction");
  if (!fac) return fail("faction");
  auto rar = Member<Rarity>(s, "rarity");
  if (!rar) return fail("rarity");
  auto untargetable = s.GetBool("untargetableByEquipments");
  if (!untargetable) return fail("untargetableByEquipments");
  auto blocked = s.GetBool("isBlocked");
  if (!blocked) return fail("isBlocked");
  // The outer optional separates an absent key from an empty list, which have different effects at
  // the end.
  std::optional<std::vector<Resistence>> res;
  if (s.Has("resistences")) {
    auto list = s.GetDocumentList("resistences");
    if (!list) return fail("resistences");
    res.emplace();
    for (const auto& entry : *list) {
      auto modifier = Member<Modifier>(entry, "attackModifier");
      auto reduction = RealNumber(entry, "reduction");
      // One unfit entry rejects the whole document, not just that resistance.
      if (!modifier || !reduction) return fail("resistences");
      res->push_back({*modifier, *reduction});
    }
  }

  HP = *hp, armor = *arm, maxArmor = *maxArm, bodyHP = *body;
  attackType = *type;
  attackDelay = *delay;
  attackValue = *attack;
  criticalChance = *crit, criticalMultiplier = *critMul;
  blockChance = *block, blockReduction = *blockRed;
  price = *cost;
  faction = *fac;
  rarity = *rar;
  untargetableByEquipments = *untargetable;
  isBlocked = *blocked;
  // Without the key the template's resistances stay; an empty list clears them.
  if (res) resistences = std::move(*res);
  return true;
}

HeroStats* FindHeroStats(int heroId) {
  // The cast gives null for a null result or a cached object of another type, so callers must test
  // what they get.
  return dynamic_cast<HeroStats*>(CachedResources::GetCachedHeroes().Find(heroId));
}
