#include "main/programLog.h"

#include <cstdio>

#include "console/console.h"

namespace {
struct ProgramLogState {
  FILE* file = nullptr;
  bool consuming = false;
};

ProgramLogState& logState() {
  static ProgramLogState state;
  return state;
}

// Each line is flushed as it is printed, so a hung or killed program still leaves its last words
// on the terminal and in the log.
void consume(U32, const char* line) {
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  if (FILE* file = logState().file) {
    std::fputs(line, file);
    std::fputc('\n', file);
    std::fflush(file);
  }
}
}  // namespace

void ProgramLog::open(const std::string& logPath) {
  close();
  ProgramLogState& s = logState();
  s.file = std::fopen(logPath.c_str(), "w");
  Con::addConsumer(&consume);
  s.consuming = true;
}

void ProgramLog::close() {
  ProgramLogState& s = logState();
  if (s.consuming)
    Con::removeConsumer(&consume);
  s.consuming = false;
  if (s.file)
    std::fclose(s.file);
  s.file = nullptr;
  std::fflush(stdout);
}
