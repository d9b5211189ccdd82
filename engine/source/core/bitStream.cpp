/*
 * Packs typed values into a byte buffer at any bit offset and unpacks them again. Integers, floats
 * and flags pass through writeUBits and readUBits, which clamp the width, check the room with
 * reserveWrite or reserveRead, and let putBits or getBits move the bits and advance mBitNum. Byte
 * runs make the same check once for the whole run. The stream holds no type or width marks, so a
 * reader must make the matching calls in the same order with the same widths. The owning stream
 * differs only in where its memory comes from and where its data ends.
 */
#include "core/bitStream.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "core/stringTable.h"
#include "math/mMatrix.h"
#include "math/mQuat.h"

namespace {

// Keeps later shifts and masks within their defined range: -3 becomes 0 and 40 becomes 32.
S32 clampBitCount(S32 bitCount) { return bitCount < 0 ? 0 : (bitCount > 32 ? 32 : bitCount); }

// 2^n - 1, the largest value on an n-bit grid (n already 0..32).
F64 gridMax(S32 bitCount) { return bitCount >= 32 ? F64(U32_MAX) : F64((U32(1) << bitCount) - 1); }

// Truncates toward zero through S64 and keeps the low 32 bits of the two's complement. NaN gives 0;
// values beyond the S64 range (infinities included) saturate, so the conversion is always defined.
U32 truncatedLowBits(F64 scaled) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(scaled)) return 0;
  // 2^63 is exact as a double, whereas INT64_MAX would round up to it, so the test is >= against
  // this value.
  constexpr F64 kTwo63 = 9223372036854775808.0;
  S64 whole;
  if (scaled >= kTwo63)
    whole = INT64_MAX;
  else if (scaled <= -kTwo63)
    whole = INT64_MIN;
  else
    whole = S64(scaled);
  // For example, -1.5 truncates to -1 and gives 32 one bits, of which a narrower write keeps the
  // lowest.
  return U32(U64(whole));
}

}  // namespace

BitStream::BitStream(void* buffer, S32 bufSize) { setBuffer(buffer, bufSize); }

void BitStream::setBuffer(void* buffer, S32 bufSize) {
  // The cap keeps bytes * 8 within S32. A null buffer gets no capacity, so any transfer of one bit
  // or more fails instead of touching it.
  const S32 bytes = (buffer == nullptr || bufSize < 0) ? 0 : getMin(bufSize, S32_MAX / 8);
  mData = static_cast<U8*>(buffer);
  mCapacityBits = bytes * 8;
  mDataBits = mCapacityBits;
  mDataFollowsWrites = false;
  mBitNum = 0;
  mStatus = Ok;
}

// Leaves mDataBits and mBitNum alone, so a stream can change memory in the middle of a write.
void BitStream::setStorage(U8* buffer, S32 capacityBits) {
  mData = buffer;
  mCapacityBits = capacityBits;
}

// A borrowed buffer cannot grow, so reserveWrite turns this into WritePastEnd.
bool BitStream::grow(S32) { return false; }

void BitStream::setBitPosition(S32 bitPos) {
  // The position just past the last data bit is allowed; a read from there then fails in
  // reserveRead.
  if (bitPos < 0 || bitPos > mDataBits) {
    setError(BadPosition);
    return;
  }
  mBitNum = bitPos;
}

void BitStream::reset() {
  mBitNum = 0;
  mStatus = Ok;
  if (mDataFollowsWrites) mDataBits = 0;
}

void BitStream::setError(Status status) {
  // The first failure is the one worth reporting.
  if (mStatus == Ok) mStatus = status;
}

bool BitStream::reserveWrite(S32 bitCount) {
  if (mStatus != Ok) return false;
  // Summed in 64 bits because two S32 values could overflow. The S32_MAX test below comes first,
  // so grow gets a total that fits its parameter.
  const S64 end = S64(mBitNum) + bitCount;
  if (end > S32_MAX || (end > mCapacityBits && !grow(S32(end)))) {
    setError(WritePastEnd);
    return false;
  }
  // The end only moves forward: going back to patch earlier bits does not shorten the data.
  if (mDataFollowsWrites && end > mDataBits) mDataBits = S32(end);
  return true;
}

bool BitStream::reserveRead(S32 bitCount) {
  if (mStatus != Ok) return false;
  // Checked against the data, not the buffer's capacity. A read that does not fit consumes
  // nothing.
  if (S64(mBitNum) + bitCount > mDataBits) {
    setError(ReadPastEnd);
    return false;
  }
  return true;
}

