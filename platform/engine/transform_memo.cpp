#include "platform/engine/transform_memo.h"

#include "platform/engine/object.h"

namespace engine {

namespace {
constexpr std::size_t kFirstSize = 64;

std::size_t HashOf(const GameObject* object, std::size_t mask) {
  // Objects are heap blocks: the low bits say little, a multiplication spreads the rest.
  const auto bits = reinterpret_cast<std::uintptr_t>(object) >> 4;
  return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 20) & mask;
}
}  // namespace

TransformMemo::Entry* TransformMemo::Slot(const GameObject* object) {
  const std::size_t mask = m_entries.size() - 1;
  for (std::size_t i = HashOf(object, mask);; i = (i + 1) & mask) {
    Entry& e = m_entries[i];
    if (e.epoch != m_epoch || e.object == object) return &e;
  }
}

void TransformMemo::Grow() {
  std::vector<Entry> old = std::move(m_entries);
  m_entries.assign(old.empty() ? kFirstSize : old.size() * 2, Entry{});
  const std::uint32_t epoch = m_epoch;
  m_epoch = 1;
  for (const Entry& e : old)
    if (e.epoch == epoch) {
      Entry* slot = Slot(e.object);
      *slot = e;
      slot->epoch = m_epoch;
    }
}

void TransformMemo::Clear() {
  m_count = 0;
  if (++m_epoch == 0) {
    // After four billion clears the old epochs come round again: start the entries afresh.
    for (Entry& e : m_entries) e.epoch = 0;
    m_epoch = 1;
  }
}

void TransformMemo::GetPositionAndScale(const GameObject& object, Vector3& position, Vector3& scale) {
  if (m_entries.empty()) Grow();
  if (Entry* e = Slot(&object); e->epoch == m_epoch) {
    position = e->position;
    scale = e->scale;
    return;
  }
  const Transform& t = object.transform();
  if (const GameObject* parent = object.parent()) {
    GetPositionAndScale(*parent, position, scale);
    position = position + Scale(scale, t.localPosition);
    scale = Scale(scale, t.localScale);
  } else {
    position = t.localPosition;
    scale = t.localScale;
  }
  // Half full at most, so that every probe ends soon at a free entry.
  if (2 * (m_count + 1) > m_entries.size()) Grow();
  Entry* e = Slot(&object);
  *e = Entry{&object, m_epoch, position, scale};
  ++m_count;
}

}  // namespace engine
