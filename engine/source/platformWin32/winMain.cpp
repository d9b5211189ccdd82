/*
 * Runs the process from start to end: hooks the keyboard, saves the accessibility records, claims
 * the single-instance mutex, builds the arguments and font bitmap, and calls platformMain. The
 * entry, the hook callback and the accessibility functions share gShell. The records must be read
 * before they are written, since a write uses only what was saved. A C-style main comes in through
 * enterFromMain, which joins its arguments into the one line that is split again later.
 */
#include "platformWin32/winMain.h"

#include <cctype>
#include <cstring>

#include "platform/platformWindow.h"
#include "platformWin32/platformMain.h"
#include "platformWin32/win32Gdi.h"
#include "platformWin32/win32Input.h"
#include "platformWin32/win32Kernel.h"
#include "platformWin32/win32PlatState.h"
#include "platformWin32/win32SystemParams.h"

namespace {
Win32ShellState gShell;

constexpr DWORD HotKeyFlags = 0xC;  // HOTKEYACTIVE | CONFIRMHOTKEY, the same bits in all three records

// The cast is needed because isspace is undefined for negative values other than EOF, which a
// plain char above 0x7F can be.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool isKeyMessage(WPARAM message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

// cbSize has to be set before the call or the read fails. A failed read leaves a zeroed record and
// a false flag, which makes writeRecord skip it.
template <class Record>
void readRecord(UINT action, Record& saved, bool& savedOk) {
  Record record{};
  record.cbSize = sizeof(Record);
  savedOk = SystemParametersInfoW(action, sizeof(Record), &record, 0) != FALSE;
  saved = savedOk ? record : Record{};
}

template <class Record>
void writeRecord(UINT action, const Record& saved, bool savedOk, bool allow) {
  if (!savedOk) return;
  // Changes go into a copy, so the saved record can still restore the user's settings later.
  Record record = saved;
  if (!allow) {
    if (record.dwFlags & 0x1)  // the feature is on: its hot keys are the user's way to turn it off
      return;
    // Only the two hot-key bits go: flags of 0x1FC become 0x1F0.
    record.dwFlags &= ~HotKeyFlags;
  }
  SystemParametersInfoW(action, sizeof(Record), &record, 0);
}
}  // namespace

