/*
 * Waits for each message box in turn, reads it, optionally saves a picture and dismisses it, until
 * a wait runs out or a box refuses to close.
 */
#include "MessageBoxes.h"

#include <gtest/gtest.h>

#include "Screenshot.h"

std::vector<ShownBox> CloseMessageBoxes(const ProgramUnderTest& program, HWND main, std::chrono::milliseconds first,
                                        std::chrono::milliseconds next, const std::vector<std::wstring>& screenshots) {
  std::vector<ShownBox> shown;
  for (auto wait = first; HWND box = program.WaitForMessageBox(wait); wait = next) {
    shown.push_back(ReadMessageBox(box));
    // The box was just added, so size() - 1 is its index: the first box uses screenshots[0].
    if (shown.size() <= screenshots.size() && !screenshots[shown.size() - 1].empty()) {
      EXPECT_TRUE(SaveScreenshotOf({main, box}, screenshots[shown.size() - 1]));
    }
    PostMessageW(GetDlgItem(box, IDOK), WM_KEYDOWN, VK_RETURN, 0);
    // Up to 20 seconds. Searching again while the box is still open would record it twice.
    for (int i = 0; i < 400 && IsWindow(box); ++i) Sleep(50);
    if (IsWindow(box)) {
      ADD_FAILURE() << "Enter did not close the message box";
      break;
    }
  }
  return shown;
}

std::vector<std::wstring> TextsOf(const std::vector<ShownBox>& shown) {
  std::vector<std::wstring> texts;
  for (const ShownBox& box : shown) texts.push_back(box.Text);
  return texts;
}
