/*
 * Folds a buffer into the caller's running CRC one byte at a time, through a 256-entry table built
 * at compile time.
 */
#include "core/crc.h"

#include <array>

namespace {

constexpr std::array<U32, 256> makeTable() {
  std::array<U32, 256> table{};
  for (U32 i = 0; i < 256; i++) {
    U32 c = i;
    for (S32 k = 0; k < 8; k++) c = (c & 1u) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
    table[i] = c;
  }
  return table;
}

constexpr std::array<U32, 256> sCrcTable = makeTable();

}  // namespace

U32 calculateCRC(const void* buffer, U32 len, U32 crcVal) {
  const U8* p = static_cast<const U8*>(buffer);
  // The low byte picks the table entry; a zero len returns crcVal unchanged.
  for (U32 i = 0; i < len; i++) crcVal = sCrcTable[(crcVal ^ p[i]) & 0xffu] ^ (crcVal >> 8);
  return crcVal;
}
