#pragma once
// A level volume that notices game objects entering, staying in and leaving it. Objects are
// offered to it (potentialEnterObject) by whoever finds them touching it; the server's tick drops
// the ones no longer inside. Each change raises a script method of the datablock with the
// trigger's id (and the object's): "onEnterTrigger", "onLeaveTrigger", "onTickTrigger".

#include <vector>

#include "game/gameBase.h"
#include "math/mBox.h"
#include "math/mPlane.h"

class TriggerData : public GameBaseData {
  typedef GameBaseData Parent;

 public:
  TriggerData() = default;
  DECLARE_CONOBJECT(TriggerData);
};
DECLARE_CONSOLETYPE(TriggerData);

// The volume in object space: a corner and the three edge vectors leaving it (a parallelepiped).
// As text "ox oy oz  ax ay az  bx by bz  cx cy cz".
struct TriggerPolyhedron {
  Point3F origin{-0.5f, 0.5f, 0.0f};
  Point3F edge[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  bool operator==(const TriggerPolyhedron& other) const;
  // The bounds of the eight corners, in object space.
  Box3F getBox() const;
  // The six outward planes placed by transform after scaling.
  void buildPlanes(const MatrixF& transform, const Point3F& scale, std::vector<PlaneF>* planes) const;
};
extern S32 TypeTriggerPolyhedron;

class Trigger : public GameBase {
  typedef GameBase Parent;

 public:
  enum TriggerMasks : U32 {
    TransformMask = BIT(3),  // transform and volume
  };

  Trigger();
  ~Trigger() override;
  DECLARE_CONOBJECT(Trigger);
  // "polyhedron".
  static void initPersistFields();

  bool onAdd() override;
  void onRemove() override;
  bool onNewDataBlock(GameBaseData* dptr) override;
  // An occupant being deleted leaves: it is taken off the list, then "onLeaveTrigger".
  void onDeleteNotify(SimObject* object) override;

  void setTransform(const MatrixF& mat) override;
  void setTriggerPolyhedron(const TriggerPolyhedron& poly);
  const TriggerPolyhedron& getTriggerPolyhedron() const { return mPolyhedron; }

  // Whether any polygon of the object's geometry reaches into the volume.
  bool testObject(GameBase* enter);
  // One box convex of the volume per working list, so moving bodies find the trigger they touch.
  void buildConvex(const Box3F& box, Convex* convex) override;
  // An object touching the trigger: when not yet inside and testObject agrees, it joins the list
  // (with a delete notification) and "onEnterTrigger" is raised.
  void potentialEnterObject(GameBase* enter);
  // Server only: every occupant that testObject now rejects is taken off the list, then
  // "onLeaveTrigger" (in list order); then "onTickTrigger" while anyone is left.
  void processTick(const Move* move) override;

  // Calls method on every object of the trigger's group (the trigger among them), with the
  // trigger's id and, when given, a flag. Objects deleted by an earlier call, and objects that do
  // not define the method (most of a level's group), are skipped without a warning.
  void callGroup(const char* method, const char* flag);
  // The datablock's default answers: an entry, or the last occupant leaving, raises "onTrigger"
  // (flag "1" or "0") on the group; a tick raises "onTriggerTick".
  enum class GroupEvent { Enter, Leave, Tick };
  void tellGroup(GroupEvent event);

  U32 getNumTriggeringObjects() const { return U32(mObjects.size()); }
  GameBase* getObject(U32 index) const { return index < mObjects.size() ? mObjects[index] : nullptr; }
  bool isOccupant(GameBase* obj) const;

  // Transform and volume go to the ghost; the occupants do not.
  U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override;
  void unpackUpdate(NetConnection* conn, BitStream* stream) override;

 protected:
  // Appends obj (with its delete notification) without any callback; false when already inside.
  bool addOccupant(GameBase* obj);
  std::vector<GameBase*> mObjects;

 private:
  void updateObjBox() { setObjBox(mPolyhedron.getBox()); }

  TriggerPolyhedron mPolyhedron;
  // What the callbacks go to; clears itself should the datablock go first (at shutdown).
  SimObjectPtr<TriggerData> mTriggerData;
};

// The datablock methods' body: the T named by text (name or id) tells its group of event;
// anything that is not a T does nothing.
template <class T>
void tellTriggerGroup(const char* text, Trigger::GroupEvent event) {
  T* trigger = nullptr;
  if (Sim::findObject(text, trigger)) trigger->tellGroup(event);
}
