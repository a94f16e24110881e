// The simple modal message box: the text, one OK button, no icon, titled with
// the application's title, modal to the main window. Returns when closed.
#pragma once

#include <vector>

#include "base/Utf16.h"

void ShowMessage(const OleString& text);

// While one lives, ShowMessage keeps the texts it is given instead of showing
// them, and returns at once; when it goes, they are shown, in the order they
// were given. A box waits for a click for as long as the user likes: what a
// caller must let go before anyone waits on the user (a lock that another
// window's command waits for) it lets go while the boxes are held. Holds
// nest: an inner one's texts go to the one around it.
class TMessagesHeld {
 public:
  TMessagesHeld() noexcept;
  // A box that cannot be shown is passed over, and the next is shown: it
  // may go while an error escapes, and nothing is left to tell of it.
  ~TMessagesHeld();
  TMessagesHeld(const TMessagesHeld&) = delete;
  TMessagesHeld& operator=(const TMessagesHeld&) = delete;

 private:
  friend void ShowMessage(const OleString& text);
  TMessagesHeld* outer_;
  std::vector<OleString> texts_;
};
