/*
 * Packs and unpacks a small networked object while recording what each call saw, for tests to
 * inspect afterwards. packUpdate and unpackUpdate must use the same flags and bit widths in the
 * same order, because the stream holds no field markers.
 */
#include "netTestObjects.h"

#include "core/bitStream.h"

IMPLEMENT_CONOBJECT(NetTestObject);
IMPLEMENT_CONOBJECT(ScopedTestConnection);

std::vector<SimObjectId>& NetTestObject::unpackOrder() {
  static std::vector<SimObjectId> order;
  return order;
}

bool NetTestObject::onAdd() {
  if (!Parent::onAdd())
    return false;
  // Kept apart from position, which later updates overwrite.
  positionAtAdd = position;
  return true;
}

U32 NetTestObject::packUpdate(NetConnection* conn, U32 mask, BitStream* stream) {
  packedMasks.push_back(mask);
  U32 keep = keepBits;
  stream->writeFlag(mask & InitialMask);
  if (stream->writeFlag(mask & PositionMask))
    stream->writeInt(position, 16);
  if (stream->writeFlag(mask & ColorMask))
    stream->writeInt(color, 8);
  if (stream->writeFlag(mask & LinkMask)) {
    // Like a mount: an object without a ghost yet is sent later.
    const S32 index = conn->getGhostIndex(link);
    // Without an index the reader gets a clear flag and sets its link to null; a non-null link
    // then keeps its mask bit in the returned value.
    if (stream->writeFlag(index >= 0))
      stream->writeInt(index, NetConnection::GhostIdBitSize);
    else if (link)
      keep |= LinkMask;
  }
  return keep;
}

void NetTestObject::unpackUpdate(NetConnection* conn, BitStream* stream) {
  Unpack u{};
  u.initial = stream->readFlag();
  u.registered = isProperlyAdded();
  if ((u.positionSent = stream->readFlag()))
    position = stream->readInt(16);
  if ((u.colorSent = stream->readFlag()))
    color = stream->readInt(8);
  if (stream->readFlag())
    link = stream->readFlag() ? conn->resolveGhost(stream->readInt(NetConnection::GhostIdBitSize)) : nullptr;
  unpacks.push_back(u);
  unpackOrder().push_back(getServerObject() ? getServerObject()->getId() : 0);
}
