#pragma once
// Decodes raw deflate data (zip method 8) through zlib, reading the compressed bytes from a source
// stream as it goes. Damaged data or a short source puts the stream in the IOError state.

#include <memory>

#include "core/stream.h"

class InflateRStream : public Stream {
 public:
  InflateRStream(Stream* source, U32 compressedSize, U32 uncompressedSize);
  ~InflateRStream() override;
  InflateRStream(const InflateRStream&) = delete;
  InflateRStream& operator=(const InflateRStream&) = delete;

  // False when zlib is not available to the program.
  static bool isAvailable();

  U32 getPosition() const override { return mPos; }
  // Decoding runs forward only: only the current position is accepted.
  bool setPosition(U32 pos) override { return pos == mPos; }
  U32 getStreamSize() const override { return mSize; }

 protected:
  U32 readBytes(U32 size, void* dst) override;

 private:
  struct Inflater;
  std::unique_ptr<Inflater> mInflater;
  Stream* mSource;
  U32 mCompressedLeft;
  U32 mSize;
  U32 mPos = 0;
};
