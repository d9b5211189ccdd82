#include "console/sim/simDataBlock.h"

#include "console/sim/simSet.h"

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
