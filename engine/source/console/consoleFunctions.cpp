// The console's own functions: printing at the three levels and function tests.

#include <string>

#include "console/console.h"
#include "console/consoleInternal.h"

namespace {
// Starts at 1 because argv[0] is the function's name. Pieces are joined with nothing between them,
// so the arguments "a" and "b" print as "ab" on one line.
void printJoined(ConsoleLogEntry::Level level, S32 argc, const char** argv) {
  std::string text;
  for (S32 i = 1; i < argc; ++i)
    text += argv[i];
  Con::printLine(level, text.c_str());
}
}  // namespace

// The name counts towards the 2, so one text is required.
ConsoleFunction(echo, void, 2, 0, "echo(text [, ... ])") { printJoined(ConsoleLogEntry::Normal, argc, argv); }

ConsoleFunction(warn, void, 2, 0, "warn(text [, ... ])") { printJoined(ConsoleLogEntry::Warning, argc, argv); }

ConsoleFunction(error, void, 2, 0, "error(text [, ... ])") { printJoined(ConsoleLogEntry::Error, argc, argv); }

ConsoleFunction(isFunction, bool, 2, 2, "isFunction(funcName)") { return Con::isFunction(argv[1]); }
