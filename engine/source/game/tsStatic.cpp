/*
 * Puts an unmoving shape into the scene and answers collision queries from it. onAdd loads the
 * shape, makes its instance and calls prepCollision, which sorts the shape's detail levels into
 * two index lists. castRay, buildPolyList and buildConvex then work from those lists, or take the
 * polysoup path when mUsePolysoup is set. The convex that buildConvex hands out holds no polygons
 * of its own and calls back into buildPolyList. packUpdate and unpackUpdate must keep the same
 * values in the same order.
 */
#include "game/tsStatic.h"

#include "collision/abstractPolyList.h"
#include "collision/convex.h"
#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "core/resManager.h"
#include "core/stringFunctions.h"
#include "sceneGraph/objectTypes.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

namespace {
// The convex a moving body collides with: the static's polygons near the body, through the
// static's own polygon list.
class TSStaticConvex : public Convex {
 public:
  // buildConvex looks for this type in the working list, so its duplicate check depends on the tag
  // set here.
  TSStaticConvex() { mType = PolySoupConvexType; }
  Box3F getBoundingBox() const override { return getObject()->getWorldBox(); }
  Box3F getBoundingBox(const MatrixF&, const Point3F&) const override { return getObject()->getWorldBox(); }
  void getPolyList(AbstractPolyList* list) override {
    SceneObject* obj = getObject();
    obj->buildPolyList(list, obj->getWorldBox(), obj->getWorldSphere());
  }
};
}  // namespace

IMPLEMENT_CONOBJECT(TSStatic);

TSStatic::TSStatic() : mShapeName(StringTable->insert("")) {
  mTypeMask |= StaticObjectType | StaticTSObjectType;
  mNetFlags.set(Ghostable | ScopeAlways);
}

TSStatic::~TSStatic() = default;

// Of the lighting fields, this class's own packUpdate sends only receiveShadow.
void TSStatic::initPersistFields() {
  Parent::initPersistFields();
  addGroup("Media");
  addField("shapeName", TypeFilename, Offset(mShapeName, TSStatic));
  endGroup("Media");
  addGroup("Lighting");
  addField("receiveSunLight", TypeBool, Offset(mReceiveSunLight, TSStatic));
  addField("receiveLMLighting", TypeBool, Offset(mReceiveLMLighting, TSStatic));
  addField("receiveShadow", TypeBool, Offset(mReceiveShadow, TSStatic));
  addField("useCustomAmbientLighting", TypeBool, Offset(mUseCustomAmbientLighting, TSStatic));
  addField("customAmbientLighting", TypeColorF, Offset(mCustomAmbientLighting, TSStatic));
  addField("lightGroupName", TypeString, Offset(mLightGroupName, TSStatic));
  endGroup("Lighting");
  addGroup("Collision");
  addField("usePolysoup", TypeBool, Offset(mUsePolysoup, TSStatic));
  addField("allowPlayerStep", TypeBool, Offset(mAllowPlayerStep, TSStatic));
  addField("usePolySoupTimeHack", TypeBool, Offset(mUsePolySoupTimeHack, TSStatic));
  endGroup("Collision");
}

bool TSStatic::onAdd() {
  if (!mShapeName || !mShapeName[0]) {
    Con::errorf("TSStatic::onAdd: no shape name!");
    return false;
  }
  // The shape is loaded before the parent's onAdd, so a bad name is refused with nothing to undo.
  Resource<TSShape> shape = ResourceManager->load(mShapeName);
  if (!shape) {
    Con::errorf("TSStatic::onAdd: unable to load shape: %s", mShapeName);
    return false;
  }
  if (!Parent::onAdd()) return false;
  mShapeInstance = std::make_unique<TSShapeInstance>(shape, isClientObject());
  // The object box has to be set before resetWorldBox works from it, and both come before
  // addToScene so the scene gets the right bounds.
  setObjBox(shape->bounds);
  prepCollision();
  resetWorldBox();
  addToScene();
  return true;
}

void TSStatic::onRemove() {
  removeFromScene();
  // The query methods test mShapeInstance for null, so a call arriving after this point answers
  // that there is nothing to hit.
  mShapeInstance.reset();
  Parent::onRemove();
}

