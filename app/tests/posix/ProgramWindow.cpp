/*
 * Starts the program over the test's own store and works its window by what its pixels show. A
 * picture of the client area is split into connected patches unlike the face, and the outermost
 * patches are taken as the buttons, whose centres are then clicked. Since drawing and moving
 * happen in other processes, results are polled until a deadline, and a picture counts once two in
 * a row agree.
 */
#include "ProgramWindow.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto Appear = 20s;

// The pixels unlike the face that touch (x, y), side by side or corner to
// corner, marked in `seen`; returns the box around them.
ScreenRect Component(const WindowPicture& picture, unsigned long face, int x, int y, std::vector<bool>& seen) {
  int left = x, top = y, right = x, bottom = y;
  std::vector<Point> pending{{x, y}};
  // Marked when put in `pending`, not when taken out, so that a pixel with several neighbours is
  // queued once.
  seen[static_cast<std::size_t>(y) * picture.Width + x] = true;
  while (!pending.empty()) {
    const Point p = pending.back();
    pending.pop_back();
    left = std::min(left, p.X);
    right = std::max(right, p.X);
    top = std::min(top, p.Y);
    bottom = std::max(bottom, p.Y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = p.X + dx, ny = p.Y + dy;
        // Checked before the index is made: x = -1 would otherwise land on the last pixel of the
        // row above.
        if (nx < 0 || ny < 0 || nx >= picture.Width || ny >= picture.Height) continue;
        const std::size_t at = static_cast<std::size_t>(ny) * picture.Width + nx;
        if (seen[at] || picture.At(nx, ny) == face) continue;
        seen[at] = true;
        pending.push_back({nx, ny});
      }
  }
  // Both edges are inside the box, hence the 1: left 4 and right 9 make a width of 6.
  return {left, top, right - left + 1, bottom - top + 1};
}

// Shared edges count as held, so two equal areas hold each other.
bool Holds(const ScreenRect& outer, const ScreenRect& inner) {
  return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Left + inner.Width <= outer.Left + outer.Width &&
         inner.Top + inner.Height <= outer.Top + outer.Height;
}

}  // namespace

std::vector<ScreenRect> FramedAreas(const WindowPicture& picture) {
  std::vector<ScreenRect> areas;
  if (picture.Pixels.empty()) return areas;
  const unsigned long face = picture.At(0, 0);
  std::vector<bool> seen(picture.Pixels.size(), false);
  std::vector<ScreenRect> components;
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x)
      if (!seen[static_cast<std::size_t>(y) * picture.Width + x] && picture.At(x, y) != face)
        components.push_back(Component(picture, face, x, y, seen));
  for (const ScreenRect& candidate : components) {
    bool held = false;
    // Held one way only: of two equal areas neither drops the other, and a patch is dropped just
    // for a box that truly reaches beyond it.
    for (const ScreenRect& other : components)
      held = held || (&other != &candidate && Holds(other, candidate) && !Holds(candidate, other));
    if (!held) areas.push_back(candidate);
  }
  // The scan finds patches by their topmost row, so a button drawn one pixel higher would come
  // first; callers pick buttons by their place from the left.
  std::sort(areas.begin(), areas.end(), [](const ScreenRect& a, const ScreenRect& b) { return a.Left < b.Left; });
  return areas;
}

X11Session* ProgramWindowTest::session_ = nullptr;

void ProgramWindowTest::SetUp() {
  folder_ = std::make_unique<SharedTemporaryFolder>(folderPrefix_);
  store_ = (folder_->Path() / "rules.db").string();
}

void ProgramWindowTest::TearDown() {
  // The programs go before the folder, which is their home and holds their store.
  programs_.clear();
  folder_.reset();
}

ChildOptions ProgramWindowTest::ProgramOptions(ChildOptions options) const {
  options.environment.try_emplace("FWSTORE_PATH", store_);  // unless the test gives one of its own
  // Unlike the store, the display and home replace what the caller gave.
  options.environment["DISPLAY"] = X().DisplayName();
  options.environment["HOME"] = folder_->Path().string();
  return options;
}

