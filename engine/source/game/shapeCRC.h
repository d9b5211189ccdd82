#pragma once
// The shape version check that shape and image datablocks share: the server records the CRC of its
// shape file, a client refuses a shape whose file differs from the server's.

#include "console/console.h"
#include "core/resManager.h"
#include "core/stringFunctions.h"
#include "ts/tsShape.h"

inline bool validateShapeCRC(const Resource<TSShape>& shape, const char* shapeName, bool server, U32& crc,
                             char errorBuffer[256]) {
  Con::printf("Validation required for shape: %s", shapeName);
  if (server) {
    crc = shape.getCRC();
    return true;
  }
  if (shape.getCRC() != crc) {
    dSprintf(errorBuffer, 256, "Shape \"%s\" does not match version on server.", shapeName);
    return false;
  }
  return true;
}