// Stream bit i is bit i % 8 of byte i / 8, so on a little-endian machine the eight bytes from the
// current one, read as one word, hold the next stream bits in order: up to 32 bits at any bit
// offset move with one load and one store. Within eight bytes of the buffer's end, byte by byte.
namespace {
constexpr bool kWordAccess = std::endian::native == std::endian::little;

// memcpy is used because p can be at any address, and a U64 load through a cast pointer would need
// alignment.
U64 loadWord(const U8* p) {
  U64 word;
  std::memcpy(&word, p, sizeof(word));
  return word;
}

void storeWord(U8* p, U64 word) { std::memcpy(p, &word, sizeof(word)); }
}  // namespace

void BitStream::putBits(U32 value, S32 bitCount) {
  const S32 byteIndex = mBitNum >> 3;
  if (kWordAccess && byteIndex + 8 <= (mCapacityBits >> 3)) {
    const S32 offset = mBitNum & 7;
    // An offset of at most 7 plus 32 bits spans at most 39, so one word is enough. Five bits at
    // offset 6 give the mask 0x7C0, and bits outside it are stored back unchanged.
    const U64 mask = ((U64(1) << bitCount) - 1) << offset;
    U64 word = loadWord(mData + byteIndex);
    word = (word & ~mask) | ((U64(value) << offset) & mask);
    storeWord(mData + byteIndex, word);
    mBitNum += bitCount;
    return;
  }
  while (bitCount > 0) {
    const S32 offset = mBitNum & 7;
    // Each pass fills the rest of one byte: 10 bits at offset 6 go as 2, then 8.
    const S32 take = getMin(8 - offset, bitCount);
    const U32 mask = (U32(1) << take) - 1;
    U8& byte = mData[mBitNum >> 3];
    byte = U8((byte & ~(mask << offset)) | ((value & mask) << offset));
    value >>= take;
    mBitNum += take;
    bitCount -= take;
  }
}

U32 BitStream::getBits(S32 bitCount) {
  const S32 byteIndex = mBitNum >> 3;
  // The limit is the buffer, not mDataBits. The load may take in bytes past the end of the data,
  // and the mask drops them.
  if (kWordAccess && byteIndex + 8 <= (mCapacityBits >> 3)) {
    const S32 offset = mBitNum & 7;
    U64 word = loadWord(mData + byteIndex);
    mBitNum += bitCount;
    return U32((word >> offset) & ((U64(1) << bitCount) - 1));
  }
  U32 result = 0;
  S32 shift = 0;
  while (bitCount > 0) {
    const S32 offset = mBitNum & 7;
    const S32 take = getMin(8 - offset, bitCount);
    const U32 mask = (U32(1) << take) - 1;
    // Pieces arrive lowest first, so each is placed above those already collected.
    result |= ((U32(mData[mBitNum >> 3]) >> offset) & mask) << shift;
    shift += take;
    mBitNum += take;
    bitCount -= take;
  }
  return result;
}

void BitStream::writeUBits(U32 value, S32 bitCount) {
  bitCount = clampBitCount(bitCount);
  if (bitCount == 0 || !reserveWrite(bitCount)) return;
  putBits(value, bitCount);
}

U32 BitStream::readUBits(S32 bitCount) {
  bitCount = clampBitCount(bitCount);
  if (bitCount == 0 || !reserveRead(bitCount)) return 0;
  return getBits(bitCount);
}

// --- raw bits

// Four bytes at a time through putBits/getBits, or a plain copy when the position is on a byte.
void BitStream::writeBits(S32 bitCount, const void* bitPtr) {
  // The whole run is reserved at once, so the putBits calls below need no checks and a run that
  // does not fit writes nothing.
  if (bitCount <= 0 || bitPtr == nullptr || !reserveWrite(bitCount)) return;
  const U8* src = static_cast<const U8*>(bitPtr);
  if ((mBitNum & 7) == 0) {
    const S32 bytes = bitCount >> 3;
    std::memcpy(mData + (mBitNum >> 3), src, size_t(bytes));
    mBitNum += bytes * 8;
    src += bytes;
    // After the plain copy at most 7 bits remain, so both loops below are skipped. Off a byte
    // boundary, 45 bits go as 32, 8 and 5.
    bitCount &= 7;
  }
  for (; bitCount >= 32; bitCount -= 32, src += 4)
    putBits(U32(src[0]) | U32(src[1]) << 8 | U32(src[2]) << 16 | U32(src[3]) << 24, 32);
  for (; bitCount >= 8; bitCount -= 8) putBits(*src++, 8);
  // With no bits left, src is already past its last byte and must not be read.
  putBits(bitCount > 0 ? *src : 0, bitCount);
}

