/*
 * Gives a test one connection to an X display and the means to act on it as a user would. The
 * constructor picks or starts the display, and the rest works through the connection in display_
 * or through tools run with the same display name. Input is sent by xdotool in a child process,
 * while geometry, pixels, hints and properties are read with Xlib. Failed requests show up as null
 * or zero results, because the constructor silences Xlib's error handler first. Whatever uses the
 * connection, including a window made by Cover, must be finished before the session ends.
 */
#include "X11Session.h"

#include "TopLevelWindows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A display number nobody uses: no lock file, no socket.
std::string FreeDisplay() {
  // Either a lock file or a socket marks a number as taken. With /tmp/.X99-lock present and
  // nothing for 100, the result is ":100". The answer reserves nothing, so another process can
  // still take the number first.
  for (int n = 99; n < 400; ++n) {
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    if (access(lock.c_str(), F_OK) != 0 && access(socket.c_str(), F_OK) != 0) return ":" + std::to_string(n);
  }
  throw std::runtime_error("no free X display number");
}

// Errors for windows that went away between listing and asking are expected.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

X11Session::X11Session() {
  // The handler holds for the whole process. Xlib's default would exit on the BadWindow that a
  // query about a destroyed window causes, where WaitUntilGone and ClientRect need a zero result
  // instead.
  XSetErrorHandler(IgnoreErrors);
  // An empty DISPLAY counts as unset.
  if (const char* display = std::getenv("DISPLAY"); display != nullptr && *display != '\0') {
    name_ = display;
  } else {
    // A server that exits early, for instance because its number was taken meanwhile, ends the
    // inner wait, and the next attempt looks for a number again. A server that keeps running gets
    // 100 tries 100 ms apart, about 10 seconds.
    for (int attempt = 0; attempt < 5 && display_ == nullptr; ++attempt) {
      name_ = FreeDisplay();
      server_ = std::make_unique<ChildProcess>(
          std::vector<std::string>{"Xvfb", name_, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-ac"},
          ChildOptions{}, ChildProcess::Output::Discarded);
      for (int wait = 0; wait < 100 && display_ == nullptr && server_->Running(); ++wait) {
        std::this_thread::sleep_for(100ms);
        display_ = XOpenDisplay(name_.c_str());
      }
    }
    if (display_ == nullptr) throw std::runtime_error("could not start Xvfb");
    // Programs started later inherit the variable and so reach this server.
    setenv("DISPLAY", name_.c_str(), 1);
    return;
  }
  display_ = XOpenDisplay(name_.c_str());
  if (display_ == nullptr) throw std::runtime_error("cannot open display " + name_);
}

X11Session::~X11Session() {
  // The connection closes while our server still runs: server_ is a member and is destroyed only
  // after this body.
  if (display_ != nullptr) XCloseDisplay(display_);
  // Our own server ends with us: the next session must not try to reach it.
  if (server_) unsetenv("DISPLAY");
}

ScreenRect X11Session::Screen() const {
  const int screen = DefaultScreen(display_);
  return {0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen)};
}

std::vector<Window> X11Session::WindowsTitled(const std::string& title) const {
  return MappedWindowsTitled(display_, title);
}

Window X11Session::WaitForWindow(const std::string& title, std::chrono::milliseconds limit,
                                 const std::vector<Window>& ignore) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The window list is read before the clock, so even a zero limit gets one look.
  do {
    XSync(display_, False);
    for (Window window : WindowsTitled(title)) {
      bool ignored = false;
      // Lets a caller wait for a second window with the same title by passing the ones it already
      // knows.
      for (Window other : ignore) ignored = ignored || other == window;
      if (!ignored) return window;
    }
    std::this_thread::sleep_for(50ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return None;
}

bool X11Session::WaitUntilGone(Window window, std::chrono::milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  do {
    XSync(display_, False);
    XWindowAttributes attributes;
    // The query returns zero once the window is destroyed. A window that is mapped under an
    // unmapped ancestor is not viewable either and counts as gone.
    if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable) return true;
    std::this_thread::sleep_for(50ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

ScreenRect X11Session::ClientRect(Window window) const {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display_, window, &attributes)) return {};
  int x = 0, y = 0;
  Window child;
  // The position in the attributes is relative to the parent, which may be a window manager's
  // frame. Translating the window's own origin gives root coordinates: a client at (4, 24) in a
  // frame at (100, 80) yields (104, 104).
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

// Needs at least one argument, since the error message takes the first.
void X11Session::Xdotool(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  const ChildResult result = RunChild(argv, {.environment = {{"DISPLAY", name_}}});
  if (result.exitStatus != 0) throw std::runtime_error("xdotool failed: " + args.front() + ": " + result.err);
}

void X11Session::Focus(Window window) const { Xdotool({"windowfocus", "--sync", std::to_string(window)}); }

void X11Session::ClickAt(int x, int y) const {
  // Move and click share one run, and --sync holds the click back until the pointer has moved.
  Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y), "click", "1"});
}

void X11Session::Keys(const std::string& keys) const { Xdotool({"key", keys}); }

void X11Session::Close(Window window) const { AskToClose(display_, window); }

bool X11Session::Screenshot(Window window, const std::string& file) const {
  // Unlike Xdotool, a failing import is reported by the return value, not by an exception.
  const std::string target = window == None ? "root" : std::to_string(window);
  return RunChild({"import", "-window", target, file}, {.environment = {{"DISPLAY", name_}}}).exitStatus == 0;
}

