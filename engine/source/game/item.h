#pragma once
// A pick-up: a shape that falls under gravity, bounces off what it meets and comes to rest, or
// stays put (static) and may spin on the client. Scripts can also pin one with its don't-fly
// flag, which holds it in place on the server and, once sent, on the client copy too.

#include "game/shapeBase.h"

class ItemData : public ShapeBaseData {
  typedef ShapeBaseData Parent;

 public:
  ItemData();
  DECLARE_CONOBJECT(ItemData);
  static void initPersistFields();

  void packData(BitStream* stream) override;
  void unpackData(BitStream* stream) override;

  F32 friction = 0.0f;
  F32 elasticity = 0.0f;
  bool sticky = false;
  F32 gravityMod = 1.0f;
  F32 maxVelocity = 25.0f;
  S32 dynamicTypeField = 0;
  // Server only: what scripts call the item and the weapon category it stands for.
  StringTableEntry pickUpName;
  StringTableEntry weaponType;
};
DECLARE_CONSOLETYPE(ItemData);

class Item : public ShapeBase {
  typedef ShapeBase Parent;

 public:
  enum ItemMasks : U32 {
    HiddenMask = Parent::NextFreeMask,
    ThrowSrcMask = Parent::NextFreeMask << 1,
    PositionMask = Parent::NextFreeMask << 2,   // 0x10000000
    RotationMask = Parent::NextFreeMask << 3,
    DontFlyMask = Parent::NextFreeMask << 4,
    NextFreeMask = Parent::NextFreeMask << 5,
  };

  // An item at rest that is neither static nor sticky wakes after this many ticks at rest.
  static constexpr U32 AtRestTimer = 64;
  // Slower than this after a bounce off a floor, the item comes to rest.
  static constexpr F32 AtRestVelocity = 0.15f;
  // Seconds per turn of a rotating item.
  static constexpr F32 RotationSpeed = 3.0f;
  static constexpr F32 Gravity = -20.0f;
  static const U32 ClientCollisionMask;
  static const U32 ServerCollisionMask;

  Item();
  DECLARE_CONOBJECT(Item);
  // "static" and "rotate".
  static void initPersistFields();

  bool onAdd() override;
  void onRemove() override;
  bool onNewDataBlock(GameBaseData* dptr) override;
  void processTick(const Move* move) override;
  void advanceTime(F32 dt) override;

  // A move wakes the item; on the server it is sent to the ghosts.
  void setTransform(const MatrixF& mat) override;
  Point3F getVelocity() const override { return mVelocity; }
  void setVelocity(const VectorF& vel) override;
  void applyImpulse(const Point3F& pos, const VectorF& vec) override;

  bool isStatic() const { return mStatic; }
  bool isRotating() const { return mRotate; }
  bool isAtRest() const { return mAtRest; }
  U32 getAtRestCounter() const { return mAtRestCounter; }
  const VectorF& getTickDelta() const { return mTickDelta; }
  // Once set by script, the item holds its place whatever its physics would do.
  void setDontFly();
  bool getDontFly() const { return mDontFly; }

  U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override;
  void unpackUpdate(NetConnection* conn, BitStream* stream) override;

 private:
  void updateVelocity(F32 dt);
  // Moves along the velocity for dt, stopping at the first surface of the mask.
  void updatePos(U32 mask, F32 dt);
  // A rotating item is drawn at its transform turned by its spin.
  void applySpin();

  ItemData* mItemData = nullptr;
  bool mStatic = false;
  bool mRotate = false;
  bool mAtRest = false;
  bool mDontFly = false;
  U32 mAtRestCounter = 0;
  VectorF mVelocity{0.0f, 0.0f, 0.0f};
  // How far the item moved in its last tick.
  VectorF mTickDelta{0.0f, 0.0f, 0.0f};
  F32 mSpin = 0.0f;   // client only: the rotating item's angle about Z
};
