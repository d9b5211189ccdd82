#pragma once
// The process entry of the game as on Windows: it holds the system's short-cut keys back while the
// game is in front, keeps the user's accessibility short-cut settings, lets only one instance run
// ("EngineIsRunning"), splits the command line at white space into the argument vector and runs
// the platform's main.

#include <string>
#include <vector>

#include "platformWin32/win32Types.h"

struct Win32ShellState {
  static constexpr DWORD ModuleNameSize = 256;

  HHOOK keyboardHook = nullptr;
  // The user's settings as read at start-up; a record whose read failed is never written back.
  STICKYKEYS savedStickyKeys{};
  TOGGLEKEYS savedToggleKeys{};
  FILTERKEYS savedFilterKeys{};
  bool stickyKeysSaved = false;
  bool toggleKeysSaved = false;
  bool filterKeysSaved = false;
  HANDLE mutex = nullptr;
  // Element 0 points at moduleName; the others are allocated copies of the command line's words.
  // A null follows the last element, as after a C program's arguments.
  char moduleName[ModuleNameSize] = {};
  std::vector<char*> argv;
};

namespace Win32Shell {
Win32ShellState& state();
// Frees the argument vector and forgets everything (handles are not closed: the stand-ins'
// own resets do that).
void reset();

// Reads the three accessibility records into the saved ones.
void saveAccessibilitySettings();
// The argument vector of a command line (see Win32ShellState::argv); replaces any earlier one.
void buildArgumentVector(const char* commandLine);
void freeArgumentVector();
S32 getArgumentCount();

// What a Linux main hands the entry: its arguments after the program name joined by blanks.
std::string buildCommandLine(int argc, const char* const* argv);
// The Linux main's way into the entry.
int enterFromMain(int argc, const char* const* argv);
}  // namespace Win32Shell

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);
LRESULT lowLevelKeyboardProc(int code, WPARAM wParam, LPARAM lParam);
// Alt+Escape, Alt+Space, Alt+Enter, Ctrl+Escape and both Windows keys.
bool isBlockedShortcutKey(const KBDLLHOOKSTRUCT* key);
// true: write the saved records back unchanged. false: for each feature that is off, write its
// saved record with the hot-key flags cleared. Records are written Sticky, Toggle, Filter.
void allowAccessibilityShortcutKeys(bool allow);
