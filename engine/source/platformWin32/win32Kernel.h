#pragma once
// The kernel calls of the shell: named mutexes, handles, the last error, the module's file name
// and the tick count.
//
// A named mutex is a file lock (flock) on "<name>.lock" in the user's runtime directory
// ($GAME_RUNTIME_DIR if set, else $XDG_RUNTIME_DIR, else /tmp/<uid>). The folder must be the
// user's own and writable by no one else, and the lock file is never reached through a link;
// otherwise the instance that gets the lock warns once, naming the folder, and locks in
// /tmp/<uid>. The first creator holds the lock; any later create of the same name, in this
// process or another, gets a handle and ERROR_ALREADY_EXISTS. The lock goes with its handle or
// with the process, so a crashed holder locks nobody out.

#include <string>
#include <vector>

#include "platformWin32/win32Types.h"

struct Win32KernelState {
  struct MutexHandle {
    HANDLE handle = nullptr;
    std::string name;
    int fd = -1;  // open (and locked) only for the creator
  };
  DWORD lastError = ERROR_SUCCESS;
  std::vector<MutexHandle> mutexes;
  U32 nextHandleId = 1;
};

namespace Win32Kernel {
Win32KernelState& state();
// Closes every handle still open (releasing their locks) and clears the last error.
void reset();
// The directory the named mutexes lock in: the configured one when it is private, else the
// fallback ("" when that cannot be used either).
std::string runtimeDirectory();
// Whether this process holds the named mutex.
bool holdsMutex(const char* name);
}  // namespace Win32Kernel

DWORD GetLastError();
void SetLastError(DWORD error);
// Not owned by the caller whatever initialOwner says: the shell only asks whether it existed.
// Null (and the last error set) when the runtime directory or the lock file cannot be used.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
BOOL CloseHandle(HANDLE handle);
// The program's path from /proc/self/exe, truncated to size - 1 characters and terminated;
// returns the length copied (size when truncated).
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
// The one module of the program (null asks for it, as on Windows).
HMODULE GetModuleHandleW(LPCWSTR moduleName);
// The operating system's 32-bit tick count: the platform clock's, which the main loop advances.
DWORD GetTickCount();
