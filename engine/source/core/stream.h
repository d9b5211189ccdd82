#pragma once
// Reading bytes from a source. Reads never go past the end: a short read fills what is missing with
// zeros and sets EOS, so a truncated file decodes to defaults rather than garbage.

#include <type_traits>

#include "core/types.h"

class Stream {
 public:
  enum Status { Ok = 0, EOS, IOError };

  virtual ~Stream() = default;

  Status getStatus() const { return mStatus; }
  bool isValid() const { return mStatus == Ok; }

  virtual U32 getPosition() const = 0;
  // False (and the position unchanged) beyond the end.
  virtual bool setPosition(U32 pos) = 0;
  virtual U32 getStreamSize() const = 0;
  bool atEnd() const { return getPosition() >= getStreamSize(); }

  // size bytes into dst; false when fewer were there.
  bool read(U32 size, void* dst);
  // A number as stored on disk (little-endian, as the machines that wrote our data).
  template <class T>
  bool read(T* value) {
    static_assert(std::is_arithmetic_v<T>, "raw reads are for numbers");
    return read(sizeof(T), value);
  }
  // One line without its "\n" or "\r\n", truncated to the buffer (the rest of the line is skipped).
  // False at the end of the data with nothing read.
  bool readLine(char* buffer, U32 bufferSize);

 protected:
  // Copies up to size bytes and advances; returns how many were copied.
  virtual U32 readBytes(U32 size, void* dst) = 0;
  void setStatus(Status status) { mStatus = status; }
  // For streams that only go forward: reaches a later position by reading and dropping the bytes
  // between. False for an earlier position, one past the end, or a short read.
  bool skipForwardTo(U32 pos);

 private:
  Status mStatus = Ok;
};
