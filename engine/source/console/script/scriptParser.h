#pragma once
// Recursive-descent parser from tokens to a ScriptUnit. It stops at the first error and reports
// its line and reason; nesting is capped so that neither parsing nor evaluation can run the C++
// stack out on hostile input.

#include <string>

#include "console/script/scriptAst.h"

class ScriptParser {
public:
  // Deepest nesting of statements and expressions (parser recursion and tree height).
  static constexpr S32 MaxNesting = 256;

  // Parses `source` into `unit`. On failure returns false with the line and reason set.
  static bool parse(const char* source, ScriptUnit& unit, S32* errorLine, std::string* errorReason);
};
