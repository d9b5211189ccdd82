#pragma once
// The program's console output: every line goes to the terminal and to a log file.

#include <string>

struct ProgramLog {
  // Starts writing (a file that cannot be opened leaves the terminal alone in use).
  static void open(const std::string& logPath);
  static void close();
};