void BitStream::readBits(S32 bitCount, void* bitPtr) {
  if (bitCount <= 0 || bitPtr == nullptr) return;
  U8* dst = static_cast<U8*>(bitPtr);
  const S32 bytes = (bitCount + 7) >> 3;
  // The output is zeroed even on failure, so the caller does not see stale memory.
  if (!reserveRead(bitCount)) {
    std::memset(dst, 0, size_t(bytes));
    return;
  }
  if ((mBitNum & 7) == 0) {
    const S32 whole = bitCount >> 3;
    std::memcpy(dst, mData + (mBitNum >> 3), size_t(whole));
    mBitNum += whole * 8;
    dst += whole;
    bitCount &= 7;
  }
  for (; bitCount >= 32; bitCount -= 32) {
    const U32 v = getBits(32);
    *dst++ = U8(v);
    *dst++ = U8(v >> 8);
    *dst++ = U8(v >> 16);
    *dst++ = U8(v >> 24);
  }
  for (; bitCount >= 8; bitCount -= 8) *dst++ = U8(getBits(8));
  // The unused high bits of the last byte come out as zero.
  if (bitCount > 0) *dst = U8(getBits(bitCount));
}

// --- flags and integers

bool BitStream::writeFlag(bool val) {
  writeUBits(val ? 1 : 0, 1);
  return val;
}

bool BitStream::readFlag() { return readUBits(1) != 0; }

void BitStream::writeInt(S32 val, S32 bitCount) { writeUBits(U32(val), bitCount); }

// Does not extend the sign: -1 written in 4 bits reads back as 15. Negative values need the signed
// pair.
S32 BitStream::readInt(S32 bitCount) { return S32(readUBits(bitCount)); }

void BitStream::writeSignedInt(S32 val, S32 bitCount) { writeUBits(U32(val), bitCount); }

S32 BitStream::readSignedInt(S32 bitCount) {
  bitCount = clampBitCount(bitCount);
  U32 bits = readUBits(bitCount);
  // Four bits 1101 have the top bit set, so the upper 28 are filled with ones and 13 becomes -3.
  // Widths 0 and 32 are left out because the shifts would be undefined.
  if (bitCount > 0 && bitCount < 32 && (bits >> (bitCount - 1)) & 1) bits |= ~((U32(1) << bitCount) - 1);
  return S32(bits);
}

namespace {
S32 rangedBitCount(U32 rangeStart, U32 rangeEnd) {
  // The range 10 to 20 has a difference of 10, which needs 4 bits.
  return rangeEnd > rangeStart ? S32(std::bit_width(rangeEnd - rangeStart)) : 0;
}
}  // namespace

void BitStream::writeRangedU32(U32 value, U32 rangeStart, U32 rangeEnd) {
  writeUBits(value - rangeStart, rangedBitCount(rangeStart, rangeEnd));
}

U32 BitStream::readRangedU32(U32 rangeStart, U32 rangeEnd) {
  // The sum is not limited to rangeEnd: 4 bits over 10 to 20 can give up to 25. A failed read
  // gives rangeStart.
  return rangeStart + readUBits(rangedBitCount(rangeStart, rangeEnd));
}

// --- raw values

void BitStream::write(U8 val) { writeUBits(val, 8); }
void BitStream::write(U16 val) { writeUBits(val, 16); }
void BitStream::write(U32 val) { writeUBits(val, 32); }
void BitStream::write(S32 val) { writeUBits(U32(val), 32); }
// Sends the bit pattern rather than a converted number, so negative zero and fractions arrive
// unchanged.
void BitStream::write(F32 val) { writeUBits(std::bit_cast<U32>(val), 32); }
void BitStream::write(bool val) { writeUBits(val ? 1 : 0, 1); }

void BitStream::read(U8* val) { *val = U8(readUBits(8)); }
void BitStream::read(U16* val) { *val = U16(readUBits(16)); }
void BitStream::read(U32* val) { *val = readUBits(32); }
void BitStream::read(S32* val) { *val = S32(readUBits(32)); }
void BitStream::read(F32* val) { *val = std::bit_cast<F32>(readUBits(32)); }
void BitStream::read(bool* val) { *val = readUBits(1) != 0; }

// --- fractions

