/*
 * Puts each registered datablock into the datablock group, counts the registered objects that work
 * with one so that deletion can be refused, and gives preload and the packing hooks defaults that
 * do nothing. writeDataBlockRef and readDataBlockRef are a pair: flag and id range must match, or
 * the stream falls out of step.
 */
#include "console/sim/simDataBlock.h"

#include "console/sim/simSet.h"
#include "console/sim/simState.h"
#include "core/bitStream.h"

IMPLEMENT_CO_DATABLOCK_V1(SimDataBlock);

bool SimDataBlock::onAdd() {
  if (!Parent::onAdd())
    return false;
  if (SimGroup* group = Sim::getDataBlockGroup())
    group->addObject(this);
  return true;
}

std::string SimDataBlock::getDeleteRefusal() const {
  std::string refusal = Parent::getDeleteRefusal();
  if (!refusal.empty())
    return refusal;
  const U32 users = countUsers();
  if (users == 0)
    return "";
  return std::to_string(users) + (users == 1 ? " object uses it" : " objects use it");
}

U32 SimDataBlock::countUsers() const {
  U32 users = 0;
  // Goes through every registered id on each call; a datablock's use of itself does not count.
  for (const auto& [id, obj] : simState().ids)
    if (obj != this && !obj->isDeleted() && obj->usesDataBlock(this))
      ++users;
  return users;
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