namespace Win32Shell {

Win32ShellState& state() { return gShell; }

void reset() {
  // Has to come first, as the assignment below would lose the only pointers to the allocated
  // words.
  freeArgumentVector();
  gShell = Win32ShellState();
}

void saveAccessibilitySettings() {
  readRecord(SPI_GETSTICKYKEYS, gShell.savedStickyKeys, gShell.stickyKeysSaved);
  readRecord(SPI_GETTOGGLEKEYS, gShell.savedToggleKeys, gShell.toggleKeysSaved);
  readRecord(SPI_GETFILTERKEYS, gShell.savedFilterKeys, gShell.filterKeysSaved);
}

void buildArgumentVector(const char* commandLine) {
  freeArgumentVector();
  GetModuleFileNameA(nullptr, gShell.moduleName, Win32ShellState::ModuleNameSize);
  // Points into gShell itself, so this element is not allocated and must not be deleted.
  gShell.argv.push_back(gShell.moduleName);
  // No quoting: a quoted path with blanks becomes several words, quotes included.
  const char* p = commandLine ? commandLine : "";
  while (*p) {
    while (*p && isSpace(*p)) ++p;
    // White space at the end of the line stops here instead of adding an empty word.
    if (!*p) break;
    const char* start = p;
    while (*p && !isSpace(*p)) ++p;
    size_t length = size_t(p - start);
    char* word = new char[length + 1];
    std::memcpy(word, start, length);
    word[length] = '\0';
    gShell.argv.push_back(word);
  }
  // For "-game  demo" the vector is now the module name, "-game", "demo" and null.
  gShell.argv.push_back(nullptr);
}

void freeArgumentVector() {
  // Starts at 1 to pass over moduleName; deleting the closing null does nothing.
  for (size_t i = 1; i < gShell.argv.size(); ++i) delete[] gShell.argv[i];
  gShell.argv.clear();
  gShell.argv.shrink_to_fit();
}

// The closing null is not counted, so two words give 3 with the module name.
S32 getArgumentCount() { return gShell.argv.empty() ? 0 : S32(gShell.argv.size() - 1); }

std::string buildCommandLine(int argc, const char* const* argv) {
  std::string line;
  // The program name is left out because buildArgumentVector supplies its own; an argc of 0 or 1
  // gives an empty line.
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

int enterFromMain(int argc, const char* const* argv) {
  std::string line = buildCommandLine(argc, argv);
  return WinMain(GetModuleHandleW(nullptr), nullptr, line.data(), SW_SHOWNORMAL);
}

}  // namespace Win32Shell

bool isBlockedShortcutKey(const KBDLLHOOKSTRUCT* key) {
  if (!key) return false;
  bool altDown = (key->flags & LLKHF_ALTDOWN) != 0;
  switch (key->vkCode) {
    case VK_ESCAPE:
      // The hook record flags Alt but not Control, so Control is asked for; a negative key state
      // means it is down.
      return altDown || GetKeyState(VK_CONTROL) < 0;
    case VK_SPACE:
    case VK_RETURN:
      return altDown;
    case VK_LWIN:
    case VK_RWIN:
      return true;
    default:
      return false;
  }
}

// Returning nonzero swallows the key. Whatever is not blocked goes on to the next hook in the
// chain.
LRESULT lowLevelKeyboardProc(int code, WPARAM wParam, LPARAM lParam) {
  // Only while the game is in front: behind another window the system keys work as usual.
  if (code == HC_ACTION && isKeyMessage(wParam) && PlatformWindow::get().isAppActive() &&
      isBlockedShortcutKey(reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam)))
    return 1;
  return CallNextHookEx(gShell.keyboardHook, code, wParam, lParam);
}

void allowAccessibilityShortcutKeys(bool allow) {
  writeRecord(SPI_SETSTICKYKEYS, gShell.savedStickyKeys, gShell.stickyKeysSaved, allow);
  writeRecord(SPI_SETTOGGLEKEYS, gShell.savedToggleKeys, gShell.toggleKeysSaved, allow);
  writeRecord(SPI_SETFILTERKEYS, gShell.savedFilterKeys, gShell.filterKeysSaved, allow);
}

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  gShell.keyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, lowLevelKeyboardProc, GetModuleHandleW(nullptr), 0);

  Win32Shell::saveAccessibilitySettings();
  allowAccessibilityShortcutKeys(true);

  gShell.mutex = CreateMutexW(nullptr, FALSE, L"EngineIsRunning");
  // Read directly after the create, before another call can replace the last error.
  if (GetLastError() == ERROR_ALREADY_EXISTS)
    return 0;  // another instance runs; it owns the window, the scripts and the output

  Win32Shell::buildArgumentVector(commandLine);

  Win32PlatState& plat = winState();
  plat.appInstance = instance;
  // The context and bitmap must exist before platformMain runs, as the font code renders through
  // them.
  plat.fontDC = CreateCompatibleDC(nullptr);
  plat.fontBMP =
      CreateCompatibleBitmap(plat.fontDC, Win32PlatState::GlyphBitmapSize, Win32PlatState::GlyphBitmapSize);

  int result = platformMain(Win32Shell::getArgumentCount(), const_cast<const char**>(gShell.argv.data()));

  DeleteObject(plat.fontBMP);
  DeleteObject(plat.fontDC);
  plat.fontBMP = nullptr;
  plat.fontDC = nullptr;

  // Waits until platformMain has returned, because it was given pointers into this vector.
  Win32Shell::freeArgumentVector();
  CloseHandle(gShell.mutex);
  gShell.mutex = nullptr;
  UnhookWindowsHookEx(gShell.keyboardHook);
  gShell.keyboardHook = nullptr;
  // The restore form: the user's settings exactly as they were when the game started.
  allowAccessibilityShortcutKeys(true);
  return result;
}
