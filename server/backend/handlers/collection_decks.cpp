// "UPDATE_DECK_INDEXES", "UPDATE_SELECTED_DECK" and "SET_DECK_NAME": the deck editor's changes.
// The service keeps to its own record of the player's cards: a deck may hold only cards the
// player owns, each no more often than its copies and never more than four times, and only a
// complete deck may be the one the battles draw from. Each answers the whole deck section.

#include <string>

#include "platform/backend/event_keys.h"
#include "server/backend/collection_rules.h"
#include "server/backend/handlers.h"

namespace server {

namespace {

using backend::Json;
namespace events = backend::events;
namespace attribute = backend::events::attribute;
namespace section = backend::events::section;

// Longer names would not fit the editor's name field.
constexpr std::size_t kMaxDeckNameLength = 20;

// The stored positions of a deck, nothing when they are not a list of whole numbers.
std::optional<std::vector<std::int64_t>> Positions(const Json& deck) {
  const Json& ids = deck.is_object() ? deck.value("cardData", Json()) : Json();
  if (!ids.is_array()) return std::nullopt;
  std::vector<std::int64_t> out;
  for (const Json& id : ids) {
    if (!id.is_number_integer()) return std::nullopt;
    out.push_back(id.get<std::int64_t>());
  }
  return out;
}

// The player's deck section, refused when it is not one the handlers can change.
std::optional<Json> ReadDeck(EventContext& ctx, std::string* why) {
  auto deck = ctx.player.Section(section::kDeck);
  if (!deck || !deck->is_object()) {
    *why = "the player has no deck section yet";
    return std::nullopt;
  }
  const Json& decks = deck->value("decks", Json());
  if (!decks.is_array() || decks.size() < static_cast<std::size_t>(collection::kDeckCount) ||
      !deck->value("allCards", Json()).is_array()) {
    *why = "the player's deck section lacks its decks or its cards";
    return std::nullopt;
  }
  for (std::size_t i = 0; i < static_cast<std::size_t>(collection::kDeckCount); ++i)
    if (!Positions(decks[i])) {
      *why = "the player's deck " + std::to_string(i) + " holds no list of card ids";
      return std::nullopt;
    }
  return deck;
}

// The deck "deckIndex" names, 0 to 5.
std::optional<std::size_t> DeckIndex(const backend::Document& attributes, std::string* why) {
  const auto index = attributes.IsInteger(attribute::kDeckIndex) ? attributes.GetInt(attribute::kDeckIndex)
                                                                 : std::nullopt;
  if (!index || *index < 0 || *index >= collection::kDeckCount) {
    *why = "\"deckIndex\" must be a whole number from 0 to " + std::to_string(collection::kDeckCount - 1);
    return std::nullopt;
  }
  return static_cast<std::size_t>(*index);
}

EventResult Keep(EventContext& ctx, Json deck) {
  ctx.player.SetSection(section::kDeck, deck);
  ctx.scriptData[section::kDeck] = std::move(deck);
  return Accept();
}

EventResult UpdateDeckIndexes(EventContext& ctx) {
  if (auto why = UnexpectedAttribute(ctx.attributes, {attribute::kDeckIndex, attribute::kNewCards})) return Refuse(*why);
  std::string why;
  const auto index = DeckIndex(ctx.attributes, &why);
  if (!index) return Refuse(why);
  const auto cards = ctx.attributes.GetIntList(attribute::kNewCards);
  if (!cards) return Refuse("\"newCards\" must be a list of card ids");
  auto deck = ReadDeck(ctx, &why);
  if (!deck) return Refuse(why);
  if (auto problem = collection::DeckProblem((*deck)["allCards"], *cards, false))
    return Refuse("\"newCards\" is not a deck of the player's cards: " + *problem);
  (*deck)["decks"][*index]["cardData"] = *cards;
  return Keep(ctx, std::move(*deck));
}

EventResult UpdateSelectedDeck(EventContext& ctx) {
  if (auto why = UnexpectedAttribute(ctx.attributes, {attribute::kDeckIndex})) return Refuse(*why);
  std::string why;
  const auto index = DeckIndex(ctx.attributes, &why);
  if (!index) return Refuse(why);
  auto deck = ReadDeck(ctx, &why);
  if (!deck) return Refuse(why);
  const auto positions = Positions((*deck)["decks"][*index]);
  // The battles draw from the selected deck: it must be ten cards the player owns.
  if (auto problem = collection::DeckProblem((*deck)["allCards"], *positions, true))
    return Refuse("deck " + std::to_string(*index) + " cannot be selected: " + *problem);
  (*deck)["selectedDeck"] = static_cast<std::int64_t>(*index);
  return Keep(ctx, std::move(*deck));
}

// Why the name cannot be a deck's; nothing when it can. It must be UTF-8 text of 1 to 20
// characters, not all spaces, with no control character (a line break or an escape would break
// the one-line label the name is shown in).
std::optional<std::string> NameProblem(std::string_view name) {
  std::size_t characters = 0;
  bool blank = true;
  for (std::size_t i = 0; i < name.size();) {
    const auto lead = static_cast<unsigned char>(name[i]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > name.size()) return "the name is not UTF-8 text";
    std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(name[i + k]);
      if ((next & 0xC0) != 0x80) return "the name is not UTF-8 text";
      code = (code << 6) | (next & 0x3F);
    }
    const std::uint32_t shortest = length == 1 ? 0 : length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < shortest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return "the name is not UTF-8 text";
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return "the name holds a control character";
    blank = blank && code == ' ';
    ++characters;
    i += length;
  }
  if (characters == 0 || blank) return "the name is empty";
  if (characters > kMaxDeckNameLength)
    return "the name has " + std::to_string(characters) + " characters; at most " +
           std::to_string(kMaxDeckNameLength) + " are kept";
  return std::nullopt;
}

EventResult SetDeckName(EventContext& ctx) {
  if (auto why = UnexpectedAttribute(ctx.attributes, {attribute::kDeckIndex, attribute::kName})) return Refuse(*why);
  std::string why;
  const auto index = DeckIndex(ctx.attributes, &why);
  if (!index) return Refuse(why);
  if (!ctx.attributes.IsText(attribute::kName)) return Refuse("\"name\" must be a text");
  const std::string name = *ctx.attributes.GetText(attribute::kName);
  if (auto problem = NameProblem(name)) return Refuse(*problem);
  auto deck = ReadDeck(ctx, &why);
  if (!deck) return Refuse(why);
  (*deck)["decks"][*index]["name"] = name;
  return Keep(ctx, std::move(*deck));
}

}  // namespace

void RegisterDeckHandlers(HandlerRegistry& registry) {
  registry.Register(events::kUpdateDeckIndexes, UpdateDeckIndexes);
  registry.Register(events::kUpdateSelectedDeck, UpdateSelectedDeck);
  registry.Register(events::kSetDeckName, SetDeckName);
}

}  // namespace server
