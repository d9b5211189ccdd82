/*
 * Builds checked reads, line reads and forward skips on the virtual readBytes(), which advances
 * the position and may return less than asked. Only read() and readLine() set a status here;
 * skipForwardTo() reports through its result.
 */
#include "core/stream.h"

#include <cstring>

bool Stream::read(U32 size, void* dst) {
  if (size == 0) return true;
  U32 got = readBytes(size, dst);
  if (got < size) {
    std::memset(static_cast<U8*>(dst) + got, 0, size - got);
    // A short read after an error stays an error.
    if (mStatus != IOError)
      setStatus(EOS);
    return false;
  }
  return true;
}

bool Stream::readLine(char* buffer, U32 bufferSize) {
  if (bufferSize > 0) buffer[0] = '\0';
  if (atEnd()) {
    setStatus(EOS);
    return false;
  }
  U32 len = 0;
  char c;
  while (readBytes(1, &c) == 1 && c != '\n') {
    // Characters that do not fit are still consumed, so the next call starts on a new line.
    if (len + 1 < bufferSize) buffer[len++] = c;
  }
  if (len > 0 && buffer[len - 1] == '\r') len--;
  if (bufferSize > 0) buffer[len] = '\0';
  return true;
}

bool Stream::skipForwardTo(U32 pos) {
  if (pos < getPosition() || pos > getStreamSize())
    return false;
  U8 scratch[4096];
  while (getPosition() < pos) {
    // Computed afresh each pass, because readBytes() moves the position.
    const U32 left = pos - getPosition();
    const U32 chunk = left < sizeof(scratch) ? left : U32(sizeof(scratch));
    if (readBytes(chunk, scratch) != chunk)
      return false;
  }
  return true;
}
