#pragma once
// A stream over bytes in memory (a file's contents as loaded).

#include "core/stream.h"

class MemStream : public Stream {
 public:
  // Reads the caller's bytes; the caller keeps them alive while the stream is used.
  MemStream(const void* data, U32 size) : mData(static_cast<const U8*>(data)), mSize(size) {}

  U32 getPosition() const override { return mPos; }
  bool setPosition(U32 pos) override;
  U32 getStreamSize() const override { return mSize; }
  const U8* getBuffer() const { return mData; }

 protected:
  U32 readBytes(U32 size, void* dst) override;

 private:
  const U8* mData;
  U32 mSize;
  U32 mPos = 0;
};