Window ProgramWindowTest::Start(const std::string& program, const ChildOptions& options,
                                const std::vector<Window>& ignore) {
  programs_.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{program}, ProgramOptions(options)));
  // The failure below does not end the test: a caller gets None and must check for it before using
  // the window.
  const Window window = X().WaitForWindow(MainCaption, Appear, ignore);
  if (window == None) ADD_FAILURE() << "no window titled \"" << MainCaption << "\"";
  return window;
}

// The same areas in two pictures: the window has drawn itself.
std::vector<ScreenRect> ProgramWindowTest::Buttons(Window window, std::size_t count) const {
  const auto deadline = std::chrono::steady_clock::now() + Appear;
  std::vector<ScreenRect> last;
  while (std::chrono::steady_clock::now() < deadline) {
    const ScreenRect client = X().ClientRect(window);
    const std::vector<ScreenRect> areas = FramedAreas(X().Grab(window, {0, 0, client.Width, client.Height}));
    // `last` begins empty, so buttons are accepted from the second picture at the earliest; a
    // half-drawn window gives other areas or another count and is looked at again.
    if (areas.size() == count && areas == last) return areas;
    last = areas;
    std::this_thread::sleep_for(100ms);
  }
  ADD_FAILURE() << "the window shows " << last.size() << " buttons, not " << count;
  // Empty areas, but `count` of them, so that a caller that goes on after the failure can still
  // index its button.
  return std::vector<ScreenRect>(count);
}

void ProgramWindowTest::ClickClient(Window window, Point p) const {
  // Asked anew for each click, as the window may have moved: a client area at (100, 50) puts the
  // point (20, 10) at (120, 60) on the screen.
  const ScreenRect client = X().ClientRect(window);
  X().ClickAt(client.Left + p.X, client.Top + p.Y);
}

void ProgramWindowTest::ClickWhenFocused(Window window, const ScreenRect& button) const {
  X().Focus(window);
  std::this_thread::sleep_for(500ms);
  ClickClient(window, Centre(button));
}

std::vector<Window> ProgramWindowTest::StartTwoWindowsApart(const std::string& program) {
  std::vector<Window> windows;
  for (int i = 0; i < 2; ++i) {
    // The windows so far are ignored, since the second has the same caption and the first would be
    // found again.
    windows.push_back(Start(program, {}, windows));
    if (windows.back() == None) {
      ADD_FAILURE() << "window " << i + 1 << " did not appear";
      // Leaves before windows[1] is used, which does not exist when the first window failed.
      return windows;
    }
  }
  const ScreenRect first = X().ClientRect(windows[0]);
  // A first window at top 100 with height 200 sends the second to 340, leaving a gap of 40.
  XMoveWindow(X().Connection(), windows[1], first.Left, first.Top + first.Height + 40);
  XSync(X().Connection(), False);
  // The move may be carried out after XSync returns, so the new place is awaited for up to 100
  // times 50 ms, about 5 seconds.
  for (int wait = 0; wait < 100 && X().ClientRect(windows[1]).Top == first.Top; ++wait)
    std::this_thread::sleep_for(50ms);
  EXPECT_NE(X().ClientRect(windows[1]).Top, first.Top) << "the second window did not move";
  return windows;
}

WindowPicture ProgramWindowTest::Picture(Window window) const {
  const ScreenRect client = X().ClientRect(window);
  return X().Grab(window, {0, 0, client.Width, client.Height});
}

std::optional<WindowPicture> ProgramWindowTest::SettledChange(Window window, const WindowPicture& before) const {
  const auto deadline = std::chrono::steady_clock::now() + Appear;
  std::optional<WindowPicture> last;
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(200ms);
    WindowPicture now = Picture(window);
    // Both are needed: pictures A, A, B, C, C after a `before` of A return the second C. The
    // repeated A is settled but unchanged, and B is still changing.
    if (now.Pixels != before.Pixels && last && last->Pixels == now.Pixels) return now;
    last = std::move(now);
  }
  // No failure is recorded here; the caller decides what an unchanged or restless window means.
  return std::nullopt;
}
