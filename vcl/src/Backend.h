// What a window backend (vcl/win32, vcl/fltk) supplies to the shared part of
// the library. Exactly one backend is linked, chosen by the build.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

#include "vcl/Forms.h"

namespace Backend {

// Builds the form's native window from its properties, not yet shown.
// `onTaskBar`: the window gets its own taskbar button.
std::unique_ptr<TForm::NativeWindow> CreateNativeWindow(TForm& form, bool onTaskBar);

// Shows the main form with its active control focused and processes events
// until the user has closed it.
void RunUntilClosed(TForm& mainForm);

// Handles the events that have come, waiting up to `wait` for the first.
// False once the main form has been closed.
bool ProcessEvents(TForm& mainForm, std::chrono::milliseconds wait);

// Shows `cursor` over every window of the program.
void ShowProgramCursor(TCursor cursor);

// The operating system's lower-case mapping, applied in place.
void LowerCase(OLECHAR* text, std::size_t length) noexcept;

}  // namespace Backend
