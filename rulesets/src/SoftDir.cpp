#include "rulesets/VelmoraRules.h"

#include "process/ModulePath.h"

OleString SoftDir() {
  OleString path = ModuleFileName();
  std::size_t end = path.size();
  while (end > 0 && !IsPathDelimiter(path[end - 1])) --end;
  path.resize(end);
  return path;
}
