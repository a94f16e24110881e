#include "CommandWait.h"

#include <chrono>
#include <thread>

namespace {

// Short enough that the window repaints and answers without a visible lag,
// long enough that a wait costs next to nothing.
constexpr auto BetweenLooks = std::chrono::milliseconds(20);

}  // namespace

CommandWait::~CommandWait() {
  if (!shown_) return;
  for (TControl* control : disabled_) control->SetEnabled(true);
  if (Application != nullptr) Application->SetCursor(TCursor::crDefault);
}

void CommandWait::ShowWaiting() {
  shown_ = true;
  if (Application != nullptr) Application->SetCursor(TCursor::crHourGlass);
  for (TControl* control : form_.Controls()) {
    if (!control->Enabled()) continue;
    control->SetEnabled(false);
    disabled_.push_back(control);
  }
}

bool CommandWait::KeepWaiting() {
  if (!shown_) ShowWaiting();
  if (Application == nullptr || Application->MainForm() == nullptr) {
    // A form without an event loop (the commands' own tests): only the pause.
    std::this_thread::sleep_for(BetweenLooks);
    return true;
  }
  Application->ProcessMessages(BetweenLooks);
  return !Application->Terminated();
}