namespace {

// Zero bits would divide by a grid maximum of 0, so that case is answered directly.
F32 unitFromGrid(U32 k, S32 bitCount) { return bitCount == 0 ? 0.0f : F32(F64(k) / gridMax(bitCount)); }

// The grid has an even number of steps, so none is exactly zero: in 3 bits, steps 3 and 4 are -1/7
// and 1/7. Zero bits give -1.
F32 signedFromGrid(U32 k, S32 bitCount) {
  const F64 unit = bitCount == 0 ? 0.0 : F64(k) / gridMax(bitCount);
  return F32(unit * 2.0 - 1.0);
}

// The product is exact in double and truncated toward zero. A float cannot hold k / (2^n - 1)
// exactly, so the value that reads back as k may sit a hair below the grid point: it still sends
// k, and a value read from a stream sends the same bits again.
U32 toGrid(F64 scaled, F32 f, S32 bitCount, F32 (*fromGrid)(U32, S32)) {
  U32 k = truncatedLowBits(scaled);
  // In 5 bits, 1/31 as a float lies just below the true value, so its product truncates to 0. Step
  // 1 reads back as that very float, so k is raised to 1. The upper bound stops k + 1 from passing
  // the last step, and negative products keep their truncated bits.
  if (scaled >= 0.0 && scaled < gridMax(bitCount) && fromGrid(k + 1, bitCount) <= f) ++k;
  return k;
}

}  // namespace

void BitStream::writeFloat(F32 f, S32 bitCount) {
  bitCount = clampBitCount(bitCount);
  // Values above 1 wrap: 1.5 in 3 bits scales to 10.5, truncates to 10 and sends its low bits, 2.
  writeUBits(toGrid(F64(f) * gridMax(bitCount), f, bitCount, unitFromGrid), bitCount);
}

F32 BitStream::readFloat(S32 bitCount) {
  bitCount = clampBitCount(bitCount);
  return unitFromGrid(readUBits(bitCount), bitCount);
}

void BitStream::writeSignedFloat(F32 f, S32 bitCount) {
  bitCount = clampBitCount(bitCount);
  // Zero in 3 bits scales to 3.5, sends 3 and reads back as -1/7.
  writeUBits(toGrid((F64(f) + 1.0) / 2.0 * gridMax(bitCount), f, bitCount, signedFromGrid), bitCount);
}

F32 BitStream::readSignedFloat(S32 bitCount) {
  bitCount = clampBitCount(bitCount);
  return signedFromGrid(readUBits(bitCount), bitCount);
}

// --- strings

void BitStream::writeString(const char* str, S32 maxLen) {
  const S32 limit = maxLen < 0 ? 0 : getMin(maxLen, 255);
  S32 len = 0;
  if (str != nullptr)
    while (len < limit && str[len] != '\0') ++len;
  writeUBits(U32(len), 8);
  // For a null str the length is 0, and writeBits returns before using the pointer.
  writeBits(len * 8, str);
}

void BitStream::readString(char buf[256]) {
  const S32 len = S32(readUBits(8));
  readBits(len * 8, buf);
  // Eight bits cap len at 255, so the terminator stays inside the buffer. A failed length read
  // leaves an empty string.
  buf[len] = '\0';
}

StringTableEntry BitStream::readSTString(bool casesens) {
  char buf[256];
  readString(buf);
  return StringTable->insert(buf, casesens);
}

// --- geometry

void BitStream::writeNormalVector(const Point3F& vec, S32 bitCount) {
  constexpr F64 kPi = 3.14159265358979323846;
  const F64 x = vec.x, y = vec.y, z = vec.z;
  // The heading is measured from +y towards +x, and both angles are scaled to -1..1. Only ratios
  // of the components matter, so vec need not have unit length.
  const F64 phi = std::atan2(x, y) / kPi;
  const F64 theta = std::atan2(z, std::sqrt(x * x + y * y)) / (kPi / 2.0);
  // The heading spans a full turn and the elevation half of one, so the extra bit keeps their
  // angular steps about equal.
  writeSignedFloat(F32(phi), bitCount + 1);
  writeSignedFloat(F32(theta), bitCount);
}

void BitStream::readNormalVector(Point3F* vec, S32 bitCount) {
  constexpr F64 kPi = 3.14159265358979323846;
  // The heading must be read first, as it was written. A failed read gives -1 for both fractions,
  // which points about straight down z.
  const F64 phi = F64(readSignedFloat(bitCount + 1)) * kPi;
  const F64 theta = F64(readSignedFloat(bitCount)) * (kPi / 2.0);
  vec->set(F32(std::sin(phi) * std::cos(theta)), F32(std::cos(phi) * std::cos(theta)), F32(std::sin(theta)));
}

namespace {
constexpr S32 kPointOffsetBits[3] = {16, 18, 20};
// One past the last index of the width table, and the largest value the 2-bit class can hold.
constexpr U32 kRawPointClass = 3;
}  // namespace

