#pragma once
// The playable rectangle of a mission, in world x and y. The game finds it by the name
// "GlobalMissionArea"; the ghost carries the same rectangle to the client.

#include "gfx/gfxRect.h"
#include "sim/netObject.h"

extern S32 TypeRectI;

class MissionArea : public NetObject {
  typedef NetObject Parent;

 public:
  MissionArea();
  DECLARE_CONOBJECT(MissionArea);
  // "area" as "x y width height".
  static void initPersistFields();

  const RectI& getArea() const { return mArea; }
  void setArea(const RectI& area);

  // The server's "GlobalMissionArea", or null.
  static MissionArea* getServerObject();

  U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override;
  void unpackUpdate(NetConnection* conn, BitStream* stream) override;

  enum AreaMasks : U32 { UpdateMask = BIT(0) };

 private:
  RectI mArea{-512, -512, 1024, 1024};
};
