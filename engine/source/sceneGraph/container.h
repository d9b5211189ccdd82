#pragma once
// The objects of one half's world, filed in a square grid of bins (wrapping, so any world size
// works) so that a ray or a box touches only the objects near it. Objects too large for the grid
// sit in an overflow list every query visits. Whatever the bins, results are those of testing
// every object, and ties go to the object added first.

#include <vector>

#include "math/mBox.h"
#include "math/mPoint3.h"
#include "sceneGraph/rayInfo.h"

class AbstractPolyList;
class SceneObject;

class Container {
 public:
  typedef void (*FindCallback)(SceneObject* obj, void* key);

  static constexpr F32 csmBinSize = 10.0f;    // world units per bin side
  static constexpr S32 csmNumBins = 256;      // bins per grid side; the grid wraps around
  // An object spanning more bins than this on either axis goes to the overflow list.
  static constexpr S32 csmMaxBinSpan = 16;

  Container();
  ~Container();
  Container(const Container&) = delete;
  Container& operator=(const Container&) = delete;

  // Files obj by its world box; false when it is already in a container.
  bool addObject(SceneObject* obj);
  bool removeObject(SceneObject* obj);
  // Re-files obj after its world box changed (SceneObject calls it).
  void checkBins(SceneObject* obj);

  // Every object with a type bit of mask whose world box overlaps box, collision enabled, in the
  // order they were added. The callback may move, add or delete objects.
  void findObjects(const Box3F& box, U32 mask, FindCallback callback, void* key);
  // Every object of the mask, collision enabled, in the order they were added.
  void findObjects(U32 mask, FindCallback callback, void* key);

  // The nearest hit of start..end (world space) among objects of the mask, through each object's
  // own castRay; collision-disabled objects are skipped. info gets the object, the world point
  // (from t), the world normal, t, distance, material and face. False (info untouched) on a miss.
  bool castRay(const Point3F& start, const Point3F& end, U32 mask, RayInfo* info);
  // The same against the object box of every object of the mask (collision disabled or not); a
  // box the ray meets only at its end point is missed.
  bool castRayAllObjects(const Point3F& start, const Point3F& end, U32 mask, RayInfo* info);

  // Asks every collision-enabled object of the mask whose world box overlaps box to add its
  // polygons to polyList. True when any did.
  bool buildPolyList(const Box3F& box, U32 mask, AbstractPolyList* polyList);

  // The water objects (type bit WaterObjectType at the time they were added), in order added.
  const std::vector<SceneObject*>& getWaterObjectList() const { return mWaterList; }
  U32 getObjectCount() const { return U32(mObjects.size()); }
  // Every object, in the order added (scoping and drawing walk them all).
  const std::vector<SceneObject*>& getObjects() const { return mObjects; }
  // Tests: how many objects the last query examined (bins make this small).
  U32 getLastQueryVisits() const { return mLastQueryVisits; }

  // Empties the container (its objects are told they are out) and restarts the sequence numbers.
  void reset();

 private:
  std::vector<SceneObject*>& bin(S32 x, S32 y);
  void insertIntoBins(SceneObject* obj);
  void removeFromBins(SceneObject* obj);
  static void binRange(F32 lo, F32 hi, S32* first, S32* last);
  // Marks the objects of the bins under the box (and the overflow) as visited by this query and
  // appends the ones not seen yet to out.
  void gatherBox(const Box3F& box, std::vector<SceneObject*>* out);
  // The objects of the mask with collision on whose world box overlaps box, in the order added.
  void collectCollidable(const Box3F& box, U32 mask, std::vector<SceneObject*>* found);
  void gatherRay(const Point3F& start, const Point3F& end, std::vector<SceneObject*>* out);
  void visitBin(std::vector<SceneObject*>& bin, std::vector<SceneObject*>* out);
  U32 nextQueryKey();

  std::vector<std::vector<SceneObject*>> mBins;
  std::vector<SceneObject*> mOverflow;
  std::vector<SceneObject*> mObjects;      // every object, for whole-container walks
  std::vector<SceneObject*> mWaterList;
  U32 mNextSequence = 1;
  U32 mQueryKey = 0;
  U32 mLastQueryVisits = 0;
};

extern Container gServerContainer;
extern Container gClientContainer;
