// What travels of the advanced camera: its datablock, its ghost update and, to the client viewing
// through it, its packet data.

#include "core/bitStream.h"
#include "game/camera/advancedCamera.h"
#include "game/gameConnection.h"

namespace {
// Three plain F32 values without compression. The matching readPoint must take them in the same
// order, as the stream carries no field names.
void writePoint(BitStream* stream, const Point3F& p) {
  stream->write(p.x);
  stream->write(p.y);
  stream->write(p.z);
}

void readPoint(BitStream* stream, Point3F* p) {
  stream->read(&p->x);
  stream->read(&p->y);
  stream->read(&p->z);
}

void writePoint(BitStream* stream, const Point2F& p) {
  stream->write(p.x);
  stream->write(p.y);
}

void readPoint(BitStream* stream, Point2F* p) {
  stream->read(&p->x);
  stream->read(&p->y);
}

void writeFollowed(GameConnection* conn, BitStream* stream, GameBase* obj) {
  // Objects are named by their ghost index, which holds only for this connection. No object and an
  // object without a ghost here both give -1 and travel as a single zero bit.
  const S32 index = obj ? conn->getGhostIndex(obj) : -1;
  if (stream->writeFlag(index != -1)) stream->writeInt(index, NetConnection::GhostIdBitSize);
}

// A ghost that is not a game object (a damaged packet) counts as none.
GameBase* readFollowed(GameConnection* conn, BitStream* stream) {
  // The index bits exist only behind a set flag; reading them regardless would shift everything
  // that follows.
  if (!stream->readFlag()) return nullptr;
  return dynamic_cast<GameBase*>(conn->resolveGhost(stream->readInt(NetConnection::GhostIdBitSize)));
}
}  // namespace

// The order and types here are the format. A field added or moved must change in unpackData at the
// same place.
void AdvancedCameraData::packData(BitStream* stream) {
  Parent::packData(stream);
  writePoint(stream, lookAtOffset);
  writePoint(stream, thirdPersonOffset);
  writePoint(stream, godViewOffset);
  stream->write(maxTerrainDiff);
  writePoint(stream, orbitOffset);
  writePoint(stream, orbitMinMaxZoom);
  writePoint(stream, orbitMinMaxDeclination);
  stream->write(damping);
}

void AdvancedCameraData::unpackData(BitStream* stream) {
  Parent::unpackData(stream);
  readPoint(stream, &lookAtOffset);
  readPoint(stream, &thirdPersonOffset);
  readPoint(stream, &godViewOffset);
  stream->read(&maxTerrainDiff);
  readPoint(stream, &orbitOffset);
  readPoint(stream, &orbitMinMaxZoom);
  readPoint(stream, &orbitMinMaxDeclination);
  stream->read(&damping);
}

U32 AdvancedCamera::packUpdate(NetConnection* conn, U32 mask, BitStream* stream) {
  const U32 retMask = Parent::packUpdate(conn, mask, stream);
  // The client viewing through the camera gets the position from writePacketData, so the ghost
  // update leaves it out, except in the initial update.
  const bool controlling = conn == getControllingClient() && !(mask & InitialUpdateMask);
  // The second flag is written only when the first is false: a controlling client costs one bit,
  // an unmoved camera two, and a moved one two bits plus the position. unpackUpdate relies on the
  // same short circuit.
  if (!stream->writeFlag(controlling) && stream->writeFlag(mask & MoveMask))
    writePoint(stream, getPosition());
  return retMask;
}

void AdvancedCamera::unpackUpdate(NetConnection* conn, BitStream* stream) {
  Parent::unpackUpdate(conn, stream);
  // The client places itself every frame: the position is read and left.
  if (!stream->readFlag() && stream->readFlag()) {
    // The value is unused, but its bits must still be consumed to keep the stream aligned for the
    // next reader.
    Point3F ignored;
    readPoint(stream, &ignored);
  }
}

void AdvancedCamera::writePacketData(GameConnection* conn, BitStream* stream) {
  Parent::writePacketData(conn, stream);
  const Point3F pos = getPosition();
  // Both ends must set the same point at the same place, because points compressed later in the
  // stream are coded relative to it.
  stream->setCompressionPoint(pos);
  writePoint(stream, pos);
  writePoint(stream, mTrackPosition);
  writePoint(stream, mOffsets.lookAt);
  writePoint(stream, mOffsets.thirdPerson);
  writePoint(stream, mOffsets.godView);
  writePoint(stream, mOffsets.orbit);
  writePoint(stream, mOffsets.orbitZoom);
  writePoint(stream, mOffsets.orbitDeclination);
  // The bit count follows from the two bounds, so both ends must be built with the same mode
  // range.
  stream->writeRangedU32(U32(mMode), TrackMode, StaticMode);
  stream->writeFlag(mFollowTerrain);
  stream->writeFlag(mVerticalFreedom);
  writeFollowed(conn, stream, getPlayerObject());
  writeFollowed(conn, stream, getTargetObject());
}

// Mirrors writePacketData field by field. These values overwrite the client's own on every packet,
// with no change flags.
void AdvancedCamera::readPacketData(GameConnection* conn, BitStream* stream) {
  Parent::readPacketData(conn, stream);
  Point3F pos;
  readPoint(stream, &pos);
  stream->setCompressionPoint(pos);
  readPoint(stream, &mTrackPosition);
  readPoint(stream, &mOffsets.lookAt);
  readPoint(stream, &mOffsets.thirdPerson);
  readPoint(stream, &mOffsets.godView);
  readPoint(stream, &mOffsets.orbit);
  readPoint(stream, &mOffsets.orbitZoom);
  readPoint(stream, &mOffsets.orbitDeclination);
  // Three bits may carry 6 or 7: stored as they come.
  mMode = S32(stream->readRangedU32(TrackMode, StaticMode));
  mFollowTerrain = stream->readFlag();
  mVerticalFreedom = stream->readFlag();
  // Both references are read before either is applied, player first, as they were written.
  GameBase* player = readFollowed(conn, stream);
  GameBase* target = readFollowed(conn, stream);
  // The setters run only on a change and not with every packet. Null is passed on too, so the
  // client drops an object the server no longer follows.
  if (player != getPlayerObject()) setPlayerObject(player);
  if (target != getTargetObject()) setTargetObject(target);
}
