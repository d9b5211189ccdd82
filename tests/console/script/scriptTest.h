#pragma once
// The script language tests: the console fixture (fresh console and simulation, captured lines)
// plus helpers that run snippets as a file and read their result.

#include <string>
#include <vector>

#include "console/console.h"
#include "console/script/scriptEngineState.h"
#include "console/sim/sim.h"
#include "fixtures/consoleTestFixture.h"

class ScriptTest : public ConsoleTest {
protected:
  void SetUp() override {
    resetScriptEngineState();
    ConsoleTest::SetUp();
  }
  void TearDown() override {
    ConsoleTest::TearDown();
    resetScriptEngineState();
  }

  // Runs text as the file `file` and returns the value of its top-level return.
  std::string run(const std::string& text, const char* file = "test.cs") {
    return Con::evaluate(text.c_str(), false, file);
  }
  // The value of one expression.
  std::string value(const std::string& expr) { return run("return " + expr + ";"); }

  std::vector<std::string> errors() const { return linesAt(ConsoleLogEntry::Error); }
  std::vector<std::string> warnings() const { return linesAt(ConsoleLogEntry::Warning); }
};
