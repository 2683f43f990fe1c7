#include "platform/engine/type_info.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>

namespace engine {

std::string FullTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      out.push_back('.');
      ++i;
    } else {
      out.push_back(name[i]);
    }
  }
  return out;
}

namespace detail {
namespace {
std::atomic<std::uint32_t> g_nextTypeIndex{1};
std::atomic<std::uint32_t> g_nextCastTarget{0};
// Owns this thread's memo; the fast path reads the plain pointer, which needs no guard. A cast
// made while the thread's storage is torn down is answered without the memo.
struct MemoOwner {
  std::unique_ptr<CastMemo> memo;
  ~MemoOwner();
};
thread_local MemoOwner t_castMemoOwner;
thread_local constinit bool t_castMemoGone = false;
}  // namespace

thread_local constinit CastMemo* t_castMemo = nullptr;

MemoOwner::~MemoOwner() {
  t_castMemo = nullptr;
  t_castMemoGone = true;
}

std::uint32_t NextTypeIndex() { return g_nextTypeIndex++; }
std::uint32_t NextCastTarget() { return g_nextCastTarget++; }

void RememberCast(std::uint32_t target, std::uint32_t type, bool isA) {
  if (!t_castMemo) {
    if (t_castMemoGone) return;
    t_castMemoOwner.memo = std::make_unique<CastMemo>();
    t_castMemo = t_castMemoOwner.memo.get();
  }
  auto& rows = t_castMemo->rows;
  if (target >= rows.size()) rows.resize(target + 1);
  auto& row = rows[target];
  if (type >= row.size()) row.resize(std::max<std::size_t>(type + 1, g_nextTypeIndex.load()), 0);
  row[type] = isA ? 1 : 2;
}
}  // namespace detail

std::string ShortTypeName(std::string_view fullName) {
  // Template arguments may hold dots of their own; the short name is taken before them.
  const auto angle = fullName.find('<');
  const std::string_view head = fullName.substr(0, angle);
  const auto dot = head.rfind('.');
  return std::string(dot == std::string_view::npos ? fullName : fullName.substr(dot + 1));
}

}  // namespace engine
