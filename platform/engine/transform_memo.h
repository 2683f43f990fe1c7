#pragma once
// World positions and scales kept for a stretch of code that moves nothing. Objects of one
// interface share most of their chain of parents, and asking each for its world values walks
// that chain again and again; a memo works out every object of the chain once. The values are
// the ones Transform::GetPositionAndScale gives, to the bit: the same sums and products in the
// same order. The memo cannot tell when a transform is written: whoever holds one clears it
// before anything may have moved since it was filled.

#include <cstdint>
#include <vector>

#include "platform/engine/math.h"

namespace engine {

class GameObject;

class TransformMemo {
 public:
  void GetPositionAndScale(const GameObject& object, Vector3& position, Vector3& scale);
  // Forgets every object, at no cost for the number kept.
  void Clear();

 private:
  struct Entry {
    const GameObject* object = nullptr;
    std::uint32_t epoch = 0;  // the entry holds a value only while it is the memo's epoch
    Vector3 position, scale;
  };
  Entry* Slot(const GameObject* object);
  void Grow();

  std::vector<Entry> m_entries;  // open addressing, a power of two long
  std::uint32_t m_epoch = 1;
  std::size_t m_count = 0;
};

}  // namespace engine
