#!/usr/bin/env python3
"""Checks the hero, card, condition and equipment definitions before they ship.

Usage: check_definitions.py [content folder]
The folder defaults to the one holding this script. Every file is validated
against the _schema.json of its folder; then the cross-file rules run: ids and
names match their files and are unique, every referenced condition, item,
effect and card exists, every text key is in localization/texts.csv, the ids
the player's first document and the fixed offers point at exist, its decks
and team are well formed (six decks of ten positions, the selected one
complete, a team faction its plates offer), every hero rarity has a diamond
price and the diamond steps of the level tables cost something, the quests'
content (the daily-mission pool, the achievement series, the win-reward track)
holds what the service counts and the quests popup shows, and the
combinations the battle rules turn into dead or broken content are refused;
the store's goods, catalogue and gold packs agree with each other and keep
the store's gold apart from the battles' by its amount.
Exits 0 when everything passes, 1 when there are problems (each one printed),
2 when a schema or the text table is missing or unreadable.
"""
import csv
import io
import json
import math
import os
import re
import sys

FOLDERS = ("heroes", "cards", "conditions", "equipment")

# Heroes and cards that other content and the first-play lessons name by id.
# Hero 18 and card 13 are the starter-pack offer, both legendary (the purchase
# unlocks the legendary achievements); 27-31 are the lesson caravans' heroes;
# cards 2, 18 and 28 make up the lesson deck.
FIXED_HEROES = {18: "Legendary", 27: "Common", 29: "Rare", 30: "Common", 31: "Common", 999: None}
FIXED_CARDS = {13: "Legendary", 2: "Common", 18: "Common", 28: "Common"}
CHEST_ID = 999

# The player's collection as the deck editor and the tavern rely on it.
DECK_COUNT = 6
DECK_POSITIONS = 10
MOST_COPIES_IN_A_DECK = 4
TEAM_SIZE = 6
FACTIONS = ("YELLOW", "RED", "GREEN", "PURPLE", "BLUE", "NEUTRAL")
RARITIES = ("Common", "Rare", "UltraRare", "Legendary")
# Hero and card steps from these stored levels are paid in diamonds.
DIAMOND_STEPS = (8, 18, 28)
LEVELS = 30
# The daily mission types the service counts, with what their parameter names.
MISSION_TYPES = {"battle3": None, "battle5": None, "battle3faction": "faction", "battle5faction": "faction",
                 "useHero3": "hero", "useHero5": "hero", "completeRewards": None}
FACTION_KEYS = ("FactionYellow", "FactionRed", "FactionGreen", "FactionPurple", "FactionBlue", "FactionNeutral")
# The achievement series the quests popup shows, by the first part of the short code.
ACHIEVEMENT_SERIES = ("win", "battle", "forge", "hire", "reach", "unlock")
# The quests popup's, the rank badge's and the season countdown's own texts.
QUEST_TEXTS = ("TooltipDailyMission", "SeasonReset", "Days") + FACTION_KEYS
# The win-reward track's slots that pay diamonds; the others pay gold.
DIAMOND_SLOTS = (3, 5, 7)

# The store's packs by the catalogue's tag: how many the store shows of each.
STORE_PACKS = {"diamondpacks": 6, "combopacks": 5, "starterpacks": 1}
STARTER_PACK = {"productId": "com.zuntgame.starterpack1", "heroID": 18, "cardID": 13}
GOLD_PACKS = 3
# The store's free gold before the level bonus and the highest bonus (player level 30): a credit
# of gold is told apart by its amount, so these, the gold packs and the battle credits must differ
# at every bonus.
DAILY_GOLD = 30
VIDEO_GOLD = 40
MAX_BONUS = 145

# A chain may wait this long inside one action before the played card object,
# which goes 0.4 s after the chain's last start, takes the action with it.
MAX_WAIT_WITHOUT_PERSISTENCE = 0.3


