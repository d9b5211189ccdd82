// exec and eval: running script files and script text from script.

#include "console/console.h"

ConsoleFunction(exec, bool, 2, 4, "exec(fileName)") { return Con::executeFile(argv[1]); }

ConsoleFunction(eval, const char*, 2, 2, "eval(scriptText)") { return Con::evaluate(argv[1], false, nullptr); }