void TSStatic::prepCollision() {
  // This can run again when unpackUpdate changes the polysoup flag; without clearing, each detail
  // would be listed twice.
  mCollisionDetails.clear();
  mLOSDetails.clear();
  if (!mShapeInstance) return;
  const TSShape* shape = mShapeInstance->getShape();
  for (S32 i = 0; i < S32(shape->details.size()); ++i) {
    const char* name = shape->getName(shape->details[i].nameIndex);
    if (!name) continue;
    // Only the start of the name counts, in any case: "Collision-1" and "collision2" go to the
    // first list, "LOS-9" to the second, other names to neither.
    if (dStrnicmp(name, "Collision", 9) == 0)
      mCollisionDetails.push_back(i);
    else if (dStrnicmp(name, "LOS", 3) == 0)
      mLOSDetails.push_back(i);
  }
  if (mUsePolysoup) mShapeInstance->prepCollision();
}

bool TSStatic::castRay(const Point3F& start, const Point3F& end, RayInfo* info) {
  if (!mShapeInstance) return false;
  if (mUsePolysoup) return mShapeInstance->castRayOpcode(start, end, info, 0);
  // Sight rays prefer the line-of-sight details; shapes without them use their collision ones.
  const std::vector<S32>& details = mLOSDetails.empty() ? mCollisionDetails : mLOSDetails;
  bool hit = false;
  RayInfo best;
  for (S32 detail : details) {
    RayInfo local;
    // The nearest hit over the details wins: with hits at t 0.6 and then 0.4, the second replaces
    // the first. Testing !hit first means best.t is not read before it has been filled.
    if (mShapeInstance->castRay(start, end, &local, detail) && (!hit || local.t < best.t)) {
      best = local;
      hit = true;
    }
  }
  // On this path info is written only for a hit, so a miss leaves the caller's record alone.
  if (hit) {
    best.object = this;
    *info = best;
  }
  return hit;
}

// The box and sphere are ignored: the chosen details are added without narrowing them to the
// region asked for.
bool TSStatic::buildPolyList(AbstractPolyList* polyList, const Box3F&, const SphereF&) {
  if (!mShapeInstance) return false;
  polyList->setTransform(&getTransform(), getScale());
  polyList->setObject(this);
  if (mUsePolysoup) return mShapeInstance->buildPolyListOpcode(polyList, 0);
  bool added = false;
  // The |= still makes the call once added is true, so later details are not skipped.
  for (S32 detail : mCollisionDetails) added |= mShapeInstance->buildPolyList(polyList, detail);
  return added;
}

void TSStatic::buildConvex(const Box3F& box, Convex* convex) {
  if (!mShapeInstance || (mCollisionDetails.empty() && !mUsePolysoup) || !box.isOverlapped(getWorldBox()))
    return;
  // One convex per static is enough, and repeated queries with the same list must not pile up
  // copies.
  if (convex->findInWorkingList(this, PolySoupConvexType)) return;
  TSStaticConvex* cp = new TSStaticConvex;
  cp->registerToObject(this);
  convex->addToWorkingList(cp);
}

U32 TSStatic::packUpdate(NetConnection* conn, U32 mask, BitStream* stream) {
  // The mask does not select anything written here, and no flags mark what follows, so a value
  // added on this side needs its read at the same place in unpackUpdate.
  U32 retMask = Parent::packUpdate(conn, mask, stream);
  stream->writeAffineTransform(getTransform());
  stream->write(getScale().x);
  stream->write(getScale().y);
  stream->write(getScale().z);
  stream->writeString(mShapeName);
  stream->writeFlag(mUsePolysoup);
  stream->writeFlag(mAllowPlayerStep);
  stream->writeFlag(mUsePolySoupTimeHack);
  stream->writeFlag(mReceiveShadow);
  // Nothing in the stream says whether plugin data follows, so both ends have to agree on having a
  // plugin.
  if (mLightPlugin)
    mLightPlugin->packUpdate(this, mask, stream);
  return retMask;
}

void TSStatic::unpackUpdate(NetConnection* conn, BitStream* stream) {
  Parent::unpackUpdate(conn, stream);
  MatrixF mat;
  stream->readAffineTransform(&mat);
  Point3F scale;
  stream->read(&scale.x);
  stream->read(&scale.y);
  stream->read(&scale.z);
  setScale(scale);
  setTransform(mat);
  mShapeName = stream->readSTString();
  const bool hadPolysoup = mUsePolysoup;
  mUsePolysoup = stream->readFlag();
  mAllowPlayerStep = stream->readFlag();
  mUsePolySoupTimeHack = stream->readFlag();
  // Only a changed flag needs the details prepared again. Before onAdd there is no instance yet,
  // and onAdd does the preparing itself.
  if (mShapeInstance && hadPolysoup != mUsePolysoup) prepCollision();
  mReceiveShadow = stream->readFlag();
  if (mLightPlugin)
    mLightPlugin->unpackUpdate(this, stream);
}
