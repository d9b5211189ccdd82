#pragma once
// The platform part of a dynamic shadow: the world box the shadow is cast into and the list of
// polygons inside it that the shadow may fall on. The receiver search decides, object by object,
// what goes into the list: nothing while $pref::shadows is off, and among static geometry only
// static shapes (TSStatic) that are not collision meshes.

#include <vector>

#include "collision/clippedPolyList.h"
#include "sceneGraph/objectTypes.h"
#include "math/mBox.h"
#include "sceneGraph/sphereF.h"

class Container;
class SceneObject;

// The lighting system's choice of which object types dynamic shadows are drawn on.
struct ShadowLightingState {
  static constexpr U32 DefaultReceiverTypeMask = TerrainObjectType | InteriorObjectType | AtlasObjectType |
                                                 StaticShapeObjectType | StaticTSObjectType;
  U32 shadowReceiverTypeMask = DefaultReceiverTypeMask;
};
ShadowLightingState& shadowLighting();
void resetShadowLighting();

// Polygons clipped to the projector's box, each marked whether the shadow is drawn on it.
class ShadowReceiverList : public ClippedPolyList {
 public:
  // The mark the polygons added next get.
  bool mMarkReceivers = true;
  // Parallel to mPolyList: 1 for a shadow receiver, 0 for a polygon that only occludes.
  std::vector<U8> mReceiverMarks;

  bool isReceiver(size_t polyIndex) const { return mReceiverMarks[polyIndex] != 0; }
  void clear() override;

 protected:
  void acceptPolygon(const Point3F* verts, U32 count, const PlaneF& plane, U32 material,
                     U32 surfaceKey) override;
};

class ShadowProjector {
 public:
  // The world box the shadow is cast into; the receiver list clips to it.
  void setBox(const Box3F& box);
  const Box3F& getBox() const { return mBox; }
  const SphereF& getSphere() const { return mSphere; }

  // Empties the receiver list and refills it from every object of searchMask in container
  // whose world box overlaps the projector's box.
  void findReceivers(Container& container, U32 searchMask);
  ShadowReceiverList& getReceiverList() { return mReceivers; }
  const ShadowReceiverList& getReceiverList() const { return mReceivers; }

  // The search's per-object callback; key is the ShadowProjector.
  static void shadowReceiverCallback(SceneObject* obj, void* key);

 private:
  Box3F mBox;
  SphereF mSphere;
  ShadowReceiverList mReceivers;
};