WindowPicture X11Session::Grab(Window window, const ScreenRect& area) const {
  WindowPicture picture;
  XSync(display_, False);
  // The server refuses an area that reaches outside the window; the image is then null and the
  // picture stays 0 by 0.
  XImage* image = XGetImage(display_, window, area.Left, area.Top, static_cast<unsigned>(area.Width),
                            static_cast<unsigned>(area.Height), AllPlanes, ZPixmap);
  if (image == nullptr) return picture;
  picture.Width = area.Width;
  picture.Height = area.Height;
  // Row by row is the order WindowPicture::At counts on: in a picture 10 wide, point (2, 1) is
  // element 12.
  for (int y = 0; y < area.Height; ++y)
    for (int x = 0; x < area.Width; ++x) picture.Pixels.push_back(XGetPixel(image, x, y));
  XDestroyImage(image);
  return picture;
}

std::vector<unsigned long> X11Session::CursorAt(int x, int y) const {
  Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
  XSync(display_, False);
  std::vector<unsigned long> pixels;
  XFixesCursorImage* cursor = XFixesGetCursorImage(display_);
  if (cursor == nullptr) return pixels;
  // XFixes hands out one unsigned long per pixel whatever the width of long, so the elements copy
  // over one to one, before XFree releases them.
  pixels.assign(cursor->pixels, cursor->pixels + static_cast<std::size_t>(cursor->width) * cursor->height);
  XFree(cursor);
  return pixels;
}

std::shared_ptr<void> X11Session::Cover(const ScreenRect& area) const {
  const int screen = DefaultScreen(display_);
  XSetWindowAttributes attributes{};
  // Keeps a window manager from framing or moving the window, so it covers exactly the given area.
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(display_, screen);
  const Window cover =
      XCreateWindow(display_, DefaultRootWindow(display_), area.Left, area.Top, static_cast<unsigned>(area.Width),
                    static_cast<unsigned>(area.Height), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(display_, cover);
  XSync(display_, False);
  Display* display = display_;
  // The pointer is null, yet the deleter still runs when the last copy goes. Callers must hold the
  // value and not test it, as it converts to false.
  return std::shared_ptr<void>(nullptr, [display, cover](void*) {
    XDestroyWindow(display, cover);
    XSync(display, False);
  });
}

std::string X11Session::DesktopResources() const {
  const Atom property = XInternAtom(display_, "RESOURCE_MANAGER", False);
  return TextProperty(display_, DefaultRootWindow(display_), property, XA_STRING).value_or("");
}

void X11Session::SetDesktopResources(const std::string& resources) const {
  const Atom property = XInternAtom(display_, "RESOURCE_MANAGER", False);
  // An empty string removes the property, so writing back what DesktopResources returned restores
  // a desktop that had none.
  if (resources.empty())
    XDeleteProperty(display_, DefaultRootWindow(display_), property);
  else
    XChangeProperty(display_, DefaultRootWindow(display_), property, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
  XSync(display_, False);
}

X11Session::FrameRequest X11Session::FrameRequestOf(Window window) const {
  FrameRequest request;
  XSizeHints sizes{};
  long supplied = 0;
  if (XGetWMNormalHints(display_, window, &sizes, &supplied)) {
    // Sizes are taken over only when both limits are given. Minimum and maximum of 400x300 mean a
    // fixed size; a maximum of 800x300 does not.
    if ((sizes.flags & PMinSize) && (sizes.flags & PMaxSize)) {
      request.MinWidth = sizes.min_width;
      request.MinHeight = sizes.min_height;
      request.MaxWidth = sizes.max_width;
      request.MaxHeight = sizes.max_height;
      request.FixedSize = sizes.min_width == sizes.max_width && sizes.min_height == sizes.max_height;
    }
  }

  const Atom motif = XInternAtom(display_, "_MOTIF_WM_HINTS", False);
  Atom type;
  int format;
  unsigned long count, remaining;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display_, window, motif, 0, 5, False, AnyPropertyType, &type, &format, &count, &remaining,
                         &data) == Success &&
      data != nullptr) {
    // Xlib returns format 32 data as an array of longs, even where long has 64 bits.
    const auto* fields = reinterpret_cast<const unsigned long*>(data);
    constexpr unsigned long FunctionsGiven = 1;
    // The first field tells which others are valid. Flags of 2 lack the functions bit, so
    // fields[1] is ignored.
    if (format == 32 && count >= 2 && (fields[0] & FunctionsGiven)) {
      request.MotifHints = true;
      request.MotifFunctions = fields[1];
    }
  }
  if (data != nullptr) XFree(data);

  // Cleared so that a failing second call cannot lead to freeing the first buffer again.
  data = nullptr;
  // One element is enough to tell a filled list from an empty one.
  const Atom netIcon = XInternAtom(display_, "_NET_WM_ICON", False);
  // An empty list is no icon (FLTK sets one by default).
  if (XGetWindowProperty(display_, window, netIcon, 0, 1, False, AnyPropertyType, &type, &format, &count, &remaining,
                         &data) == Success &&
      type != None && count > 0)
    request.Icon = true;
  if (data != nullptr) XFree(data);
  if (XWMHints* hints = XGetWMHints(display_, window)) {
    if (hints->flags & (IconPixmapHint | IconWindowHint)) request.Icon = true;
    XFree(hints);
  }
  return request;
}
