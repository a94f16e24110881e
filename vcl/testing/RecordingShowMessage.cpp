#include "ShownMessages.h"

#include "vcl/Dialogs.h"

std::vector<OleString>& ShownMessages() {
  static std::vector<OleString> shown;
  return shown;
}

void ShowMessage(const OleString& text) { ShownMessages().push_back(text); }
