/*
 * Decrypts a zip entry while it is read, using three 32-bit keys that advance with every plaintext
 * byte. setPassword runs the password through the keys and saves the result; attachStream restarts
 * from that result and consumes the header; readBytes then decrypts in place what the attached
 * stream delivers. As the keys depend on all earlier plaintext, bytes must pass through once each
 * and in order, and both password and end position must be set before attaching.
 */
#include "core/zip/zipCryptRStream.h"

#include <array>

namespace {

// One step of the reflected CRC-32 per byte, as the key schedule uses it (no pre or post inversion).
constexpr std::array<U32, 256> makeCrcTable() {
  std::array<U32, 256> table{};
  for (U32 i = 0; i < 256; i++) {
    U32 c = i;
    for (int k = 0; k < 8; k++) c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    table[i] = c;
  }
  return table;
}
constexpr std::array<U32, 256> kCrcTable = makeCrcTable();

inline U32 crcStep(U32 crc, U8 byte) { return kCrcTable[(crc ^ byte) & 0xff] ^ (crc >> 8); }

}  // namespace

void ZipCryptRStream::updateKeys(U8 plain) {
  mKeys[0] = crcStep(mKeys[0], plain);
  mKeys[1] = (mKeys[1] + (mKeys[0] & 0xff)) * 134775813u + 1;
  mKeys[2] = crcStep(mKeys[2], U8(mKeys[1] >> 24));
}

U8 ZipCryptRStream::decryptByte() const {
  U32 temp = (mKeys[2] | 2) & 0xffff;
  return U8((temp * (temp ^ 1)) >> 8);
}

void ZipCryptRStream::decrypt(U8* bytes, U32 count) {
  // Keys in locals: the loop runs over every byte of large entries.
  U32 k0 = mKeys[0], k1 = mKeys[1], k2 = mKeys[2];
  for (U32 i = 0; i < count; i++) {
    U32 temp = (k2 | 2) & 0xffff;
    U8 plain = U8(bytes[i] ^ U8((temp * (temp ^ 1)) >> 8));
    bytes[i] = plain;
    k0 = crcStep(k0, plain);
    k1 = (k1 + (k0 & 0xff)) * 134775813u + 1;
    k2 = crcStep(k2, U8(k1 >> 24));
  }
  mKeys[0] = k0;
  mKeys[1] = k1;
  mKeys[2] = k2;
}

void ZipCryptRStream::setPassword(const char* password) {
  mKeys[0] = 0x12345678u;
  mKeys[1] = 0x23456789u;
  mKeys[2] = 0x34567890u;
  for (const char* p = password ? password : ""; *p; p++) updateKeys(U8(*p));
  for (int i = 0; i < 3; i++) mPasswordKeys[i] = mKeys[i];
}

bool ZipCryptRStream::attachStream(Stream* stream) {
  mStream = nullptr;
  mPos = 0;
  mSize = 0;
  if (!stream) return false;
  U32 start = stream->getPosition();
  // The first test keeps the unsigned subtraction in the second from wrapping when the end lies
  // before the start.
  if (mStreamEnd < start || mStreamEnd - start < HeaderSize || mStreamEnd > stream->getStreamSize())
    return false;
  U8 header[HeaderSize];
  if (!stream->read(HeaderSize, header)) return false;
  // Starting from the saved keys lets the same object be attached again without setting the
  // password again.
  for (int i = 0; i < 3; i++) mKeys[i] = mPasswordKeys[i];
  decrypt(header, HeaderSize);
  mCheckByte = header[HeaderSize - 1];
  mStream = stream;
  mSize = mStreamEnd - start - HeaderSize;
  setStatus(Ok);
  return true;
}

U32 ZipCryptRStream::readBytes(U32 size, void* dst) {
  if (!mStream) return 0;
  U32 left = mSize - mPos;
  U32 want = size < left ? size : left;
  if (want == 0) return 0;
  U32 before = mStream->getPosition();
  mStream->read(want, dst);
  // The count comes from the position, so after a short read the bytes that did arrive are still
  // decrypted and delivered.
  U32 got = mStream->getPosition() - before;
  if (got > want) got = want;
  decrypt(static_cast<U8*>(dst), got);
  mPos += got;
  if (got < want) setStatus(mStream->getStatus() == IOError ? IOError : EOS);
  return got;
}
