// The system's private-namespace calls, reached through pointers so that a
// test can put failing ones in their place and see how the lock answers.
// Only SystemLock.cpp and its tests include it.
#pragma once

#include <windows.h>

struct PrivateNamespaceCalls {
  HANDLE(WINAPI* createBoundary)(LPCWSTR name, ULONG flags);
  BOOL(WINAPI* addSidToBoundary)(HANDLE* boundary, PSID requiredSid);
  VOID(WINAPI* deleteBoundary)(HANDLE boundary);
  HANDLE(WINAPI* createNamespace)(LPSECURITY_ATTRIBUTES attributes, LPVOID boundary, LPCWSTR aliasPrefix);
  HANDLE(WINAPI* openNamespace)(LPVOID boundary, LPCWSTR aliasPrefix);
  BOOLEAN(WINAPI* closeNamespace)(HANDLE ns, ULONG flags);
};

// The calls the lock makes: the system's own unless a test replaced them.
PrivateNamespaceCalls& NamespaceCalls();

// The calls of the system itself.
PrivateNamespaceCalls SystemNamespaceCalls();
