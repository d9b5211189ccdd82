/*
 * Keeps a mission's rectangle, lets scripts read and write it as text, and copies it to clients. A
 * console type converts between text and RectI for the "area" field. On the server setArea marks
 * the object as changed, packUpdate then sends the four numbers, and unpackUpdate stores them in
 * the ghost.
 */
#include "game/missionArea.h"

#include <cstdio>

#include "console/consoleTypes.h"
#include "core/bitStream.h"

namespace {
class RectIType : public ConsoleBaseType {
 public:
  RectIType() : ConsoleBaseType(-1, sizeof(RectI), "TypeRectI") {}
  void setData(void* dptr, S32 argc, const char** argv, const EnumTable*) const override {
    // Zeros stand in for missing numbers: "10 20 300" gives a rectangle with height 0. Values
    // arrive either as one string or as separate arguments, and arguments past the fourth are
    // ignored.
    S32 v[4] = {};
    if (argc == 1) {
      std::sscanf(argv[0], "%d %d %d %d", &v[0], &v[1], &v[2], &v[3]);
    } else {
      for (S32 i = 0; i < argc && i < 4; ++i) v[i] = Con::parseInt(argv[i]);
    }
    static_cast<RectI*>(dptr)->set(v[0], v[1], v[2], v[3]);
  }
  const char* getData(void* dptr, const EnumTable*) const override {
    const RectI* r = static_cast<const RectI*>(dptr);
    // Four 32-bit integers of up to 11 characters, three spaces and the terminator need 48 bytes,
    // so 64 is enough.
    char* buf = Con::getReturnBuffer(64);
    std::snprintf(buf, 64, "%d %d %d %d", r->point.x, r->point.y, r->extent.x, r->extent.y);
    return buf;
  }
};
RectIType sRectIType;
}  // namespace

// Must stay below sRectIType: statics in one file are built in order, and the type ID is read from
// the finished object.
S32 TypeRectI = sRectIType.getTypeID();

IMPLEMENT_CONOBJECT(MissionArea);

MissionArea::MissionArea() { mNetFlags.set(Ghostable | ScopeAlways); }

void MissionArea::initPersistFields() {
  Parent::initPersistFields();
  addField("area", TypeRectI, Offset(mArea, MissionArea));
}

void MissionArea::setArea(const RectI& area) {
  mArea = area;
  if (isServerObject()) setMaskBits(UpdateMask);
}

MissionArea* MissionArea::getServerObject() {
  MissionArea* area = nullptr;
  // A ghost found under that name is refused, so callers on the server never get the client's
  // copy.
  if (!Sim::findObject("GlobalMissionArea", area) || !area->isServerObject()) return nullptr;
  return area;
}

U32 MissionArea::packUpdate(NetConnection* conn, U32 mask, BitStream* stream) {
  U32 retMask = Parent::packUpdate(conn, mask, stream);
  if (stream->writeFlag(mask & UpdateMask)) {
    stream->write(mArea.point.x);
    stream->write(mArea.point.y);
    stream->write(mArea.extent.x);
    stream->write(mArea.extent.y);
  }
  return retMask;
}

// Reads in packUpdate's order; the flag says whether the four numbers follow.
void MissionArea::unpackUpdate(NetConnection* conn, BitStream* stream) {
  Parent::unpackUpdate(conn, stream);
  if (stream->readFlag()) {
    stream->read(&mArea.point.x);
    stream->read(&mArea.point.y);
    stream->read(&mArea.extent.x);
    stream->read(&mArea.extent.y);
  }
}
