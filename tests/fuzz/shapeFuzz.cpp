// Feeds arbitrary text to the shape file loader: every input is either a shape that passes the
// loader's own checks or a refusal with a reason; no crash, no sanitizer report.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "ts/tsShape.h"
#include "ts/tsShapeLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384)
    return 0;
  std::string error;
  std::unique_ptr<TSShape> shape(loadTSShapeText(reinterpret_cast<const char*>(data), U32(size), &error));
  if (!shape && error.empty())
    __builtin_trap();   // a refusal always says why
  return 0;
}
