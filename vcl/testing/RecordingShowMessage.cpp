#include "ShownMessages.h"

#include "MessageBox.h"

std::vector<OleString>& ShownMessages() {
  static std::vector<OleString> shown;
  return shown;
}

void ShowMessageBox(const OleString& text) { ShownMessages().push_back(text); }
