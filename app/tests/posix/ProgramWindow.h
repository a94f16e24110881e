// What the window tests share: one X session per suite, a folder of the
// test's own that holds its rule store, the program started over that store
// with its window found by its caption, and the window's buttons found where
// the window shows them.
#pragma once

// Before Xlib, whose macros None and Bool would rename gtest's own.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "X11Session.h"
#include "process/testing/ChildProcess.h"
#include "process/testing/Unprivileged.h"

inline constexpr const char* MainCaption = "Velmora - Allow or Block through firewall";

// The push buttons a window shows, in client coordinates, left to right:
// each area that a frame of pixels unlike the face around it closes in, and
// that no larger one holds (a caption or focus box stands inside its
// button). The top-left pixel is taken as the face.
std::vector<ScreenRect> FramedAreas(const WindowPicture& picture);

inline void PrintTo(const ScreenRect& r, std::ostream* out) {
  *out << "{" << r.Left << ", " << r.Top << ", " << r.Width << ", " << r.Height << "}";
}

struct Point {
  int X, Y;
};
constexpr Point Centre(const ScreenRect& r) { return {r.Left + r.Width / 2, r.Top + r.Height / 2}; }

class ProgramWindowTest : public ::testing::Test {
 protected:
  explicit ProgramWindowTest(std::string folderPrefix) : folderPrefix_(std::move(folderPrefix)) {}

  static void SetUpTestSuite() { session_ = new X11Session(); }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }
  void SetUp() override;
  void TearDown() override;

  static const X11Session& X() { return *session_; }
  const std::filesystem::path& Folder() const { return folder_->Path(); }
  const std::string& Store() const { return store_; }

  // The store named, for fwstore and the program.
  ChildOptions StoreOptions() const { return {.environment = {{"FWSTORE_PATH", store_}}}; }
  // The program's: the test's store (unless `options` names another), this
  // display, and the test's folder as its home.
  ChildOptions ProgramOptions(ChildOptions options = {}) const;

  // Starts `program` with ProgramOptions(options) beside the test and waits
  // for a window with the main caption that is not among `ignore`; None
  // (and a failure) when none came.
  Window Start(const std::string& program, const ChildOptions& options = {}, const std::vector<Window>& ignore = {});

  // The window's buttons on the screen (client coordinates), left to right,
  // once all `count` are drawn; fails the test when they are not.
  std::vector<ScreenRect> Buttons(Window window, std::size_t count = 3) const;
  void ClickClient(Window window, Point p) const;
  // The window is given the focus first: a message box that took it is
  // gone, and its program may still be leaving the box's modal loop, where
  // a click on its window is dropped.
  void ClickWhenFocused(Window window, const ScreenRect& button) const;

  // Two windows of the program from one folder, as a user opens it twice.
  // Both open centred, one over the other: the second is moved below the
  // first, so that a click reaches the window meant. Fails the test when
  // either did not appear or the second did not move.
  std::vector<Window> StartTwoWindowsApart(const std::string& program);

  // What the window's client area shows.
  WindowPicture Picture(Window window) const;
  // What it shows once it has settled into looking otherwise than `before`
  // (the same in two pictures in a row): a window that took a click and
  // shows what came of it. Nothing when it did not within the time a
  // window takes to appear.
  std::optional<WindowPicture> SettledChange(Window window, const WindowPicture& before) const;

  // The programs started, the last last.
  std::vector<std::unique_ptr<ChildProcess>> programs_;

 private:
  static X11Session* session_;
  std::string folderPrefix_;
  std::unique_ptr<SharedTemporaryFolder> folder_;
  std::string store_;
};
