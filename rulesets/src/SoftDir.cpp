/*
 * Derives the directory from the running executable's path by cutting off the file name.
 */
#include "rulesets/VelmoraRules.h"

#include "process/ModulePath.h"

OleString SoftDir() {
  OleString path = ModuleFileName();
  path.resize(DirectoryPartLength(path));
  return path;
}
