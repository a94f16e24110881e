// BSTRs laid out as Windows lays them out: a 32-bit byte count just before
// the first character, the characters, then one NUL that the count leaves out.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "comdiagnostics.h"
#include "oleplatform.h"

namespace {

using LengthPrefix = std::uint32_t;

// constinit: static initialisers of other libraries may allocate strings.
constinit std::atomic<long> liveBstrs{0};

// The byte count and the terminator must fit the 32-bit prefix arithmetic.
constexpr UINT MaxChars =
    static_cast<UINT>((std::numeric_limits<LengthPrefix>::max() - sizeof(LengthPrefix) - sizeof(OLECHAR)) /
                      sizeof(OLECHAR));

LengthPrefix* PrefixOf(BSTR text) noexcept { return reinterpret_cast<LengthPrefix*>(text) - 1; }

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
  if (ui > MaxChars) return nullptr;
  const std::size_t bytes = static_cast<std::size_t>(ui) * sizeof(OLECHAR);
  void* block = std::malloc(sizeof(LengthPrefix) + bytes + sizeof(OLECHAR));
  if (!block) return nullptr;
  auto* prefix = static_cast<LengthPrefix*>(block);
  *prefix = static_cast<LengthPrefix>(bytes);
  BSTR text = reinterpret_cast<BSTR>(prefix + 1);
  // Without a source Windows leaves the characters undefined; zeros are one such value.
  if (strIn)
    std::memcpy(text, strIn, bytes);
  else
    std::memset(text, 0, bytes);
  text[ui] = u'\0';
  liveBstrs.fetch_add(1, std::memory_order_relaxed);
  return text;
}

void SysFreeString(BSTR bstrString) {
  if (!bstrString) return;
  std::free(PrefixOf(bstrString));
  liveBstrs.fetch_sub(1, std::memory_order_relaxed);
}

UINT SysStringLen(BSTR pbstr) { return pbstr ? *PrefixOf(pbstr) / sizeof(OLECHAR) : 0; }

long LiveBstrCount() noexcept { return liveBstrs.load(std::memory_order_relaxed); }
