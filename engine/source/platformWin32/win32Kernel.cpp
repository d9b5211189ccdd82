#include "platformWin32/win32Kernel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platformClocks.h"

namespace {
Win32KernelState gKernel;

// Mutex names become file names: letters, digits, '-' and '_' stay, anything else becomes '_'.
std::string lockFileName(LPCWSTR name) {
  std::string out;
  for (const wchar_t* c = name; *c; ++c) {
    wchar_t ch = *c;
    bool plain = (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z') || (ch >= L'0' && ch <= L'9') ||
                 ch == L'-' || ch == L'_';
    out += plain ? char(ch) : '_';
  }
  return out + ".lock";
}

std::string narrowName(LPCWSTR name) {
  std::string out;
  for (const wchar_t* c = name; *c; ++c) out += (*c > 0 && *c < 128) ? char(*c) : '?';
  return out;
}

// The lock may only live in a folder of this user's that no one else can write to: anyone who can
// write there could hold the lock, or plant a link where the lock file goes.
bool isPrivateFolder(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
         (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The folder, opened; -1 when it is missing or not private. Checked on the open folder, so it
// cannot be swapped between the check and the use.
int openPrivateFolder(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 && !isPrivateFolder(fd)) {
    ::close(fd);
    fd = -1;
  }
  return fd;
}

std::string fallbackDirectory() {
  std::string dir = "/tmp/" + std::to_string(::getuid());
  ::mkdir(dir.c_str(), 0700);
  return dir;
}

// The folder named by the environment, "" when neither variable is set.
std::string configuredDirectory() {
  for (const char* var : {"GAME_RUNTIME_DIR", "XDG_RUNTIME_DIR"}) {
    const char* value = std::getenv(var);
    if (value && *value) return value;
  }
  return "";
}

// The lock file in dir, opened (never through a link); -1 when that cannot be done safely.
int openLockFile(const std::string& dir, const std::string& fileName) {
  int dirFd = openPrivateFolder(dir);
  if (dirFd < 0) return -1;
  int fd = ::openat(dirFd, fileName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  ::close(dirFd);
  return fd;
}
}  // namespace

namespace Win32Kernel {

Win32KernelState& state() { return gKernel; }

void reset() {
  for (auto& m : gKernel.mutexes)
    if (m.fd >= 0) ::close(m.fd);
  gKernel = Win32KernelState();
}

std::string runtimeDirectory() {
  std::string configured = configuredDirectory();
  if (!configured.empty()) {
    int fd = openPrivateFolder(configured);
    if (fd >= 0) {
      ::close(fd);
      return configured;
    }
  }
  std::string fallback = fallbackDirectory();
  int fd = openPrivateFolder(fallback);
  if (fd < 0) return "";
  ::close(fd);
  return fallback;
}

bool holdsMutex(const char* name) {
  for (const auto& m : gKernel.mutexes)
    if (m.fd >= 0 && m.name == name) return true;
  return false;
}

}  // namespace Win32Kernel

DWORD GetLastError() { return gKernel.lastError; }

void SetLastError(DWORD error) { gKernel.lastError = error; }

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL, LPCWSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string fileName = lockFileName(name);
  std::string refused;
  std::string dir = configuredDirectory();
  int fd = dir.empty() ? -1 : openLockFile(dir, fileName);
  if (fd < 0) {
    refused = dir;
    dir = fallbackDirectory();
    fd = openLockFile(dir, fileName);
  }
  if (fd < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  // Each open is its own lock holder, so a second create in this process is refused like one in
  // another process.
  bool existed = false;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    existed = true;
    break;
  }
  if (existed) {
    ::close(fd);
    fd = -1;
  } else if (!refused.empty()) {
    // Said only by the instance that runs: a second one stays as quiet as ever. The console is
    // not up yet, so this goes straight to the terminal.
    std::fprintf(stderr, "Warning: the lock folder %s is not private to this user; using %s instead.\n",
                 refused.c_str(), dir.c_str());
  }
  HANDLE handle = reinterpret_cast<HANDLE>(std::uintptr_t(gKernel.nextHandleId++) << 4 | 0x4);
  gKernel.mutexes.push_back({handle, narrowName(name), fd});
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL CloseHandle(HANDLE handle) {
  for (auto it = gKernel.mutexes.begin(); it != gKernel.mutexes.end(); ++it) {
    if (it->handle != handle) continue;
    if (it->fd >= 0) ::close(it->fd);
    gKernel.mutexes.erase(it);
    return TRUE;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

DWORD GetModuleFileNameA(HMODULE, LPSTR fileName, DWORD size) {
  if (!fileName || size == 0) return 0;
  char path[4096];
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length < 0) {
    fileName[0] = '\0';
    return 0;
  }
  DWORD copied = getMin<DWORD>(DWORD(length), size - 1);
  std::memcpy(fileName, path, copied);
  fileName[copied] = '\0';
  return DWORD(length) >= size ? size : copied;
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  // Only the program itself is a module here.
  return moduleName ? nullptr : reinterpret_cast<HMODULE>(std::uintptr_t(0x400000));
}

DWORD GetTickCount() { return Platform::getTickCount(); }
