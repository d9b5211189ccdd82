#pragma once
// The compression methods zip entries are read with: stored (0) and deflated (8).

#include "core/stream.h"

class Compressor {
 public:
  virtual ~Compressor() = default;
  virtual S32 getMethod() const = 0;

  // A stream of uncompressedSize bytes decoded from the compressedSize bytes at the source's
  // position. The caller owns it; the source is not owned and must outlive it.
  virtual Stream* createReadStream(Stream* source, U32 compressedSize, U32 uncompressedSize) = 0;

  // The compressor of a zip compression method; nullptr for one we cannot read.
  static Compressor* findCompressor(S32 method);
};
