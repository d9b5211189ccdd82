/*
 * Holds the shared helpers of the cut scene datablocks: numbered field registration, the paired
 * reading and writing of references, and scaling by a hundred.
 */
#include "game/cutscene/cutSceneFields.h"

#include <cstdio>
#include <limits>

#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "console/sim/sim.h"
#include "core/bitStream.h"
#include "core/stringTable.h"

namespace CutSceneFields {

void addReferences(const char* format, dsize_t offset, S32 count) {
  for (S32 i = 0; i < count; ++i) {
    char name[32];
    // Names count from 1 while offsets count from 0, so "Camnode1" is bound to element 0.
    std::snprintf(name, sizeof(name), format, i + 1);
    // Field names must outlive this call.
    ConsoleObject::addField(StringTable->insert(name, true), TypeSimObjectPtr,
                            offset + dsize_t(i) * sizeof(SimObjectPtr<SimObject>));
  }
}

void writeReference(BitStream* stream, SimObject* obj) {
  // writeFlag returns the flag it wrote, so one call both sends it and decides whether an id
  // follows.
  if (stream->writeFlag(obj != nullptr))
    stream->writeRangedU32(obj->getId(), DataBlockObjectIdFirst, DataBlockObjectIdLast);
}

SimObjectId readReference(BitStream* stream) {
  return stream->readFlag() ? stream->readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast) : 0;
}

S32 hundredfold(S32 value) {
  // Widened before multiplying: 30,000,000 x 100 is 3,000,000,000, which overflows S32 but here is
  // held at 2,147,483,647.
  const S64 product = S64(value) * 100;
  if (product > std::numeric_limits<S32>::max()) return std::numeric_limits<S32>::max();
  if (product < std::numeric_limits<S32>::min()) return std::numeric_limits<S32>::min();
  return S32(product);
}

}  // namespace CutSceneFields
