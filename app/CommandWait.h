// A window whose command waits for another window's stays alive: between
// the looks at the lock it handles its events (it repaints, and the system
// never takes it for hung), and it shows that it waits: the wait cursor, and
// buttons that take no new click. Closed while it waits, its command gives
// the wait up.
#pragma once

#include <vector>

#include "process/SystemLock.h"
#include "vcl/Forms.h"

class CommandWait {
 public:
  explicit CommandWait(TForm& form) noexcept : form_(form) {}
  // The window as it was before the wait, on every way out of the command.
  ~CommandWait();
  CommandWait(const CommandWait&) = delete;
  CommandWait& operator=(const CommandWait&) = delete;

  // What the lock calls between two looks: the window's events handled for
  // a moment, false once the window has been closed. Without an event loop
  // (the commands' own tests) nothing: the lock just pauses between looks.
  SystemLock::KeepWaiting Between();

 private:
  bool KeepWaiting();
  void ShowWaiting();

  TForm& form_;
  bool shown_ = false;
  std::vector<TControl*> disabled_;
};
