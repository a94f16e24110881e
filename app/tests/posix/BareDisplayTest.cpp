// The program on a bare X server, as `xvfb-run -a` gives one: a fresh
// server that resets whenever its last client leaves, with the program as
// its first client. A connection the program closed during start-up would
// reset the server under the program's next one.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TopLevelWindows.h"
#include "process/testing/ChildProcess.h"
#include "process/testing/Unprivileged.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* Caption = "Velmora - Allow or Block through firewall";
constexpr int Starts = 20;
constexpr auto Appear = 20s;
// How long the program must hold a connection before the test may open its
// own: a connection opened only to be closed again is gone long before.
constexpr auto Held = 300ms;

// Errors for windows that went away between listing and asking are expected.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// A fresh Xvfb without -noreset. It names its display once it accepts
// clients (-displayfd), so nobody needs to connect to learn that it is up.
class BareServer {
 public:
  explicit BareServer(const fs::path& folder) : numberFile_(folder / "display-number") {
    fs::remove(numberFile_);
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"sh", "-c",
                                 "exec Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ac 3>\"$0\"",
                                 numberFile_.string()},
        ChildOptions{}, ChildProcess::Output::Discarded);
    for (int wait = 0; wait < 200 && name_.empty() && server_->Running(); ++wait) {
      std::this_thread::sleep_for(50ms);
      std::ifstream file(numberFile_);
      std::string number;
      if (std::getline(file, number) && !number.empty()) name_ = ":" + number;
    }
    if (!name_.empty()) idleDescriptors_ = Descriptors();
  }

  // Empty when the server did not come up.
  const std::string& Name() const noexcept { return name_; }
  bool Running() { return server_->Running(); }

  // Whether some client is connected, seen from the server's open files
  // rather than by connecting.
  bool HasAClient() const { return Descriptors() > idleDescriptors_; }

 private:
  int Descriptors() const {
    int count = 0;
    std::error_code error;
    for (fs::directory_iterator it("/proc/" + std::to_string(server_->Pid()) + "/fd", error), end;
         !error && it != end; it.increment(error))
      ++count;
    return count;
  }

  fs::path numberFile_;
  std::unique_ptr<ChildProcess> server_;
  std::string name_;
  int idleDescriptors_ = 0;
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

TEST(BareDisplay, TwentyStartsInARowOpenTwentyWindows) {
  XSetErrorHandler(IgnoreErrors);
  const SharedTemporaryFolder folder("quorvex-bare-display");
  int windows = 0;
  for (int start = 1; start <= Starts; ++start) {
    SCOPED_TRACE(testing::Message() << "start " << start);
    BareServer server(folder.Path());
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
    ChildProcess program({QUORVEX_EXE}, {.environment = {{"DISPLAY", server.Name()},
                                                         {"XAUTHORITY", ""},
                                                         {"FWSTORE_PATH", (folder.Path() / "rules.db").string()},
                                                         {"HOME", folder.Path().string()}}});
    if (!HoldsAConnection(server, program)) {
      const std::optional<int> status = program.WaitForExit(1s);
      ADD_FAILURE() << "the program holds no connection to the server; it "
                    << (status ? "ended with status " + std::to_string(*status) : std::string("still runs"));
      continue;
    }
    const Connection test(server.Name());
    ASSERT_NE(test.get(), nullptr) << "the test cannot connect to " << server.Name();
    const Window window = WaitForWindow(test.get(), program);
    if (window == None) {
      ADD_FAILURE() << "no window titled \"" << Caption << "\"";
      continue;
    }
    ++windows;
    AskToClose(test.get(), window);
    EXPECT_EQ(program.WaitForExit(Appear), std::optional<int>(0));
  }
  EXPECT_EQ(windows, Starts);
}

}  // namespace
