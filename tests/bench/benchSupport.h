#pragma once
// What the benchmarks of game objects share: a volume that serves every file (its one byte is
// never read: the extension's constructor builds the shape in code), and a console consumer that
// keeps the lines off the terminal.

#include <string>
#include <vector>

#include "core/resManager.h"

namespace bench {

struct AnyFileVolume : ResourceVolume {
  bool findFile(const char* path, std::string* actual) override {
    *actual = path;
    return true;
  }
  bool readFile(const char*, std::vector<U8>* bytes) override {
    bytes->assign(1, 'x');
    return true;
  }
};

inline void discardLine(U32, const char*) {}

}  // namespace bench
