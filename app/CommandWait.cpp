#include "CommandWait.h"

#include <chrono>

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

SystemLock::KeepWaiting CommandWait::Between() {
  if (Application == nullptr || Application->MainForm() == nullptr) return {};
  return [this] { return KeepWaiting(); };
}

bool CommandWait::KeepWaiting() {
  if (!shown_) ShowWaiting();
  Application->ProcessMessages(BetweenLooks);
  return !Application->Terminated();
}