class Checker:
    def __init__(self, root):
        self.root = root
        self.problems = []
        self.schemas = {}
        self.data = {f: {} for f in FOLDERS}  # folder -> file stem -> parsed document
        # Documents that passed their schema; the cross-file rules look at these
        # only, so one malformed file is reported once instead of cascading.
        self.valid = {f: set() for f in FOLDERS}
        self.texts = set()

    def fail(self, where, message):
        self.problems.append("%s: %s" % (where, message))

    def documents(self, folder):
        return [(stem, self.data[folder][stem]) for stem in sorted(self.valid[folder])]

    def ids(self, folder, key):
        """Ids of every document that has one, valid or not, so a broken file is not also reported missing."""
        return {d[key] for d in self.data[folder].values()
                if isinstance(d, dict) and isinstance(d.get(key), int) and not isinstance(d.get(key), bool)}

    # ------------------------------------------------------------- loading
    def load(self):
        for folder in FOLDERS:
            path = os.path.join(self.root, folder, "_schema.json")
            try:
                with open(path, encoding="utf-8") as f:
                    self.schemas[folder] = json.load(f)
            except (OSError, ValueError) as e:
                print("cannot read schema %s: %s" % (path, e))
                return False
        texts = os.path.join(self.root, "localization", "texts.csv")
        try:
            with open(texts, encoding="utf-8", newline="") as f:
                rows = list(csv.reader(io.StringIO(f.read(), newline="")))
        except (OSError, UnicodeDecodeError, csv.Error) as e:
            print("cannot read %s: %s" % (texts, e))
            return False
        self.texts = {r[0] for r in rows[1:] if r}
        for folder in FOLDERS:
            directory = os.path.join(self.root, folder)
            for name in sorted(os.listdir(directory)):
                if not name.endswith(".json") or name == "_schema.json":
                    if name != "_schema.json":
                        self.fail("%s/%s" % (folder, name), "unexpected file (definitions are .json)")
                    continue
                where = "%s/%s" % (folder, name)
                try:
                    with open(os.path.join(directory, name), encoding="utf-8") as f:
                        self.data[folder][name[:-5]] = json.load(f)
                except (OSError, ValueError) as e:
                    self.fail(where, "not valid JSON: %s" % e)
        return True

    def enums(self):
        """All enumerations by name; one spelt differently in two schemas is a problem."""
        merged = {}
        for folder, schema in self.schemas.items():
            for name, members in schema.get("enums", {}).items():
                if name in merged and merged[name][1] != members:
                    self.fail("%s/_schema.json" % folder,
                              "enumeration %s differs from %s/_schema.json" % (name, merged[name][0]))
                merged.setdefault(name, (folder, members))
        return {name: members for name, (_, members) in merged.items()}

    # ------------------------------------------------------ schema checking
    def names(self, ref):
        if ref == "condition":
            return set(self.data["conditions"])
        if ref == "equipment":
            return set(self.data["equipment"])
        for schema in self.schemas.values():
            if ref in schema.get("names", {}):
                return set(schema["names"][ref]["items"])
        return set()

    @staticmethod
    def at(where, path):
        return "%s %s" % (where, path) if path else where

    def validate(self, where, value, shape, path):
        at = self.at(where, path)
        kind = shape["type"]
        if value is None:
            if not shape.get("nullable"):
                self.fail(at, "must not be null")
            return
        if kind == "int":
            if isinstance(value, bool) or not isinstance(value, int):
                self.fail(at, "must be a whole number, not %r" % (value,))
                return
            self.bounds(at, value, shape)
        elif kind == "float":
            if isinstance(value, bool) or not isinstance(value, (int, float)) or not math.isfinite(value):
                self.fail(at, "must be a number, not %r" % (value,))
                return
            self.bounds(at, value, shape)
        elif kind == "bool":
            if not isinstance(value, bool):
                self.fail(at, "must be true or false, not %r" % (value,))
        elif kind in ("string", "name"):
            if not isinstance(value, str):
                self.fail(at, "must be a text, not %r" % (value,))
                return
            if value == "":
                if not shape.get("allowEmpty"):
                    self.fail(at, "must not be empty")
                return
            if "pattern" in shape and not re.fullmatch(shape["pattern"], value):
                self.fail(at, "%r does not match %s" % (value, shape["pattern"]))
            if kind == "name" and value not in self.names(shape["ref"]):
                self.fail(at, "%r names no %s" % (value, shape["ref"]))
        elif kind == "enum":
            members = self.all_enums.get(shape["enum"])
            if members is None:
                self.fail(at, "schema names an unknown enumeration %s" % shape["enum"])
            elif value not in members:
                self.fail(at, "%r is not a %s (one of %s)" % (value, shape["enum"], ", ".join(members)))
        elif kind == "list":
            if not isinstance(value, list):
                self.fail(at, "must be a list")
                return
            if len(value) < shape.get("minItems", 0):
                self.fail(at, "needs at least %d entries" % shape["minItems"])
            if "maxItems" in shape and len(value) > shape["maxItems"]:
                self.fail(at, "holds at most %d entries" % shape["maxItems"])
            for i, item in enumerate(value):
                self.validate(where, item, shape["items"], "%s[%d]" % (path, i))
        elif kind == "object":
            fields = shape.get("fields")
            if fields is None:
                fields = self.schemas["cards"]["definitions"][shape["ref"]]["fields"]
            self.validate_fields(where, value, fields, path)
        elif kind == "action":
            self.validate_action(where, value, path)
        else:
            self.fail(at, "schema uses an unknown type %s" % kind)

    def bounds(self, at, value, shape):
        if "min" in shape and value < shape["min"]:
            self.fail(at, "%r is below %r" % (value, shape["min"]))
        if "max" in shape and value > shape["max"]:
            self.fail(at, "%r is above %r" % (value, shape["max"]))

    def validate_fields(self, where, value, fields, path):
        if not isinstance(value, dict):
            self.fail(self.at(where, path), "must be an object")
            return
        for key, shape in fields.items():
            if key not in value:
                if not shape.get("optional"):
                    self.fail(self.at(where, path), "lacks %r" % key)
                continue
            self.validate(where, value[key], shape, (path + "." if path else "") + key)
        for key in value:
            if key not in fields:
                self.fail(self.at(where, path), "has an unknown key %r" % key)

    def validate_action(self, where, action, path):
        definitions = self.schemas["cards"]["definitions"]
        if not isinstance(action, dict) or action.get("kind") not in definitions["actionKinds"]:
            self.fail(self.at(where, path), "is not an action with a known kind")
            return
        fields = dict(definitions["actionBase"]["fields"])
        fields.update(definitions["actionKinds"][action["kind"]])
        self.validate_fields(where, action, fields, path)

    # ------------------------------------------------------ per-kind rules
    def check_chain(self, where, actions, level, context):
        """Rules every chain keeps, whoever owns it."""
        if not isinstance(actions, list):
            return
        flags = {"card": "isCardLevel", "hero": "isHeroLevel", "equipment": "isEquipmentLevel"}
        for i, a in enumerate(actions):
            if not isinstance(a, dict):
                continue
            at = "%s actions[%d]" % (where, i)
            if a.get("order") != i:
                self.fail(at, "order is %r; a chain registers its actions at 0, 1, 2 ... in list order"
                          % a.get("order"))
            for lvl, flag in flags.items():
                if a.get(flag) != (lvl == level):
                    self.fail(at, "%s must be %s in a %s chain" % (flag, str(lvl == level).lower(), context))
            kind = a.get("kind")
            if kind == "ActionDamage":
                orders = a.get("attackOrder", [])
                if a.get("useHeroAttack") and orders:
                    self.fail(at, "an attack-now action has no attack orders")
                if not a.get("useHeroAttack") and not orders:
                    self.fail(at, "needs at least one attack order")
                for j, o in enumerate(orders if isinstance(orders, list) else []):
                    if isinstance(o, dict) and o.get("type") == "HEAL" and o.get("teamType") == "ENEMY":
                        self.fail("%s attackOrder[%d]" % (at, j), "heals the enemy")
            if kind == "ActionSlot" and (a.get("type"), a.get("direction")) != ("SWAP_SINGLE", "TO_FRONT"):
                self.fail(at, "only SWAP_SINGLE with TO_FRONT moves a hero; this moves nothing")
            if kind == "ActionDeck":
                self.check_deck_action(at, a)
            if kind == "ActionRemoveCondition":
                known = {c.get("conditionTypeID") for c in self.data["conditions"].values()
                         if isinstance(c, dict)}
                for t in a.get("conditionsTypeIDs", []):
                    if t not in known:
                        self.fail(at, "removes type %r, which no condition has" % (t,))
                    if t == 2:
                        # Taking a freeze off from outside skips its own ending:
                        # the hero would stay frozen.
                        self.fail(at, "removes freezes (type 2), which leaves the hero frozen")

    def check_deck_action(self, at, a):
        t = a.get("type")
        if t == "STOP_AP":
            self.fail(at, "STOP_AP does nothing")
        card_ids = self.ids("cards", "cardID")
        if t in ("DRAW_CHOOSE",) and a.get("cardID") not in card_ids:
            self.fail(at, "DRAW_CHOOSE needs the id of an existing card, not %r" % a.get("cardID"))
        if t == "REDUCE_AP_CHOOSE" and a.get("cardID", -1) >= 0 and a.get("cardID") not in card_ids:
            self.fail(at, "REDUCE_AP_CHOOSE names card %r, which does not exist" % a.get("cardID"))
        if t == "ADD_CARD_TO_DECK":
            value = a.get("value")
            if not isinstance(value, (int, float)) or math.floor(value) not in card_ids:
                self.fail(at, "ADD_CARD_TO_DECK adds card %r, which does not exist" % (value,))
        if t == "AP_FREQUENCY" and not (isinstance(a.get("value"), (int, float)) and 0 < a["value"] <= 3):
            self.fail(at, "AP_FREQUENCY needs a regeneration factor above 0 and at most 3")

    @staticmethod
    def longest_wait(actions):
        longest = 0.0
        for a in actions if isinstance(actions, list) else []:
            if not isinstance(a, dict):
                continue
            pairs = {
                "ActionDamage": ("attackOrder", "delayBetweenAttacks"),
                "ActionCondition": ("conditions", "delayBetweenConditions"),
                "ActionRemoveCondition": ("conditionsTypeIDs", "delayBetweenConditions"),
                "ActionEquipment": ("equipment", "delayBetweenEquipments"),
            }.get(a.get("kind"))
            if pairs:
                items, delay = a.get(pairs[0]), a.get(pairs[1])
                if isinstance(items, list) and isinstance(delay, (int, float)):
                    longest = max(longest, len(items) * delay)
        return longest

    def check_cards(self):
        ids = {}
        skills = {}
        for stem, c in self.documents("cards"):
            where = "cards/%s.json" % stem
            cid = c["cardID"]
            if stem != "card_%d" % cid:
                self.fail(where, "holds card %d; the file must be card_%d.json" % (cid, cid))
            if cid in ids:
                self.fail(where, "card id %d is also used by %s" % (cid, ids[cid]))
            ids[cid] = where
            model = c["model"]
            if model.get("spriteName") != "card%d" % cid:
                self.fail(where, "spriteName must be card%d" % cid)
            actions = c.get("actions", [])
            self.check_chain(where, actions, "card", "card")
            ctype, target = model.get("cardType"), model.get("targetType")
            if ctype == "TARGETABLE" and target not in ("FRONTROW", "BACKROW", "ALL_TEAM", "ALL"):
                self.fail(where, "a targetable card selects with FRONTROW, BACKROW, ALL_TEAM or ALL, not %s"
                          % target)
            if ctype == "TARGETABLE" and model.get("teamTarget") == "NONE":
                self.fail(where, "a targetable card aims at ENEMY, ALLY or ALL")
            wait = self.longest_wait(actions)
            if wait > MAX_WAIT_WITHOUT_PERSISTENCE and not model.get("persistentEffect"):
                self.fail(where, "an action waits %.2f s; the card needs persistentEffect" % wait)
            handler = c["actionHandler"]
            for i, a in enumerate(actions):
                if a.get("kind") != "ActionDamage" or not a.get("useHeroAttack"):
                    continue
                moved_forward = handler.get("storeHeroModel") and any(
                    isinstance(p, dict) and p.get("kind") == "ActionSlot" and p.get("direction") == "TO_FRONT"
                    for p in actions[:i])
                if ctype != "TARGETABLE" or not (target == "FRONTROW" or moved_forward):
                    self.fail("%s actions[%d]" % (where, i),
                              "attack-now needs a targetable card on the front row (or a followed move "
                              "to the front first): a back-row hero that cannot attack stays stuck")
            if c.get("factionSkill") is not None:
                faction = c["factionSkill"]
                if faction == "NEUTRAL":
                    self.fail(where, "the neutral faction has no skill card")
                if faction in skills:
                    self.fail(where, "faction %s already has skill card %s" % (faction, skills[faction]))
                skills[faction] = cid
                if model.get("defaultApCost") != 0 or not model.get("isBlocked"):
                    self.fail(where, "a faction skill card costs 0 and is not collectable (isBlocked)")
            for key in ("card%d_name" % cid, "card%d_desc" % cid):
                self.need_text(where, key)
            for r in c["description"]["cardEffectDatas"]:
                if r["conditionText"]:
                    self.need_text(where, r["conditionText"])
        every = self.ids("cards", "cardID")
        expected = set(range(1, len(self.data["cards"]) + 1))
        if every != expected:
            self.fail("cards", "card ids must run from 1 to %d without gaps; missing %s, extra %s"
                      % (len(expected), sorted(expected - every), sorted(every - expected)))
        for faction in ("YELLOW", "RED", "GREEN", "PURPLE", "BLUE"):
            if faction not in skills:
                self.fail("cards", "no faction skill card for %s" % faction)
        for cid, rarity in FIXED_CARDS.items():
            c = self.data["cards"].get("card_%d" % cid)
            if c is None:
                self.fail("cards", "card %d is required" % cid)
            elif "card_%d" % cid not in self.valid["cards"]:
                pass  # its schema problems are reported already
            elif c["model"]["rarity"] != rarity:
                self.fail("cards/card_%d.json" % cid, "must be %s" % rarity)
            elif c["model"]["isBlocked"]:
                self.fail("cards/card_%d.json" % cid, "must be collectable")
        return every

    def check_heroes(self):
        schema = self.schemas["heroes"]
        prices = schema["pricesByRarity"]["values"]
        rarities = schema["enums"]["Rarity"]
        ids = {}
        for stem, h in self.documents("heroes"):
            where = "heroes/%s.json" % stem
            hid = h["heroID"]
            if stem != "hero_%d" % hid:
                self.fail(where, "holds hero %d; the file must be hero_%d.json" % (hid, hid))
            if hid in ids:
                self.fail(where, "hero id %d is also used by %s" % (hid, ids[hid]))
            ids[hid] = where
            stats, attack = h["stats"], h["attack"]
            delay, orders = stats["attackDelay"], attack["attackOrder"]
            if 0 < delay < 0.1:
                self.fail(where, "attackDelay is raised to 0.1 in battle; write at least 0.1 or 0")
            if delay > 0 and not orders:
                self.fail(where, "attacks but has no attack step")
            if delay == 0 and orders:
                self.fail(where, "never attacks (attackDelay 0) but has attack steps")
            if stats["armor"] > stats["maxArmor"]:
                self.fail(where, "armor is above maxArmor")
            seen = set()
            for r in stats["resistences"]:
                if r.get("attackModifier") in seen:
                    self.fail(where, "two resistances for %s; only the first counts" % r.get("attackModifier"))
                seen.add(r.get("attackModifier"))
                self.check_dyadic(where, r.get("reduction"))
            if hid != CHEST_ID and stats.get("rarity") in rarities:
                want = prices[rarities.index(stats["rarity"])]
                if stats.get("price") != want:
                    self.fail(where, "price %r; a %s hero costs %d" % (stats.get("price"), stats["rarity"], want))
            for o in orders:
                if o.get("type") == "HEAL" and o.get("teamType") != "ALLY":
                    self.fail(where, "a healing step must aim at ALLY")
            actions = attack.get("actions") or []
            if bool(attack.get("hasAction")) != bool(actions):
                self.fail(where, "hasAction must be set exactly when the skill chain holds actions")
            if bool(attack.get("actionHandler")) != bool(actions):
                self.fail(where, "actionHandler is given exactly when the skill chain holds actions")
            if attack.get("actionBeforeAttack"):
                self.fail(where, "a skill before the attack runs on every device; use an after-hit skill")
            self.check_chain(where, actions, "hero", "hero skill")
            for i, a in enumerate(actions):
                if a.get("kind") == "ActionDeck":
                    self.fail("%s actions[%d]" % (where, i), "a hero skill must not touch the local player's deck")
                if a.get("kind") in ("ActionDamage", "ActionEquipment") and a.get("destroyWhenDone"):
                    self.fail("%s actions[%d]" % (where, i), "would destroy the hero's own appearance")
                if a.get("kind") == "ActionDamage" and a.get("useHeroAttack"):
                    self.fail("%s actions[%d]" % (where, i), "a skill that orders an attack repeats forever")
            appearance = h["appearance"]
            if appearance.get("animator") != "hero%d" % hid:
                self.fail(where, "animator must be hero%d" % hid)
            skeletons = appearance.get("sideSkeletons") or []
            if skeletons and skeletons != ["hero%d_side_opponent" % hid, "hero%d_side_own" % hid]:
                self.fail(where, "sideSkeletons are hero%d_side_opponent then hero%d_side_own" % (hid, hid))
            for suffix in ("_name", "_desc", "_desc2"):
                self.need_text(where, "char%d%s" % (hid, suffix))
        for hid, rarity in FIXED_HEROES.items():
            stem = "hero_%d" % hid
            if stem not in self.data["heroes"]:
                self.fail("heroes", "hero %d is required" % hid)
            elif stem in self.valid["heroes"] and rarity and self.data["heroes"][stem]["stats"]["rarity"] != rarity:
                self.fail("heroes/%s.json" % stem, "must be %s" % rarity)
        stem = "hero_%d" % CHEST_ID
        if stem in self.valid["heroes"]:
            stats = self.data["heroes"][stem]["stats"]
            if not (stats["isBlocked"] and stats["attackDelay"] == 0):
                self.fail("heroes/%s.json" % stem, "the chest is blocked and never attacks")
        return self.ids("heroes", "heroID")

    def check_conditions(self):
        kinds = self.schemas["conditions"]["kindTypeIDs"]
        for stem, c in self.documents("conditions"):
            where = "conditions/%s.json" % stem
            if c.get("name") != stem:
                self.fail(where, "name %r must equal the file name %r" % (c.get("name"), stem))
            kind = c.get("kind")
            if kind in kinds and c.get("conditionTypeID") != kinds[kind]:
                self.fail(where, "a %s has conditionTypeID %d" % (kind, kinds[kind]))
            if kind in ("Burn", "Poison") and "damage" not in c:
                self.fail(where, "a %s needs damage" % kind)
            if kind in ("Stun", "Freeze") and "damage" in c:
                self.fail(where, "a %s deals no damage" % kind)

    def check_equipment(self):
        ids = {}
        for stem, e in self.documents("equipment"):
            where = "equipment/%s.json" % stem
            if e.get("name") != stem:
                self.fail(where, "name %r must equal the file name %r" % (e.get("name"), stem))
            eid = e.get("equipmentID")
            if eid in ids:
                self.fail(where, "equipmentID %r is also used by %s; removal would take both" % (eid, ids[eid]))
            ids[eid] = where
            effect = e.get("equipmentEffect")
            conditions = e.get("condition") or []
            if effect in ("APPLY_CONDITION_TARGET", "APPLY_CONDITION_SELF") and not conditions:
                self.fail(where, "%s needs at least one condition" % effect)
            if effect not in ("APPLY_CONDITION_TARGET", "APPLY_CONDITION_SELF") and conditions:
                self.fail(where, "conditions are applied only by APPLY_CONDITION_TARGET or _SELF")
            actions = e.get("actions") or []
            if (effect == "DO_ACTION") != bool(actions) or (effect == "DO_ACTION") != bool(e.get("actionHandler")):
                self.fail(where, "DO_ACTION needs an actionHandler and actions; other effects have neither")
            self.check_chain(where, actions, "equipment", "equipment")
            for i, a in enumerate(actions):
                if isinstance(a, dict) and a.get("destroyWhenDone"):
                    self.fail("%s actions[%d]" % (where, i), "would destroy the item itself")
            if e.get("stack", 1) > e.get("maxStack", 1):
                self.fail(where, "stack is above maxStack")
            if e.get("isBroken"):
                self.fail(where, "a broken template never runs its effect")
            if e.get("keepEquippedItens") and e.get("sprite"):
                self.fail(where, "an item kept beside others never shows its sprite; leave it empty")
            for j, s in enumerate(e["statsChanges"]):
                if s["stat"] != "RESISTENCE":
                    continue
                at = "%s statsChanges[%d]" % (where, j)
                if not (isinstance(s.get("valueModifier"), int) and 0 <= s["valueModifier"] <= 6):
                    self.fail(at, "a resistance row names a Modifier number from 0 to 6")
                if s.get("multiplierPerLevel") != 0:
                    self.fail(at, "a resistance row keeps multiplierPerLevel 0 so every refresh gives the same reduction")
                self.check_dyadic(at, s.get("valueMultiplier"))

    def check_dyadic(self, where, value):
        if isinstance(value, (int, float)) and (value * 64) != int(value * 64):
            self.fail(where, "reduction %r is not a multiple of 1/64; its percentage would show rounded down" % value)

    def need_text(self, where, key):
        if key not in self.texts:
            self.fail(where, "text key %r is missing from localization/texts.csv" % key)

    def check_documents(self, hero_ids, card_ids):
        """The player's first document points at heroes and cards by id."""
        path = os.path.join(self.root, "new_player.json")
        if not os.path.isfile(path):
            return
        try:
            with open(path, encoding="utf-8") as f:
                doc = json.load(f)
        except (OSError, ValueError) as e:
            self.fail("new_player.json", "not valid JSON: %s" % e)
            return
        heroes = doc.get("heroes", {})
        for h in heroes.get("allHeroes", []) + heroes.get("levels", []):
            if h.get("heroID") not in hero_ids:
                self.fail("new_player.json", "owns hero %r, which has no definition" % h.get("heroID"))
        for s in doc.get("caravan", {}).get("slots", []):
            if s.get("heroID") not in hero_ids:
                self.fail("new_player.json", "caravan offers hero %r, which has no definition" % s.get("heroID"))
        deck = doc.get("deck", {})
        for c in deck.get("allCards", []) + deck.get("levels", []):
            if c.get("cardID") not in card_ids:
                self.fail("new_player.json", "owns card %r, which has no definition" % c.get("cardID"))
        for d in deck.get("decks", []):
            for cid in d.get("cardData", []):
                if cid != -1 and cid not in card_ids:
                    self.fail("new_player.json", "deck %r holds card %r, which has no definition" % (d.get("name"), cid))
                elif cid != -1 and "card_%d" % cid in self.valid["cards"] \
                        and self.data["cards"]["card_%d" % cid]["model"]["isBlocked"]:
                    self.fail("new_player.json", "deck %r holds the uncollectable card %d" % (d.get("name"), cid))
        for s in doc.get("store", {}).get("slots", []):
            if s.get("cardID") not in card_ids:
                self.fail("new_player.json", "store offers card %r, which has no definition" % s.get("cardID"))
        self.check_new_decks(deck)
        self.check_new_team(heroes)

    def deck_problem(self, all_cards, positions, complete):
        """Why the positions are no deck of the player's cards (the service's own rule), or None."""
        if not isinstance(positions, list) or len(positions) != DECK_POSITIONS:
            return "a deck holds %d positions" % DECK_POSITIONS
        owned = {}
        for c in all_cards:
            owned[c.get("cardID")] = owned.get(c.get("cardID"), 0) + c.get("amount", 0)
        used = {}
        for i, cid in enumerate(positions):
            if cid == -1:
                if complete:
                    return "position %d is empty" % i
                continue
            used[cid] = used.get(cid, 0) + 1
            if owned.get(cid, 0) <= 0:
                return "card %r is not one of the player's cards" % cid
            if used[cid] > owned[cid] or used[cid] > MOST_COPIES_IN_A_DECK:
                return "card %r stands more often than its copies or more than %d times" % (cid, MOST_COPIES_IN_A_DECK)
        return None

    def check_new_decks(self, deck):
        decks = deck.get("decks", [])
        if len(decks) != DECK_COUNT:
            self.fail("new_player.json", "needs %d decks, not %d" % (DECK_COUNT, len(decks)))
            return
        selected = deck.get("selectedDeck")
        if selected not in range(DECK_COUNT):
            self.fail("new_player.json", "\"selectedDeck\" names no deck")
        for i, d in enumerate(decks):
            why = self.deck_problem(deck.get("allCards", []), d.get("cardData"), i == selected)
            if why:
                self.fail("new_player.json", "deck %d: %s" % (i, why))

    def check_new_team(self, heroes):
        """The team names owned heroes once each, and a full team fights for a faction its plates offer."""
        team, owned = heroes.get("selectedIndexes", []), heroes.get("allHeroes", [])
        if len(team) != TEAM_SIZE or any(i != -1 and i not in range(len(owned)) for i in team) \
                or len([i for i in team if i != -1]) != len({i for i in team if i != -1}):
            self.fail("new_player.json", "the team must be %d places of -1 or owned hero indexes, none twice" % TEAM_SIZE)
            return
        if heroes.get("chosenFaction") not in FACTIONS:
            self.fail("new_player.json", "\"chosenFaction\" %r is not a faction" % heroes.get("chosenFaction"))
            return
        factions = []
        for i in team:
            stem = "hero_%s" % owned[i].get("heroID") if i != -1 else None
            if stem not in self.valid["heroes"]:
                return  # an empty place shows no plates; a broken hero is reported with the heroes
            factions.append(self.data["heroes"][stem]["stats"]["faction"])
        groups = {}
        for f in factions:
            groups[f] = groups.get(f, 0) + 1
        largest = max(groups.values())
        offered = ["NEUTRAL"] if len(groups) == TEAM_SIZE else [f for f in groups if groups[f] == largest]
        if heroes["chosenFaction"] not in offered:
            self.fail("new_player.json", "the team fights for %s, not %s" % (" or ".join(offered), heroes["chosenFaction"]))

    def check_prices(self):
        """Every hero for sale has a diamond price, and the diamond steps of both level tables cost something."""
        def read(name):
            try:
                with open(os.path.join(self.root, "balance", name), encoding="utf-8") as f:
                    return json.load(f)
            except (OSError, ValueError) as e:
                self.fail("balance/" + name, "not readable JSON: %s" % e)
                return None
        prices = read("hero_prices.json")
        if prices is not None:
            by_rarity = prices.get("diamondPricesByRarity", {}) if isinstance(prices, dict) else {}
            for rarity in RARITIES:
                price = by_rarity.get(rarity)
                if not isinstance(price, int) or isinstance(price, bool) or price <= 0:
                    self.fail("balance/hero_prices.json", "%s needs a whole diamond price above 0" % rarity)
        for name in ("hero_levels.json", "card_levels.json"):
            table = read(name)
            if table is None:
                continue
            if not isinstance(table, list) or len(table) != LEVELS:
                self.fail("balance/" + name, "needs one row per stored level, %d" % LEVELS)
                continue
            for level in DIAMOND_STEPS:
                if not isinstance(table[level].get("diamond"), int) or table[level]["diamond"] <= 0:
                    self.fail("balance/" + name, "row %d is paid in diamonds and needs a price above 0" % level)

    def check_store(self, hero_ids, card_ids):
        """The store's goods, its catalogue of products and the gold packs the store and the service share."""
        goods = self.read_json("virtual_goods.json")
        if not isinstance(goods, list):
            if goods is not None:
                self.fail("virtual_goods.json", "must hold a list")
            goods = []
        products = set()
        for tag, count in STORE_PACKS.items():
            tagged = [g for g in goods if isinstance(g, dict) and g.get("tags") == tag]
            if len(tagged) != count:
                self.fail("virtual_goods.json", "the store shows %d of %r; the list has %d" % (count, tag, len(tagged)))
        for i, g in enumerate(goods):
            where = "virtual_goods.json [%d]" % i
            product = g.get("googlePlayProductId") if isinstance(g, dict) else None
            if not isinstance(product, str) or not product:
                self.fail(where, "needs a product id")
                continue
            if product in products:
                self.fail(where, "sells %r a second time" % product)
            products.add(product)
            costs = g.get("currencyCosts", {})
            for k in ("gold", "diamond", "heroExp"):
                if not (self.whole(costs.get(k, 0)) and costs.get(k, 0) >= 0):
                    self.fail(where, "%r must be a whole number of 0 or more" % k)
            if g.get("tags") == "starterpacks":
                pack = g.get("starterPack", {})
                if product != STARTER_PACK["productId"] or pack.get("heroID") != STARTER_PACK["heroID"] \
                        or pack.get("cardID") != STARTER_PACK["cardID"]:
                    self.fail(where, "the starter pack is %r with hero %d and card %d" % (
                        STARTER_PACK["productId"], STARTER_PACK["heroID"], STARTER_PACK["cardID"]))
                if pack.get("heroID") not in hero_ids or pack.get("cardID") not in card_ids:
                    self.fail(where, "the starter pack's hero and card need definitions")
        catalogue = self.read_json("store/catalogue.json")
        listed = set()
        for i, p in enumerate(catalogue.get("products", []) if isinstance(catalogue, dict) else []):
            where = "store/catalogue.json products[%d]" % i
            if not isinstance(p.get("productId"), str) or p.get("type") not in ("Consumable", "NonConsumable", "Subscription"):
                self.fail(where, "needs a product id and a type")
                continue
            if not isinstance(p.get("localizedPrice"), str) or not p["localizedPrice"] \
                    or not isinstance(p.get("price"), (int, float)) or p["price"] <= 0:
                self.fail(where, "needs a price above 0 and its localised text")
            listed.add(p["productId"])
        for product in sorted(products - listed):
            self.fail("store/catalogue.json", "lacks %r, which the virtual goods sell" % product)
        for product in sorted(listed - products):
            self.fail("store/catalogue.json", "lists %r, which no virtual good sells" % product)
        packs = self.read_json("balance/gold_packs.json")
        bases = [("the daily gold", DAILY_GOLD), ("the video gold", VIDEO_GOLD)]
        if not isinstance(packs, list) or len(packs) != GOLD_PACKS:
            self.fail("balance/gold_packs.json", "the store shows %d gold packs" % GOLD_PACKS)
            packs = packs if isinstance(packs, list) else []
        for i, p in enumerate(packs):
            if not (isinstance(p, dict) and self.whole(p.get("diamond")) and p["diamond"] > 0
                    and self.whole(p.get("gold")) and 0 < p["gold"] <= 100000):
                self.fail("balance/gold_packs.json [%d]" % i, "needs a whole diamond price above 0 and gold from 1 to 100000")
                continue
            bases.append(("gold pack %d" % i, p["gold"]))
        store_count = len(bases)
        battle = self.read_json("balance/battle.json")
        credits = battle.get("credits", {}) if isinstance(battle, dict) else {}
        bases += [("the battle credit %r" % k, v) for k, v in credits.items() if self.whole(v)]
        for bonus in range(MAX_BONUS + 1):
            paid = [(name, base + base * bonus // 100) for name, base in bases]
            for a in range(store_count):
                for b in range(a + 1, len(paid)):
                    if paid[a][1] == paid[b][1]:
                        self.fail("balance/gold_packs.json", "%s and %s both pay %d gold at a bonus of %d%%" % (
                            paid[a][0], paid[b][0], paid[a][1], bonus))

    def read_json(self, name):
        path = os.path.join(self.root, name)
        try:
            with open(path, encoding="utf-8") as f:
                return json.load(f)
        except OSError:
            self.fail(name, "missing")
        except ValueError as e:
            self.fail(name, "not valid JSON: %s" % e)
        return None

    @staticmethod
    def whole(value):
        return isinstance(value, int) and not isinstance(value, bool)

    def check_quests(self, hero_ids):
        """What the service counts for the quests and the texts the quests popup shows for them."""
        for key in QUEST_TEXTS:
            self.need_text("quests", key)
        pool = self.read_json("daily_missions.json")
        if isinstance(pool, dict):
            types = set()
            missions = pool.get("missions")
            if not isinstance(missions, list) or not missions:
                self.fail("daily_missions.json", "\"missions\" holds no mission")
                missions = []
            for i, m in enumerate(missions):
                where = "daily_missions.json missions[%d]" % i
                kind = m.get("type") if isinstance(m, dict) else None
                if kind not in MISSION_TYPES:
                    self.fail(where, "type %r is none the service counts" % (kind,))
                    continue
                types.add(kind)
                self.need_text(where, kind)
                for k in ("gold", "diamond", "heroExp"):
                    if not (self.whole(m.get(k)) and 0 <= m[k] <= 100000):
                        self.fail(where, "needs a whole %r from 0 to 100000" % k)
                parameter = m.get("parameter", 0)
                if MISSION_TYPES[kind] == "faction" and not (self.whole(parameter) and 0 <= parameter <= 5):
                    self.fail(where, "names faction %r; factions are 0 to 5" % (parameter,))
                elif MISSION_TYPES[kind] == "hero" and (parameter not in hero_ids or parameter == CHEST_ID):
                    self.fail(where, "names hero %r, which has no definition" % (parameter,))
                elif MISSION_TYPES[kind] is None and parameter != 0:
                    self.fail(where, "takes no parameter")
            per_day = pool.get("missionsPerDay")
            if not (self.whole(per_day) and 1 <= per_day <= len(types)):
                self.fail("daily_missions.json", "missionsPerDay %r must be 1 to the %d types in the pool (one mission "
                          "of a type a day)" % (per_day, len(types)))
        elif pool is not None:
            self.fail("daily_missions.json", "must hold a record")
        achievements = self.read_json("achievements.json")
        series = {}
        for i, a in enumerate(achievements if isinstance(achievements, list) else []):
            where = "achievements.json [%d]" % i
            code, name, description = a.get("shortCode", ""), a.get("name", ""), a.get("description", "")
            kind = code.split("_")[0]
            if kind not in ACHIEVEMENT_SERIES:
                self.fail(where, "short code %r belongs to no series the service counts" % code)
            self.need_text(where, name)
            if not (isinstance(description, str) and description.isdigit() and 1 <= int(description) <= 1000000):
                self.fail(where, "the description %r must be the target, a whole number from 1 to 1000000" % description)
                continue
            series.setdefault(kind, []).append((name, int(description)))
        for kind, members in series.items():
            members.sort()
            for (before, low), (after, high) in zip(members, members[1:]):
                if high <= low:
                    self.fail("achievements.json", "series %r shows %r after %r (the list is ordered by name), "
                              "so its targets must rise with the names" % (kind, after, before))
        doc = self.read_json("new_player.json") or {}
        general = doc.get("general", {}) if isinstance(doc, dict) else {}
        track = general.get("rewards", [])
        if len(track) != 8:
            self.fail("new_player.json", "the win-reward track has %d entries; it has eight slots" % len(track))
        for i, r in enumerate(track):
            paid, unpaid = ("diamond", "gold") if i in DIAMOND_SLOTS else ("gold", "diamond")
            if not (self.whole(r.get(paid)) and r[paid] > 0 and r.get(unpaid) == 0):
                self.fail("new_player.json", "win reward %d must pay %s only, as its slot shows" % (i, paid))
        for i, m in enumerate(general.get("missions", [])):
            if m.get("type") not in MISSION_TYPES:
                self.fail("new_player.json", "mission %d has the type %r, which the service does not count"
                          % (i, m.get("type")))

    def run(self):
        if not self.load():
            return 2
        self.all_enums = self.enums()
        for folder in FOLDERS:
            fields = self.schemas[folder]["fields"]
            for stem, doc in self.data[folder].items():
                before = len(self.problems)
                self.validate("%s/%s.json" % (folder, stem), doc, {"type": "object", "fields": fields}, "")
                if len(self.problems) == before:
                    self.valid[folder].add(stem)
        self.check_conditions()
        self.check_equipment()
        card_ids = self.check_cards()
        hero_ids = self.check_heroes()
        self.check_documents(set(hero_ids), set(card_ids))
        self.check_prices()
        self.check_quests(set(hero_ids))
        self.check_store(set(hero_ids), set(card_ids))
        for p in self.problems:
            print(p)
        if self.problems:
            print("FAILED: %d problem(s)" % len(self.problems))
            return 1
        print("OK: %d heroes, %d cards, %d conditions, %d equipment items"
              % tuple(len(self.data[f]) for f in FOLDERS))
        return 0


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for folder in FOLDERS:
        if not os.path.isdir(os.path.join(root, folder)):
            print("missing folder: " + os.path.join(root, folder))
            return 2
    return Checker(root).run()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
