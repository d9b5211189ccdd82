#include "game/shadowProjector.h"

#include <cstring>

#include "console/console.h"
#include "sceneGraph/objectTypes.h"
#include "game/tsStatic.h"
#include "sceneGraph/container.h"
#include "sceneGraph/sceneObject.h"

namespace {
ShadowLightingState gShadowLighting;
}  // namespace

ShadowLightingState& shadowLighting() { return gShadowLighting; }

void resetShadowLighting() { gShadowLighting = ShadowLightingState(); }

void ShadowReceiverList::clear() {
  ClippedPolyList::clear();
  mReceiverMarks.clear();
  mMarkReceivers = true;
}

void ShadowReceiverList::acceptPolygon(const Point3F* verts, U32 count, const PlaneF& plane, U32 material,
                                       U32 surfaceKey) {
  ClippedPolyList::acceptPolygon(verts, count, plane, material, surfaceKey);
  // Clipping may keep the polygon or drop it; only what was stored gets a mark.
  mReceiverMarks.resize(mPolyList.size(), mMarkReceivers ? 1 : 0);
}

void ShadowProjector::setBox(const Box3F& box) {
  mBox = box;
  mSphere = SphereF(box.getCenter(), (box.maxExtents - box.minExtents).len() * 0.5f);
}

void ShadowProjector::findReceivers(Container& container, U32 searchMask) {
  mReceivers.clear();
  mReceivers.setBoxPlanes(mBox);
  container.findObjects(mBox, searchMask, &ShadowProjector::shadowReceiverCallback, this);
}

void ShadowProjector::shadowReceiverCallback(SceneObject* obj, void* key) {
  ShadowProjector* projector = static_cast<ShadowProjector*>(key);
  if (!Con::getBoolVariable("$pref::shadows", false)) return;
  if (!obj->getWorldBox().isOverlapped(projector->mBox)) return;

  ShadowReceiverList& list = projector->mReceivers;
  const U32 type = obj->getTypeMask();
  // Static shapes go by the lighting system's mask like any moving object. Checked by class name
  // so that this compiles whether or not the class is built.
  const bool staticShape = obj->isMemberOfClass("StaticShape");
  if (!staticShape && (type & (StaticObjectType | StaticTSObjectType))) {
    // Of the static geometry only placed shapes take dynamic shadows, and never their
    // collision meshes.
    TSStatic* shape = dynamic_cast<TSStatic*>(obj);
    if (!shape) return;
    const char* shapeName = shape->getShapeName();
    if (shapeName && std::strstr(shapeName, "colmesh")) return;
    list.mMarkReceivers = true;
  } else {
    list.mMarkReceivers = (type & gShadowLighting.shadowReceiverTypeMask) != 0;
  }
  obj->buildPolyList(&list, projector->mBox, projector->mSphere);
  list.mMarkReceivers = true;
}
