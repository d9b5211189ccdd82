#pragma once
// Bit-exact packing of game state into packets between the server and client halves.
//
// Bits are stored least significant first: stream bit i is bit (i % 8) of byte i / 8, and every
// value is written from its lowest bit up. Values are packed exactly as given (integers keep their
// low bits, floats are truncated onto their grid); where a value must stay in range, the caller
// clamps before writing.
//
// Errors never throw and never touch memory outside the buffer: a read past the end of the data
// or a write past the end of the buffer sets the error flag. From then on, until reset(), every
// read yields zeros and every write is dropped, so a corrupt packet decodes to defaults.

#include "core/types.h"
#include "math/mPoint3.h"

class MatrixF;

class BitStream {
public:
  enum Status {
    Ok = 0,
    ReadPastEnd,    // a read wanted more bits than the data holds
    WritePastEnd,   // a write did not fit into the buffer
    BadPosition,    // setBitPosition outside the data
  };

  // Reads and writes over the caller's buffer of bufSize bytes; the caller keeps ownership.
  BitStream(void* buffer, S32 bufSize);
  virtual ~BitStream() = default;
  BitStream(const BitStream&) = delete;
  BitStream& operator=(const BitStream&) = delete;

  // Points the stream at another buffer, from bit 0 with the error cleared.
  void setBuffer(void* buffer, S32 bufSize);
  const U8* getBuffer() const { return mData; }

  // --- position and state
  S32 getBitPosition() const { return mBitNum; }
  // Positions outside 0..end of data set BadPosition and leave the position unchanged.
  void setBitPosition(S32 bitPos);
  // Bytes touched so far (a partly used last byte counts).
  S32 getPosition() const { return (mBitNum + 7) >> 3; }
  // Bytes of data the stream can hold or has been given.
  S32 getStreamSize() const { return (mDataBits + 7) >> 3; }
  // Back to bit 0 with the error cleared (an owning stream also forgets its data).
  void reset();
  bool isValid() const { return mStatus == Ok; }
  Status getStatus() const { return mStatus; }

  // --- raw bits: bitCount bits from/to the bytes at bitPtr, lowest bit of the first byte first.
  // A negative count transfers nothing.
  void writeBits(S32 bitCount, const void* bitPtr);
  void readBits(S32 bitCount, void* bitPtr);

  // --- flags; writeFlag returns its argument so it can guard the optional data that follows.
  bool writeFlag(bool val);
  bool readFlag();

  // --- integers. bitCount is taken as 0..32. The unsigned form keeps the low bitCount bits; the
  // signed form keeps the low bits of the two's complement and sign-extends them on reading.
  void writeInt(S32 val, S32 bitCount);
  S32 readInt(S32 bitCount);
  void writeSignedInt(S32 val, S32 bitCount);
  S32 readSignedInt(S32 bitCount);
  // value - rangeStart in just enough bits for rangeEnd - rangeStart (0 bits for an empty or
  // inverted range). Out-of-range values are not clamped: their offset's low bits are sent.
  void writeRangedU32(U32 value, U32 rangeStart, U32 rangeEnd);
  U32 readRangedU32(U32 rangeStart, U32 rangeEnd);

  // --- raw values as stored (little-endian, 8/16/32 bits; bool is one bit)
  void write(U8 val);
  void write(U16 val);
  void write(U32 val);
  void write(S32 val);
  void write(F32 val);
  void write(bool val);
  void read(U8* val);
  void read(U16* val);
  void read(U32* val);
  void read(S32* val);
  void read(F32* val);
  void read(bool* val);

  // --- fractions on an n-bit grid (n taken as 0..32). writeFloat sends the low n bits of
  // f * (2^n - 1) truncated toward zero, readFloat gives k / (2^n - 1). The signed form does the
  // same with (f + 1) / 2 and maps back to k / (2^n - 1) * 2 - 1. A value as read back re-sends
  // the same k. Negative products keep the low bits of their two's complement; NaN sends 0;
  // products beyond the 64-bit range (infinities too) saturate there before the low bits are taken.
  void writeFloat(F32 f, S32 bitCount);
  F32 readFloat(S32 bitCount);
  void writeSignedFloat(F32 f, S32 bitCount);
  F32 readSignedFloat(S32 bitCount);

  // --- strings: an 8-bit length, then the characters. At most min(maxLen, 255) characters are
  // sent; nullptr sends the empty string. readString fills a buffer of 256 and terminates it.
  void writeString(const char* str, S32 maxLen = 255);
  void readString(char buf[256]);
  // The string interned: ignoring case by default, letter for letter with casesens.
  StringTableEntry readSTString(bool casesens = false);

  // --- geometry
  // A direction as two signed angles: the heading about z in bitCount + 1 bits, the elevation in
  // bitCount bits. The length is not sent; the read vector has unit length.
  void writeNormalVector(const Point3F& vec, S32 bitCount);
  void readNormalVector(Point3F* vec, S32 bitCount);
  // A point as its offset from the compression point in steps of `scale`, rounded: a 2-bit size
  // class, then three signed offsets of 16, 18 or 20 bits, or (class 3) the point as three raw
  // floats when the offset is too large (or not finite). Reader and writer must agree on the
  // compression point and the scale.
  void setCompressionPoint(const Point3F& p) { mCompressionPoint = p; }
  const Point3F& getCompressionPoint() const { return mCompressionPoint; }
  void writeCompressedPoint(const Point3F& p, F32 scale = 0.001f);
  void readCompressedPoint(Point3F* p, F32 scale = 0.001f);
  // Position as three raw floats, then the rotation as a normalised quaternion (four raw floats).
  // The rotation part must be orthonormal: scale is not sent.
  void writeAffineTransform(const MatrixF& mat);
  void readAffineTransform(MatrixF* mat);

  // Network string handles (tagged strings) belong here once the console's tag table exists.

protected:
  // An owning stream grows its buffer here; returns false when totalBits cannot be held.
  virtual bool grow(S32 totalBits);
  // Swaps in (re)allocated memory holding the same bits; position and data are kept.
  void setStorage(U8* buffer, S32 capacityBits);
  // When set, the readable end follows the furthest bit written instead of the buffer size.
  bool mDataFollowsWrites = false;

private:
  bool reserveWrite(S32 bitCount);
  bool reserveRead(S32 bitCount);
  void putBits(U32 value, S32 bitCount);   // bitCount 0..32, space already reserved
  U32 getBits(S32 bitCount);
  void writeUBits(U32 value, S32 bitCount);
  U32 readUBits(S32 bitCount);
  void setError(Status status);

  U8* mData = nullptr;
  S32 mCapacityBits = 0;   // room in the buffer
  S32 mDataBits = 0;       // bits that may be read
  S32 mBitNum = 0;
  Status mStatus = Ok;
  Point3F mCompressionPoint;
};

// A stream owning a buffer that grows as it is written, for packets without a size budget. Its
// data is what has been written: reading past the furthest bit written is an error. reset()
// forgets the data; setBitPosition(0) rewinds to read it.
class InfiniteBitStream : public BitStream {
public:
  explicit InfiniteBitStream(S32 initialBytes = 1500);
  ~InfiniteBitStream() override;

protected:
  bool grow(S32 totalBits) override;

private:
  U8* mOwned = nullptr;
  S32 mOwnedBytes = 0;
};
