// The program on a bare X server, as `xvfb-run -a` gives one: a fresh
// server that resets whenever its last client leaves, with the program as
// its first client. A connection the program closed during start-up would
// reset the server under the program's next one.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "TopLevelWindows.h"
#include "process/testing/ChildProcess.h"
#include "process/testing/Fwstore.h"
#include "process/testing/Unprivileged.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* Caption = "Velmora - Allow or Block through firewall";
constexpr const char* BoxTitle = "Quorvex";
constexpr int Starts = 20;
constexpr auto Appear = 20s;
// How long the program must hold a connection before the test may open its
// own: a connection opened only to be closed again is gone long before.
constexpr auto Held = 300ms;

// Errors for windows that went away between listing and asking are expected.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// The sockets among a process's open files, by the identity /proc gives each
// ("socket:[inode]"): the number of a file that was closed may name a socket
// next, the identity never.
using Sockets = std::set<std::string>;

Sockets OpenSockets(pid_t pid) {
  Sockets sockets;
  std::error_code error;
  for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", error), end; !error && it != end;
       it.increment(error)) {
    std::error_code unreadable;
    const std::string target = fs::read_symlink(it->path(), unreadable).string();
    if (!unreadable && target.starts_with("socket:")) sockets.insert(target);
  }
  return sockets;
}

bool HoldsFile(pid_t pid, const fs::path& file) {
  std::error_code error;
  for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", error), end; !error && it != end;
       it.increment(error)) {
    std::error_code unreadable;
    if (fs::read_symlink(it->path(), unreadable) == file && !unreadable) return true;
  }
  return false;
}

// The first child of a process, or 0.
pid_t FirstChild(pid_t pid) {
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  pid_t child = 0;
  return children >> child ? child : 0;
}

// How the test runs the server, when not as it is: under `wrapper` (a command
// that runs the rest of its arguments as its child), on `display` rather
// than the first free one.
struct ServerRun {
  std::vector<std::string> wrapper;
  std::string display;
};

