#pragma once
// Reading a range of an open file by position, for the entries of an archive that stays on disk.
// Several streams may read the same descriptor at once: each keeps its own position (pread), and
// small reads go through a fixed buffer so a byte-at-a-time reader costs no call per byte.

#include "core/stream.h"

class FileRStream : public Stream {
 public:
  // The descriptor is not owned and must outlive the stream; `size` is the file's size.
  FileRStream(int fd, U32 size) : mFd(fd), mSize(size) {}

  U32 getPosition() const override { return mPos; }
  bool setPosition(U32 pos) override;
  U32 getStreamSize() const override { return mSize; }

 protected:
  U32 readBytes(U32 size, void* dst) override;

 private:
  // Reads until `size` bytes arrived, the file ends or an error; how many arrived.
  U32 readAt(U32 pos, U32 size, U8* dst);

  static constexpr U32 kBufferSize = 16 * 1024;

  int mFd;
  U32 mSize;
  U32 mPos = 0;
  U32 mBufferStart = 0;  // file position of mBuffer[0]
  U32 mBufferFill = 0;
  U8 mBuffer[kBufferSize];
};
