#pragma once
// A shared handle to a string of the console's tag table, as the network carries it. Copies share
// one counted record holding the tag number and the text; the empty handle has tag 0 and text "".

#include "core/types.h"

class BitStream;

class NetStringHandle {
public:
  NetStringHandle() = default;
  // Tags the text (the same text always gives the same tag); null or "" gives the empty handle.
  explicit NetStringHandle(const char* text);
  // An existing tag; a tag the console does not know gives the empty handle.
  explicit NetStringHandle(U32 tag);
  NetStringHandle(const NetStringHandle& other);
  NetStringHandle(NetStringHandle&& other) noexcept;
  NetStringHandle& operator=(const NetStringHandle& other);
  NetStringHandle& operator=(NetStringHandle&& other) noexcept;
  ~NetStringHandle();

  bool isNull() const { return mRecord == nullptr; }
  U32 getIndex() const;         // the tag number, 0 when empty
  const char* getString() const;   // "" when empty
  // Handles sharing this one's record, this one included (0 when empty).
  U32 getRefCount() const;
  void clear();

  // Equal when they name the same tag.
  bool operator==(const NetStringHandle& other) const { return getIndex() == other.getIndex(); }
  bool operator!=(const NetStringHandle& other) const { return getIndex() != other.getIndex(); }

private:
  struct Record;
  void release();
  Record* mRecord = nullptr;
};

// Both halves share the console's tag table, so a handle travels as its tag: a flag (not empty),
// then the tag as 32 bits.
void writeNetStringHandle(BitStream* stream, const NetStringHandle& handle);
// False when the tag read is one the console does not know (the handle is then empty).
bool readNetStringHandle(BitStream* stream, NetStringHandle* handle);
