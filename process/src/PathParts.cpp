#include <algorithm>

#include "process/ModulePath.h"

std::size_t DirectoryPartLength(OleStringView path) noexcept {
  const auto lastDelimiter = std::find_if(path.rbegin(), path.rend(), IsPathDelimiter);
  return static_cast<std::size_t>(lastDelimiter.base() - path.begin());
}
