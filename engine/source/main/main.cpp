// The `game` program: `game [-project DIR] [script] [args...]`.

#include "main/standardMainLoop.h"

int main(int argc, char** argv) {
  return StandardMainLoop::run(argc, const_cast<const char**>(argv));
}
