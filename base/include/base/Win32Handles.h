// Owners of the Win32 handles the program, its stand-ins and their tests
// take, each declared in one line over one template: the handle's type, the
// function that lets it go and, where "none" is not null, the value that
// means none (CreateFileW and FindFirstFileW answer INVALID_HANDLE_VALUE).
// Only the Windows build includes it; FileDescriptor.h is its POSIX peer.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max stay usable where this comes first
#endif
#include <windows.h>

#include <objbase.h>

#include "base/Unique.h"

inline HANDLE InvalidHandle() noexcept { return INVALID_HANDLE_VALUE; }

// A window the user closed is already gone; only a live one is destroyed.
inline void DestroyLiveWindow(HWND window) noexcept {
  if (IsWindow(window)) DestroyWindow(window);
}
// The screen's device context, as GetDC(nullptr) lends it.
inline void ReleaseScreenDc(HDC dc) noexcept { ReleaseDC(nullptr, dc); }

// Kernel objects: mutexes, processes, threads, pipe ends.
using UniqueHandle = UniqueAny<HANDLE, &CloseHandle>;
using UniqueFileHandle = UniqueAny<HANDLE, &CloseHandle, &InvalidHandle>;
using UniqueFindHandle = UniqueAny<HANDLE, &FindClose, &InvalidHandle>;
using UniqueRegistryKey = UniqueAny<HKEY, &RegCloseKey>;
using UniqueModule = UniqueAny<HMODULE, &FreeLibrary>;
// What the system hands out with LocalAlloc (FormatMessageW's text,
// CommandLineToArgvW's list, a converted security descriptor).
template <typename Pointer>
using UniqueLocalMemory = UniqueAny<Pointer, &LocalFree>;
template <typename Pointer>
using UniqueTaskMemory = UniqueAny<Pointer, &CoTaskMemFree>;
using UniqueFont = UniqueAny<HFONT, &DeleteObject>;
using UniqueBitmap = UniqueAny<HBITMAP, &DeleteObject>;
using UniqueIcon = UniqueAny<HICON, &DestroyIcon>;
using UniqueMemoryDc = UniqueAny<HDC, &DeleteDC>;
using UniqueScreenDc = UniqueAny<HDC, &ReleaseScreenDc>;
using UniqueWindow = UniqueAny<HWND, &DestroyLiveWindow>;
