#include "platformWin32/win32Kernel.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// Our own fallback directory must be ours alone: another user could otherwise hold the lock.
bool usablePrivateDirectory(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  return ::lstat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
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
  for (const char* var : {"GAME_RUNTIME_DIR", "XDG_RUNTIME_DIR"}) {
    const char* value = std::getenv(var);
    if (value && *value) return value;
  }
  std::string dir = "/tmp/" + std::to_string(::getuid());
  return usablePrivateDirectory(dir) ? dir : std::string();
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
  std::string dir = Win32Kernel::runtimeDirectory();
  if (dir.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  std::string path = dir + "/" + lockFileName(name);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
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
