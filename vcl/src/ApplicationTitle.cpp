#include "ApplicationTitle.h"

#include "Backend.h"
#include "ole/Errors.h"
#include "process/ModulePath.h"

OleString TitleFromModulePath(OleStringView modulePath) {
  OleString title(modulePath.substr(DirectoryPartLength(modulePath)));
  if (const auto dot = title.find(OLECHAR('.')); dot != OleString::npos) title.resize(dot);
  if (title.size() > 1) Backend::LowerCase(title.data() + 1, title.size() - 1);
  return title;
}

OleString DefaultApplicationTitle() {
  try {
    // The name alone: the folders above it may not be text when the name is.
    return TitleFromModulePath(ModuleBaseName());
  } catch (const Exception&) {
    return {};  // as a failed module-name read leaves the buffer empty
  }
}