void BitStream::writeCompressedPoint(const Point3F& p, F32 scale) {
  const Point3F offset = p - mCompressionPoint;
  S64 steps[3] = {0, 0, 0};
  U32 sizeClass = kRawPointClass;
  // A zero, negative or NaN scale skips the stepping and sends the raw point.
  if (scale > 0.0f) {
    S64 largest = 0;
    bool representable = true;
    for (S32 i = 0; i < 3 && representable; ++i) {
      const F64 v = F64(offset[i]) / F64(scale);
      // Written so that NaN fails too; the bound keeps the S64 conversion defined.
      representable = std::fabs(v) < F64(1 << 30);
      if (representable) {
        steps[i] = std::llround(v);
        // Negative steps are folded to -s - 1 so that one bound fits the two's complement range:
        // in 16 bits, 32767 and -32768 both pass and 32768 does not.
        largest = getMax(largest, steps[i] < 0 ? -steps[i] - 1 : steps[i]);
      }
    }
    for (U32 c = 0; representable && c < kRawPointClass; ++c) {
      // The largest axis picks the width for all three. An offset of 40 at scale 0.001 is 40000
      // steps, too many for 16 bits, so class 1 sends 2 + 3 * 18 = 56 bits instead of 98.
      if (largest < (S64(1) << (kPointOffsetBits[c] - 1))) {
        sizeClass = c;
        break;
      }
    }
  }
  writeUBits(sizeClass, 2);
  if (sizeClass == kRawPointClass) {
    write(p.x);
    write(p.y);
    write(p.z);
    return;
  }
  for (S64 step : steps) writeSignedInt(S32(step), kPointOffsetBits[sizeClass]);
}

void BitStream::readCompressedPoint(Point3F* p, F32 scale) {
  const U32 sizeClass = readUBits(2);
  if (sizeClass == kRawPointClass) {
    read(&p->x);
    read(&p->y);
    read(&p->z);
    return;
  }
  for (S32 i = 0; i < 3; ++i) {
    // On a failed read the class and the steps are all 0, so the result is the compression point
    // itself.
    const S32 step = readSignedInt(kPointOffsetBits[sizeClass]);
    (*p)[i] = F32(F64(mCompressionPoint[i]) + F64(step) * F64(scale));
  }
}

void BitStream::writeAffineTransform(const MatrixF& mat) {
  const Point3F pos = mat.getPosition();
  write(pos.x);
  write(pos.y);
  write(pos.z);
  QuatF q(mat);
  q.normalize();
  write(q.x);
  write(q.y);
  write(q.z);
  write(q.w);
}

void BitStream::readAffineTransform(MatrixF* mat) {
  Point3F pos;
  read(&pos.x);
  read(&pos.y);
  read(&pos.z);
  QuatF q;
  read(&q.x);
  read(&q.y);
  read(&q.z);
  read(&q.w);
  // A failed read gives the zero quaternion, which normalises to the identity.
  q.normalize();
  q.setMatrix(mat);
  mat->setPosition(pos);
}

// --- the owning stream

InfiniteBitStream::InfiniteBitStream(S32 initialBytes) : BitStream(nullptr, 0) {
  mOwnedBytes = getMax(initialBytes, 1);
  mOwned = new U8[size_t(mOwnedBytes)]();
  setStorage(mOwned, mOwnedBytes * 8);
  // Set here because the base constructor clears it through setBuffer.
  mDataFollowsWrites = true;
  reset();
}

InfiniteBitStream::~InfiniteBitStream() { delete[] mOwned; }

bool InfiniteBitStream::grow(S32 totalBits) {
  const S32 needed = (totalBits + 7) >> 3;
  const S32 largest = S32_MAX / 8;
  if (needed > largest) return false;
  // Doubling keeps repeated small writes from copying each time: 1500 bytes that need 1501 become
  // 3000. Past half the limit the size jumps straight to it, since doubling would exceed it.
  const S32 bytes = mOwnedBytes > largest / 2 ? largest : getMax(needed, mOwnedBytes * 2);
  // Allocated before the old block is freed, so the stream stays intact if new throws.
  U8* larger = new U8[size_t(bytes)]();
  std::memcpy(larger, mOwned, size_t(mOwnedBytes));
  // Pointers obtained earlier from getBuffer are invalid from here on, so fetch it again after
  // writing.
  delete[] mOwned;
  mOwned = larger;
  mOwnedBytes = bytes;
  setStorage(mOwned, mOwnedBytes * 8);
  return true;
}