// A fresh Xvfb without -noreset. It names its display once it accepts
// clients (-displayfd), so nobody needs to connect to learn that it is up.
class BareServer {
 public:
  explicit BareServer(const fs::path& folder, const ServerRun& run = {}) : numberFile_(folder / "display-number") {
    fs::remove(numberFile_);
    std::vector<std::string> argv = {"sh", "-c", "exec \"$@\" 3>\"$0\"", numberFile_.string()};
    argv.insert(argv.end(), run.wrapper.begin(), run.wrapper.end());
    argv.insert(argv.end(), {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-ac"});
    if (!run.display.empty()) argv.push_back(run.display);
    server_ = std::make_unique<ChildProcess>(argv, ChildOptions{}, ChildProcess::Output::Discarded);
    wrapped_ = !run.wrapper.empty();
    for (int wait = 0; wait < 200 && name_.empty() && server_->Running(); ++wait) {
      std::this_thread::sleep_for(50ms);
      std::ifstream file(numberFile_);
      std::string number;
      if (std::getline(file, number) && !number.empty()) name_ = ":" + number;
    }
    if (name_.empty()) return;
    pid_ = wrapped_ ? FirstChild(server_->Pid()) : server_->Pid();
    // Its listening sockets are made before it names its display.
    idleSockets_ = OpenSockets(pid_);
    numberFileHeldWhenNamed_ = HoldsFile(pid_, numberFile_);
  }

  // A wrapper that is ended leaves its child running (strace detaches from
  // what it traces), so the server is ended first, whatever the test came
  // to, and the wrapper then ends by itself.
  ~BareServer() {
    if (wrapped_ && server_->Running()) {
      if (const pid_t xvfb = FirstChild(server_->Pid()); xvfb != 0) ::kill(xvfb, SIGTERM);
      server_->WaitForExit(5s);
    }
  }
  BareServer(const BareServer&) = delete;
  BareServer& operator=(const BareServer&) = delete;

  // Empty when the server did not come up.
  const std::string& Name() const noexcept { return name_; }
  bool Running() { return server_->Running(); }
  // Ends the server at once, as a crash would.
  void Kill() { server_->Kill(); }

  // Whether some client is connected, seen from the server's open files
  // rather than by connecting: a socket the server did not hold idle. Its
  // other files say nothing of clients, and come and go: the display-number
  // file is still open for a moment after the number can be read, and
  // keymaps are compiled through pipes.
  bool HasAClient() const {
    for (const std::string& socket : OpenSockets(pid_))
      if (!idleSockets_.count(socket)) return true;
    return false;
  }

  // Whether the display-number file was still open when the number could
  // be read.
  bool NumberFileHeldWhenNamed() const noexcept { return numberFileHeldWhenNamed_; }

 private:
  fs::path numberFile_;
  std::unique_ptr<ChildProcess> server_;
  bool wrapped_ = false;
  std::string name_;
  pid_t pid_ = 0;
  Sockets idleSockets_;
  bool numberFileHeldWhenNamed_ = false;
};

// An X connection of the test's own.
class Connection {
 public:
  explicit Connection(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
  ~Connection() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Display* get() const noexcept { return display_; }

 private:
  Display* display_;
};

// The mapped top-level window with the caption, or None.
Window MappedWindowTitled(Display* display, const std::string& title) {
  XSync(display, False);
  const std::vector<Window> found = MappedWindowsTitled(display, title);
  return found.empty() ? None : found.front();
}

// Whether the program, still running, has held a connection to the server
// for `Held` without a break, within `Appear`.
bool HoldsAConnection(BareServer& server, ChildProcess& program) {
  const auto deadline = std::chrono::steady_clock::now() + Appear;
  auto heldSince = std::chrono::steady_clock::time_point::max();
  while (std::chrono::steady_clock::now() < deadline && program.Running()) {
    const auto now = std::chrono::steady_clock::now();
    if (!server.HasAClient())
      heldSince = std::chrono::steady_clock::time_point::max();
    else if (heldSince == std::chrono::steady_clock::time_point::max())
      heldSince = now;
    else if (now - heldSince >= Held)
      return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

Window WaitForWindow(Display* display, ChildProcess& program) {
  const auto deadline = std::chrono::steady_clock::now() + Appear;
  while (std::chrono::steady_clock::now() < deadline && program.Running()) {
    if (const Window window = MappedWindowTitled(display, Caption); window != None) return window;
    std::this_thread::sleep_for(50ms);
  }
  return None;
}

// Starts the program as the only client of `server` and closes its window
// again: true when a window came.
bool StartOnce(BareServer& server, const fs::path& folder) {
  ChildProcess program({QUORVEX_EXE}, {.environment = {{"DISPLAY", server.Name()},
                                                       {"XAUTHORITY", ""},
                                                       {"FWSTORE_PATH", (folder / "rules.db").string()},
                                                       {"HOME", folder.string()}}});
  if (!HoldsAConnection(server, program)) {
    const std::optional<int> status = program.WaitForExit(1s);
    ADD_FAILURE() << "the program holds no connection to the server; it "
                  << (status ? "ended with status " + std::to_string(*status) : std::string("still runs"));
    return false;
  }
  const Connection test(server.Name());
  if (test.get() == nullptr) {
    ADD_FAILURE() << "the test cannot connect to " << server.Name();
    return false;
  }
  const Window window = WaitForWindow(test.get(), program);
  if (window == None) {
    ADD_FAILURE() << "no window titled \"" << Caption << "\"";
    return false;
  }
  AskToClose(test.get(), window);
  EXPECT_EQ(program.WaitForExit(Appear), std::optional<int>(0));
  return true;
}

TEST(BareDisplay, TwentyStartsInARowOpenTwentyWindows) {
  XSetErrorHandler(IgnoreErrors);
  const SharedTemporaryFolder folder("quorvex-bare-display");
  int windows = 0;
  for (int start = 1; start <= Starts; ++start) {
    SCOPED_TRACE(testing::Message() << "start " << start);
    BareServer server(folder.Path());
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
    if (StartOnce(server, folder.Path())) ++windows;
  }
  EXPECT_EQ(windows, Starts);
}

// A display nobody serves (no socket, no lock file), from :600 on: a server
// told which to take writes nothing about the displays in use before it.
std::string UnservedDisplay() {
  for (int n = 600; n < 1000; ++n) {
    const std::string number = std::to_string(n);
    const std::string socket = "/tmp/.X11-unix/X" + number, lock = "/tmp/.X" + number + "-lock";
    if (access(socket.c_str(), F_OK) != 0 && access(lock.c_str(), F_OK) != 0) return ":" + number;
  }
  return {};
}

// A server held up after each write (as a loaded machine may hold it up
// between naming its display and closing the file it named it in) is seen
// idle with that file still open; the program is still seen to connect.
TEST(BareDisplay, AServerSlowToCloseItsNumberFileStillSeesTheProgramConnect) {
  XSetErrorHandler(IgnoreErrors);
  const SharedTemporaryFolder folder("quorvex-bare-display-slow");
  const std::string display = UnservedDisplay();
  ASSERT_FALSE(display.empty()) << "every display from :600 on is served";
  BareServer server(folder.Path(), {.wrapper = {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=write", "-e",
                                                "inject=write:delay_exit=300000"},
                                    .display = display});
  ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
  ASSERT_TRUE(server.NumberFileHeldWhenNamed()) << "the server closed the number file before it was seen idle";
  EXPECT_TRUE(StartOnce(server, folder.Path()));
}

// A program that loses its display cannot show anything more: it ends with
// a failure status rather than living on without a window.
TEST(BareDisplay, TheProgramEndsWithAFailureWhenItsServerGoes) {
  XSetErrorHandler(IgnoreErrors);
  const SharedTemporaryFolder folder("quorvex-bare-display-gone");
  BareServer server(folder.Path());
  ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
  ChildProcess program({QUORVEX_EXE}, {.environment = {{"DISPLAY", server.Name()},
                                                       {"XAUTHORITY", ""},
                                                       {"FWSTORE_PATH", (folder.Path() / "rules.db").string()},
                                                       {"HOME", folder.Path().string()}}},
                       ChildProcess::Output::Discarded);
  ASSERT_TRUE(HoldsAConnection(server, program));
  {
    const Connection test(server.Name());
    ASSERT_NE(test.get(), nullptr) << "the test cannot connect to " << server.Name();
    ASSERT_NE(WaitForWindow(test.get(), program), static_cast<Window>(None));
  }
  server.Kill();
  EXPECT_EQ(program.WaitForExit(Appear), std::optional<int>(1));
}

// The mapped top-level window with the caption that shows up within
// `Appear`, or None.
Window WaitForTitled(Display* display, const std::string& title) {
  const auto deadline = std::chrono::steady_clock::now() + Appear;
  while (std::chrono::steady_clock::now() < deadline) {
    if (const Window window = MappedWindowTitled(display, title); window != None) return window;
    std::this_thread::sleep_for(50ms);
  }
  return None;
}

bool GoneWithin(Display* display, Window window, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  do {
    XSync(display, False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return true;
    std::this_thread::sleep_for(50ms);
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

// A key pressed as a keyboard presses it: to whatever window has the
// display's keyboard focus, the test choosing none.
void PressKey(const std::string& display, const std::string& key) {
  const ChildResult pressed = RunChild({"xdotool", "key", key}, {.environment = {{"DISPLAY", display}}});
  ASSERT_EQ(pressed.exitStatus, 0) << "xdotool key " << key << ": " << pressed.err;
}

int BlockingRules(const fs::path& store) {
  int blocking = 0;
  for (const ListedRule& rule : ListedRules({.environment = {{"FWSTORE_PATH", store.string()}}}))
    if (rule.at("Action") == "0") ++blocking;
  return blocking;
}

// With no window manager to give it back, the keyboard focus returns to the
// main window all the same when a box is closed, as it does on Windows: the
// user can press Enter again.
TEST(BareDisplay, EnterRunsBlockAgainAfterItsBoxWasClosedWithEnter) {
  XSetErrorHandler(IgnoreErrors);
  const SharedTemporaryFolder folder("quorvex-bare-display-focus");
  const fs::path store = folder.Path() / "rules.db";
  BareServer server(folder.Path());
  ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
  ChildProcess program({QUORVEX_EXE}, {.environment = {{"DISPLAY", server.Name()},
                                                       {"XAUTHORITY", ""},
                                                       {"FWSTORE_PATH", store.string()},
                                                       {"HOME", folder.Path().string()}}});
  ASSERT_TRUE(HoldsAConnection(server, program));
  const Connection test(server.Name());
  ASSERT_NE(test.get(), nullptr) << "the test cannot connect to " << server.Name();
  const Window window = WaitForWindow(test.get(), program);
  ASSERT_NE(window, static_cast<Window>(None));
  // Keys go where the pointer is: no window manager hands out the focus.
  XWindowAttributes shown;
  ASSERT_TRUE(XGetWindowAttributes(test.get(), window, &shown));
  XWarpPointer(test.get(), None, window, 0, 0, 0, 0, shown.width / 2, shown.height / 2);
  XSync(test.get(), False);

  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(testing::Message() << "Enter number " << run);
    ASSERT_NO_FATAL_FAILURE(PressKey(server.Name(), "Return"));
    const Window box = WaitForTitled(test.get(), BoxTitle);
    ASSERT_NE(box, static_cast<Window>(None)) << "Enter on the main window showed no box";
    ASSERT_NO_FATAL_FAILURE(PressKey(server.Name(), "Return"));
    ASSERT_TRUE(GoneWithin(test.get(), box, Appear)) << "Enter did not close the box";
    EXPECT_EQ(BlockingRules(store), 5);
    // Block makes the rules again only if it runs again.
    fs::remove(store);
  }
  AskToClose(test.get(), window);
  EXPECT_EQ(program.WaitForExit(Appear), std::optional<int>(0));
}

}  // namespace
