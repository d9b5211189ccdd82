/*
 * Serves reads of an open file from a 16 KiB buffer or, for large requests, straight from the
 * descriptor. `readBytes` clamps the request to what the file has left, then copies buffered bytes
 * and refills through `readAt` until it is met. The buffer survives a change of position, because
 * each pass checks whether `mPos` falls inside it.
 */
#include "core/zip/fileRStream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

bool FileRStream::setPosition(U32 pos) {
  if (pos > mSize) return false;
  mPos = pos;
  setStatus(Ok);
  return true;
}

U32 FileRStream::readAt(U32 pos, U32 size, U8* dst) {
  U32 done = 0;
  while (done < size) {
    ssize_t got = ::pread(mFd, dst + done, size - done, off_t(pos) + done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // The file shrank under us, or the disk failed: what is missing is an error, not an end.
      setStatus(IOError);
      break;
    }
    done += U32(got);
  }
  return done;
}

U32 FileRStream::readBytes(U32 size, void* dst) {
  U32 left = mSize - mPos;
  U32 want = size < left ? size : left;
  U8* out = static_cast<U8*>(dst);
  U32 done = 0;
  while (done < want) {
    if (mPos >= mBufferStart && mPos < mBufferStart + mBufferFill) {
      U32 offset = mPos - mBufferStart;
      U32 n = mBufferFill - offset < want - done ? mBufferFill - offset : want - done;
      std::memcpy(out + done, mBuffer + offset, n);
      done += n;
      mPos += n;
      continue;
    }
    U32 rest = want - done;
    if (rest >= kBufferSize) {
      // Large reads go straight to the caller's memory.
      U32 got = readAt(mPos, rest, out + done);
      done += got;
      mPos += got;
      break;
    }
    U32 fill = mSize - mPos < kBufferSize ? mSize - mPos : kBufferSize;
    mBufferStart = mPos;
    mBufferFill = readAt(mPos, fill, mBuffer);
    // `readAt` has set IOError by now, and leaving keeps the loop from spinning. A partial fill is
    // still handed out first.
    if (mBufferFill == 0) break;
  }
  return done;
}
