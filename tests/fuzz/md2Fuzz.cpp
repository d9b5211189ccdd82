// Arbitrary bytes as an MD2 model file. Every input must give a shape or one refusal: no crash,
// no sanitizer report, and a shape's mesh always stays within its own lists.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "console/console.h"
#include "core/memStream.h"
#include "ts/md2Import.h"

namespace {
void discardLine(U32, const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Large inputs only make the blocks longer; the checks are the same.
  if (size > 65536) return 0;
  Con::init();
  Con::addConsumer(discardLine);

  MemStream stream(data, U32(size));
  std::unique_ptr<TSShape> shape(importMD2Shape(stream, "fuzz.md2"));
  if (shape) {
    const TSMesh& mesh = *shape->meshes.at(0);
    if (!mesh.isValid() || mesh.verts.size() > 32768 || mesh.tverts.size() != mesh.verts.size())
      __builtin_trap();
  }
  shape.reset();
  Con::removeConsumer(discardLine);
  Con::shutdown();
  return 0;
}
