#pragma once
// CRC-32 (IEEE 802.3, reflected polynomial 0xEDB88320), as zip archives and file checks use it.

#include "core/types.h"

// Running CRC: start from 0xffffffff (the default) and feed the previous result to continue over
// more data. The value is not yet finished (not inverted).
U32 calculateCRC(const void* buffer, U32 len, U32 crcVal = 0xffffffff);
// The standard finished CRC-32 of one buffer ("123456789" gives 0xCBF43926).
inline U32 calculateFinishedCRC(const void* buffer, U32 len) { return ~calculateCRC(buffer, len); }
