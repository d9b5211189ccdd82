#pragma once
// A shape placed in a mission that scripts drive: scenery such as ladders and planks, switches,
// props. It has the whole shape base (damage, threads, mounting, script callbacks) and sends its
// transform to the ghosts whenever it moves.

#include "game/shapeBase.h"

class StaticShapeData : public ShapeBaseData {
  typedef ShapeBaseData Parent;

 public:
  StaticShapeData() = default;
  DECLARE_CONOBJECT(StaticShapeData);
};
DECLARE_CONSOLETYPE(StaticShapeData);

class StaticShape : public ShapeBase {
  typedef ShapeBase Parent;

 public:
  enum StaticShapeMasks : U32 {
    PositionMask = Parent::NextFreeMask,
    NextFreeMask = Parent::NextFreeMask << 1,
  };

  StaticShape();
  DECLARE_CONOBJECT(StaticShape);

  // Joins the scene; on the server the datablock's "onAdd" runs with the object's id.
  bool onAdd() override;
  // On the server the datablock's "onRemove" runs first.
  void onRemove() override;
  // Refuses a datablock that is not a StaticShapeData.
  bool onNewDataBlock(GameBaseData* dptr) override;
  void processTick(const Move* move) override;

  // On the server a move is sent to the ghosts.
  void setTransform(const MatrixF& mat) override;

  U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override;
  void unpackUpdate(NetConnection* conn, BitStream* stream) override;

 private:
  StaticShapeData* mStaticData = nullptr;
};
