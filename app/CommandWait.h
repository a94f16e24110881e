// A window whose command waits for another window's stays alive: between
// the looks at the lock it handles its events (it repaints, and the system
// never takes it for hung), and it shows that it waits: the wait cursor, and
// buttons that take no new click. Closed while it waits, its command gives
// the wait up.
#pragma once

#include <vector>

#include "vcl/Forms.h"

class CommandWait {
 public:
  explicit CommandWait(TForm& form) noexcept : form_(form) {}
  // The window as it was before the wait, on every way out of the command.
  ~CommandWait();
  CommandWait(const CommandWait&) = delete;
  CommandWait& operator=(const CommandWait&) = delete;

  // One pause between two looks at the lock; false once the window has
  // been closed.
  bool KeepWaiting();

 private:
  void ShowWaiting();

  TForm& form_;
  bool shown_ = false;
  std::vector<TControl*> disabled_;
};
