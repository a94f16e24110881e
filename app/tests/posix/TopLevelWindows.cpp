#include "TopLevelWindows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

std::optional<std::string> TextProperty(Display* display, Window window, Atom property, Atom type) {
  Atom actual;
  int format;
  unsigned long count, remaining;
  unsigned char* data = nullptr;
  std::optional<std::string> text;
  if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, type, &actual, &format, &count, &remaining,
                         &data) == Success &&
      data != nullptr && actual == type)
    text.emplace(reinterpret_cast<char*>(data), count);
  if (data != nullptr) XFree(data);
  return text;
}

std::string WindowTitle(Display* display, Window window) {
  if (std::optional<std::string> title = TextProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                                                      XInternAtom(display, "UTF8_STRING", False)))
    return *title;
  std::string title;
  char* name = nullptr;
  if (XFetchName(display, window, &name) && name != nullptr) {
    title = name;
    XFree(name);
  }
  return title;
}

std::vector<Window> MappedWindowsTitled(Display* display, const std::string& title) {
  std::vector<Window> found;
  Window root, parent;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return found;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
    if (WindowTitle(display, children[i]) == title) found.push_back(children[i]);
  }
  if (children != nullptr) XFree(children);
  return found;
}

void AskToClose(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}
