/*
 * Copies from the caller's bytes, keeping mPos at or below mSize so the remaining count cannot
 * underflow.
 */
#include "core/memStream.h"

#include <cstring>

bool MemStream::setPosition(U32 pos) {
  if (pos > mSize) return false;
  mPos = pos;
  setStatus(Ok);
  return true;
}

U32 MemStream::readBytes(U32 size, void* dst) {
  U32 avail = mSize - mPos;
  U32 n = size < avail ? size : avail;
  if (n > 0) std::memcpy(dst, mData + mPos, n);
  mPos += n;
  return n;
}
