#pragma once
// What the camera-node cut scene datablocks share: their numbered reference families, the way
// they send a reference, and their counts of hundreds.

#include "console/sim/simObject.h"

class BitStream;

namespace CutSceneFields {
constexpr S32 IntegerBits = 9;
constexpr S32 FractionBits = 6;

// Registers format%d for 1..count ("Camnode1" ...) over consecutive references from offset.
void addReferences(const char* format, dsize_t offset, S32 count);
// A flag and, when set, the object's id as a ranged value over the datablock ids.
void writeReference(BitStream* stream, SimObject* obj);
// The id read, 0 for none. Nothing resolves it: it is kept as a number.
SimObjectId readReference(BitStream* stream);
// value x 100, held at the S32 limits.
S32 hundredfold(S32 value);
// A count the scripts set, at most limit.
inline S32 capped(S32 count, S32 limit) { return count < limit ? count : limit; }
}  // namespace CutSceneFields
