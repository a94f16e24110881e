/*
 * Copies a rectangle of the screen into a bitmap and writes it as an uncompressed BMP. For
 * windows, each is first made to paint, then their rectangles are joined, widened and clipped to
 * the desktop before the same copying runs. The pixels come from the screen itself, so whatever
 * covers a window is in the picture too.
 */
#include "Screenshot.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "base/Win32Handles.h"

bool SaveScreenshot(const RECT& area, const std::wstring& file) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return false;

  const UniqueScreenDc screen(GetDC(nullptr));
  const UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
  const UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
  if (!screen.get() || !memory.get() || !bitmap.get()) return false;
  const HGDIOBJ previous = SelectObject(memory.get(), bitmap.get());
  const bool copied = BitBlt(memory.get(), 0, 0, width, height, screen.get(), area.left, area.top, SRCCOPY);
  // GetDIBits needs the bitmap selected into no device context, so it comes out before the rows
  // are read.
  SelectObject(memory.get(), previous);
  if (!copied) return false;

  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;  // bottom-up, as BMP files store rows
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  // BMP rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes, stored as 16.
  const DWORD stride = ((static_cast<DWORD>(width) * 3 + 3) / 4) * 4;
  header.biSizeImage = stride * static_cast<DWORD>(height);
  std::vector<char> pixels(header.biSizeImage);
  BITMAPINFO info{};
  info.bmiHeader = header;
  if (!GetDIBits(memory.get(), bitmap.get(), 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS))
    return false;

  BITMAPFILEHEADER fileHeader{};
  fileHeader.bfType = 0x4D42;  // "BM"
  // 24-bit pixels need no colour table, so they start right after the two headers, at 14 + 40 =
  // 54.
  fileHeader.bfOffBits = sizeof fileHeader + sizeof header;
  fileHeader.bfSize = fileHeader.bfOffBits + header.biSizeImage;
  std::ofstream out(std::filesystem::path(file), std::ios::binary);
  out.write(reinterpret_cast<const char*>(&fileHeader), sizeof fileHeader);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  return static_cast<bool>(out);
}

namespace {

constexpr int ScreenshotMargin = 12;

// The origin is negative when a monitor lies left of or above the primary one.
RECT DesktopArea() {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// Another process's window has painted once its thread has answered a sent
// message and a forced repaint of frame and contents.
void LetItPaint(HWND window) {
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
}

}  // namespace

bool SaveScreenshotOf(const std::vector<HWND>& windows, const std::wstring& file) {
  RECT area{};
  for (HWND window : windows) {
    LetItPaint(window);
    RECT rect;
    if (!GetWindowRect(window, &rect)) return false;
    // UnionRect ignores an empty rectangle, so the first window replaces the zero area and does
    // not stretch it to 0,0.
    UnionRect(&area, &area, &rect);
  }
  InflateRect(&area, ScreenshotMargin, ScreenshotMargin);
  const RECT desktop = DesktopArea();
  // Windows wholly off the desktop leave an empty area, which SaveScreenshot refuses.
  IntersectRect(&area, &area, &desktop);
  return SaveScreenshot(area, file);
}
