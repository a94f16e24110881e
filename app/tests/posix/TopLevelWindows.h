// Top-level windows on an X display found by their title, as a user finds a
// program's window: the one search the window tests and the start-up
// benchmark share.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

// A property of the window held as text of `type` (all of it), or nothing
// when it is not set or not of that type.
std::optional<std::string> TextProperty(Display* display, Window window, Atom property, Atom type);

// The window's title (UTF-8): _NET_WM_NAME when set, else WM_NAME; empty
// when it has neither (or has gone meanwhile).
std::string WindowTitle(Display* display, Window window);

// The mapped top-level windows titled `title`, in stacking order (bottom first).
std::vector<Window> MappedWindowsTitled(Display* display, const std::string& title);

// Asks the window to close, as its close box does (WM_DELETE_WINDOW), and
// waits until the server has passed the request on.
void AskToClose(Display* display, Window window);
