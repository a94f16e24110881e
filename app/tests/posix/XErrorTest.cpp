// The program after start, when the server refuses one of its requests: an
// X error (a request about a window that has just gone, say) costs a warning
// on stderr, not the program. Xlib's own handler would end the process.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include <X11/Xatom.h>

#include "ProgramWindow.h"

namespace {

using namespace std::chrono_literals;

class XErrorTest : public ProgramWindowTest {
 protected:
  XErrorTest() : ProgramWindowTest("quorvex-x-error") {}
};

// A window of the test's own, made and destroyed at once: its id names a
// window that has gone.
Window GoneWindow(Display* display) {
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(display, window);
  XSync(display, False);
  return window;
}

// Asks `owner` for the primary selection on behalf of `requestor`, as another
// program would. The owner's answer (a property on the requestor, an event
// sent to it) is made of requests about the requestor.
void RequestSelection(Display* display, Window owner, Window requestor) {
  XEvent event{};
  event.xselectionrequest.type = SelectionRequest;
  event.xselectionrequest.owner = owner;
  event.xselectionrequest.requestor = requestor;
  event.xselectionrequest.selection = XA_PRIMARY;
  event.xselectionrequest.target = XInternAtom(display, "TARGETS", False);
  event.xselectionrequest.property = XInternAtom(display, "QUORVEX_TEST_SELECTION", False);
  event.xselectionrequest.time = CurrentTime;
  XSendEvent(display, owner, False, NoEventMask, &event);
  XSync(display, False);
}

// What the program wrote until it told of an X error (its own warning or
// Xlib's last words), or closed its output by ending, or `limit` passed.
std::string ReadUntilAnXError(int fd, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string text;
  while (std::chrono::steady_clock::now() < deadline) {
    if (text.find("X error") != std::string::npos || text.find("X Error") != std::string::npos) {
      if (text.find('\n', text.find("X ")) != std::string::npos) break;
    }
    pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

TEST_F(XErrorTest, ARequestAboutAWindowThatHasGoneCostsAWarningNotTheProgram) {
  // Its standard error through the pipe, to see the error it survived.
  ChildProcess program({"sh", "-c", "exec \"$0\" 2>&1", QUORVEX_EXE}, ProgramOptions(), ChildProcess::Output::Piped);
  const Window window = X().WaitForWindow(MainCaption, 20s);
  ASSERT_NE(window, None) << "no window titled \"" << MainCaption << "\"";

  RequestSelection(X().Connection(), window, GoneWindow(X().Connection()));

  // Only once the program has had the server's answer can it be seen to
  // have lived through it: a close asked for at once could end it first.
  const std::string said = ReadUntilAnXError(program.OutputPipe(), 20s);
  EXPECT_NE(said.find("X error: BadWindow"), std::string::npos) << said;
  EXPECT_TRUE(program.Running()) << said;
  X().Close(window);
  EXPECT_EQ(program.WaitForExit(20s), std::optional<int>(0));
}

}  // namespace
