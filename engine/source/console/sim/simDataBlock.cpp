#include "console/sim/simDataBlock.h"

#include "console/sim/simSet.h"
#include "core/bitStream.h"

IMPLEMENT_CO_DATABLOCK_V1(SimDataBlock);

bool SimDataBlock::onAdd() {
  if (!Parent::onAdd())
    return false;
  if (SimGroup* group = Sim::getDataBlockGroup())
    group->addObject(this);
  return true;
}

bool SimDataBlock::preload(bool, char errorBuffer[256]) {
  errorBuffer[0] = '\0';
  return true;
}

void SimDataBlock::packData(BitStream*) {}
void SimDataBlock::unpackData(BitStream*) {}

void SimDataBlock::writeDataBlockRef(BitStream* stream, const SimDataBlock* block, SimObjectId pendingId) {
  const SimObjectId id = block ? block->getId() : pendingId;
  if (stream->writeFlag(id != 0))
    stream->writeRangedU32(id, DataBlockObjectIdFirst, DataBlockObjectIdLast);
}

SimObjectId SimDataBlock::readDataBlockRef(BitStream* stream) {
  return stream->readFlag() ? stream->readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast) : 0;
}
