/*
 * Keeps scene objects in a grid of square bins over x and y, which repeats every csmNumBins bins,
 * and answers box and ray searches from it. A search gathers candidates from the bins it crosses
 * and the overflow list, marking them with its query key so that an object in several bins is
 * taken once, then filters them by type and geometry. Objects store their own bin range, so
 * checkBins must follow a change of world box or searches look in the old bins. Sequence numbers,
 * given in order of adding, settle result order and ties.
 */
#include "sceneGraph/container.h"

#include <algorithm>

#include "math/mMatrix.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneObject.h"

Container gServerContainer;
Container gClientContainer;

namespace {

// Order within a bin changes as objects are removed, so results are ordered by this instead.
bool bySequence(const SceneObject* a, const SceneObject* b) {
  return a->getContainerSequence() < b->getContainerSequence();
}

// Such a scale cannot be divided out, so the ray searches skip the object.
bool hasZeroScale(const Point3F& s) { return s.x == 0.0f || s.y == 0.0f || s.z == 0.0f; }

// start and end in obj's object space: through the world-to-object transform, divided by the scale.
void toObjectSpace(const SceneObject* obj, const Point3F& start, const Point3F& end, Point3F* xs,
                   Point3F* xe) {
  obj->getWorldTransform().mulP(start, xs);
  obj->getWorldTransform().mulP(end, xe);
  // The scale comes off last, along the object's own axes: with an x scale of 2, a point 6 units
  // along x becomes 3.
  xs->convolveInverse(obj->getScale());
  xe->convolveInverse(obj->getScale());
}

// An object-space normal to world space: scaled inversely (normals of a scaled surface), rotated.
Point3F normalToWorld(const SceneObject* obj, Point3F n) {
  if (n.isZero())
    return n;
  n.convolveInverse(obj->getScale());
  Point3F out;
  obj->getTransform().mulV(n, &out);
  // Dividing by the scale changes the length: (0.6, 0.8, 0) with scale (2, 1, 1) becomes (0.3,
  // 0.8, 0).
  out.normalize();
  return out;
}
}  // namespace

Container::Container() : mBins(size_t(csmNumBins) * csmNumBins) {}

Container::~Container() { reset(); }

std::vector<SceneObject*>& Container::bin(S32 x, S32 y) {
  // The remainder of a negative number is negative in C++, hence the added csmNumBins. If there
  // were 16 bins, -1 would give -1, then 15.
  S32 wx = ((x % csmNumBins) + csmNumBins) % csmNumBins;
  S32 wy = ((y % csmNumBins) + csmNumBins) % csmNumBins;
  return mBins[size_t(wy) * csmNumBins + wx];
}

// Both ends are inclusive and not yet wrapped. Flooring keeps negative coordinates out of bin 0:
// with bins 64 wide, -10 to 70 gives -1 to 1.
void Container::binRange(F32 lo, F32 hi, S32* first, S32* last) {
  // Far-off or broken coordinates are clamped so the bin numbers stay integers.
  constexpr F32 limit = 1.0e8f;
  // NaN is the one value unequal to itself; it becomes 0, as converting it to an integer is
  // undefined.
  lo = (lo == lo) ? mClampF(lo, -limit, limit) : 0.0f;
  hi = (hi == hi) ? mClampF(hi, -limit, limit) : 0.0f;
  *first = S32(mFloor(lo / csmBinSize));
  *last = S32(mFloor(hi / csmBinSize));
  if (*last < *first)
    *last = *first;
}

// ---- membership ----------------------------------------------------------------------------

bool Container::addObject(SceneObject* obj) {
  // An object can be in one container at a time, so it must be removed from its old one first.
  if (!obj || obj->mContainer)
    return false;
  obj->mContainer = this;
  obj->mContainerSequence = mNextSequence++;
  // Running queries use keys from 1 up, so 0 marks the object as not yet visited.
  obj->mContainerQueryKey = 0;
  mObjects.push_back(obj);
  if (obj->getTypeMask() & WaterObjectType)
    mWaterList.push_back(obj);
  insertIntoBins(obj);
  return true;
}

bool Container::removeObject(SceneObject* obj) {
  if (!obj || obj->mContainer != this)
    return false;
  removeFromBins(obj);
  mObjects.erase(std::find(mObjects.begin(), mObjects.end(), obj));
  // Searched for directly rather than by type mask, so the entry goes even if the mask has changed
  // since adding.
  auto w = std::find(mWaterList.begin(), mWaterList.end(), obj);
  if (w != mWaterList.end())
    mWaterList.erase(w);
  obj->mContainer = nullptr;
  obj->mContainerSequence = 0;
  return true;
}

void Container::insertIntoBins(SceneObject* obj) {
  const Box3F& box = obj->getWorldBox();
  S32 x0, x1, y0, y1;
  binRange(box.minExtents.x, box.maxExtents.x, &x0, &x1);
  binRange(box.minExtents.y, box.maxExtents.y, &y0, &y1);
  // The difference is one less than the number of bins, so csmMaxBinSpan bins on an axis still
  // fit. Larger objects go to one list that bin searches also walk.
  if (x1 - x0 >= csmMaxBinSpan || y1 - y0 >= csmMaxBinSpan) {
    obj->mInOverflow = true;
    mOverflow.push_back(obj);
    return;
  }
  obj->mInOverflow = false;
  // The range is remembered because the world box may have moved by the time the object is taken
  // out.
  obj->mBinMinX = x0;
  obj->mBinMaxX = x1;
  obj->mBinMinY = y0;
  obj->mBinMaxY = y1;
  for (S32 y = y0; y <= y1; ++y)
    for (S32 x = x0; x <= x1; ++x)
      bin(x, y).push_back(obj);
}

void Container::removeFromBins(SceneObject* obj) {
  // Fills the gap with the last entry instead of shifting the rest, so the list's order is not
  // kept.
  auto drop = [obj](std::vector<SceneObject*>& list) {
    auto it = std::find(list.begin(), list.end(), obj);
    if (it != list.end()) {
      *it = list.back();
      list.pop_back();
    }
  };
  if (obj->mInOverflow) {
    drop(mOverflow);
  } else {
    for (S32 y = obj->mBinMinY; y <= obj->mBinMaxY; ++y)
      for (S32 x = obj->mBinMinX; x <= obj->mBinMaxX; ++x)
        drop(bin(x, y));
  }
  obj->mInOverflow = false;
  obj->mBinMinX = obj->mBinMinY = 0;
  // A maximum below the minimum is an empty range, so another removal would touch no bin.
  obj->mBinMaxX = obj->mBinMaxY = -1;
}

void Container::checkBins(SceneObject* obj) {
  if (!obj || obj->mContainer != this)
    return;
  const Box3F& box = obj->getWorldBox();
  S32 x0, x1, y0, y1;
  binRange(box.minExtents.x, box.maxExtents.x, &x0, &x1);
  binRange(box.minExtents.y, box.maxExtents.y, &y0, &y1);
  bool overflow = x1 - x0 >= csmMaxBinSpan || y1 - y0 >= csmMaxBinSpan;
  // Nothing to do if the object stays in overflow or covers the same bins. The ranges are compared
  // only for binned objects, since an overflow object has none stored.
  if (overflow == obj->mInOverflow &&
      (overflow || (x0 == obj->mBinMinX && x1 == obj->mBinMaxX && y0 == obj->mBinMinY &&
                    y1 == obj->mBinMaxY)))
    return;
  removeFromBins(obj);
  insertIntoBins(obj);
}

// Objects are detached, not deleted. Taking them from the back means each erase from mObjects
// shifts nothing.
void Container::reset() {
  while (!mObjects.empty()) {
    SceneObject* obj = mObjects.back();
    removeObject(obj);
    obj->mSceneManager = nullptr;
  }
  mNextSequence = 1;
  mQueryKey = 0;
  mLastQueryVisits = 0;
}

// ---- candidate gathering -------------------------------------------------------------------

U32 Container::nextQueryKey() {
  if (++mQueryKey == 0) {
    // After 2^32 queries the keys start over: forget the old marks first.
    for (SceneObject* obj : mObjects)
      obj->mContainerQueryKey = 0;
    mQueryKey = 1;
  }
  return mQueryKey;
}

// mLastQueryVisits counts looks, not results: an object met in four bins adds 4 to it but one
// entry to out.
void Container::visitBin(std::vector<SceneObject*>& list, std::vector<SceneObject*>* out) {
  for (SceneObject* obj : list) {
    ++mLastQueryVisits;
    if (obj->mContainerQueryKey != mQueryKey) {
      obj->mContainerQueryKey = mQueryKey;
      out->push_back(obj);
    }
  }
}

void Container::gatherBox(const Box3F& box, std::vector<SceneObject*>* out) {
  // A new key must be drawn before any bin is visited, or objects marked by the previous query
  // would be left out.
  nextQueryKey();
  mLastQueryVisits = 0;
  S32 x0, x1, y0, y1;
  binRange(box.minExtents.x, box.maxExtents.x, &x0, &x1);
  binRange(box.minExtents.y, box.maxExtents.y, &y0, &y1);
  // 64-bit because the product of two wide ranges can overflow 32 bits. If csmNumBins were 16,
  // with 3 objects a box over 4 by 5 bins (20 against 19) walks the objects, one over 4 by 4 uses
  // the bins.
  if (S64(x1 - x0 + 1) * S64(y1 - y0 + 1) >= S64(mObjects.size()) + csmNumBins) {
    // Covering more bins than there are objects: walking the objects is cheaper.
    visitBin(mObjects, out);
    return;
  }
  // Beyond csmNumBins steps the wrapped bins repeat, so one full turn reaches them all.
  x1 = std::min(x1, x0 + csmNumBins - 1);
  y1 = std::min(y1, y0 + csmNumBins - 1);
  for (S32 y = y0; y <= y1; ++y)
    for (S32 x = x0; x <= x1; ++x)
      visitBin(bin(x, y), out);
  visitBin(mOverflow, out);
}

void Container::gatherRay(const Point3F& start, const Point3F& end, std::vector<SceneObject*>* out) {
  nextQueryKey();
  mLastQueryVisits = 0;
  S32 x0, x1;
  F32 minX = std::min(start.x, end.x), maxX = std::max(start.x, end.x);
  binRange(minX, maxX, &x0, &x1);
  // Each column is weighed as four bins, since its y range is not known yet. A ray crossing more
  // columns than the grid has walks the objects too.
  if (x1 - x0 >= csmNumBins || S64(x1 - x0 + 1) * 4 >= S64(mObjects.size()) + csmNumBins) {
    visitBin(mObjects, out);
    return;
  }
  const F32 dx = end.x - start.x;
  const F32 dy = end.y - start.y;
  // Rounding at bin edges must not lose a bin: each column's y range is widened a little.
  constexpr F32 slack = 0.001f;
  // For each column the ray is clipped to the column's x range and only the y bins of that piece
  // are visited. With bins 64 wide, a ray from (0, 0) to (128, 64) covers y 0 to 32 in column 0.
  for (S32 x = x0; x <= x1; ++x) {
    F32 ya, yb;
    // With almost no change in x the division below would blow up, so the ray's full y range is
    // used.
    if (mFabs(dx) < 1.0e-6f) {
      ya = start.y;
      yb = end.y;
    } else {
      F32 xa = std::max(minX, F32(x) * csmBinSize);
      F32 xb = std::min(maxX, F32(x + 1) * csmBinSize);
      ya = start.y + dy * ((xa - start.x) / dx);
      yb = start.y + dy * ((xb - start.x) / dx);
    }
    S32 y0, y1;
    binRange(std::min(ya, yb) - slack, std::max(ya, yb) + slack, &y0, &y1);
    y1 = std::min(y1, y0 + csmNumBins - 1);
    for (S32 y = y0; y <= y1; ++y)
      visitBin(bin(x, y), out);
  }
  visitBin(mOverflow, out);
}

// ---- searches ------------------------------------------------------------------------------

void Container::collectCollidable(const Box3F& box, U32 mask, std::vector<SceneObject*>* found) {
  std::vector<SceneObject*> candidates;
  gatherBox(box, &candidates);
  // Bins wrap, so a candidate may lie a whole grid width away; the world box test drops it.
  for (SceneObject* obj : candidates)
    if ((obj->getTypeMask() & mask) && obj->isCollisionEnabled() && obj->getWorldBox().isOverlapped(box))
      found->push_back(obj);
  std::sort(found->begin(), found->end(), bySequence);
}

void Container::findObjects(const Box3F& box, U32 mask, FindCallback callback, void* key) {
  std::vector<SceneObject*> found;
  collectCollidable(box, mask, &found);
  // Held by self-clearing pointers: a callback may delete an object still to come.
  std::vector<SimObjectPtr<SceneObject>> held(found.begin(), found.end());
  for (auto& ptr : held) {
    SceneObject* obj = ptr.getObject();
    // A callback may also take a later object out of this container without deleting it.
    if (obj && obj->mContainer == this)
      callback(obj, key);
  }
}

void Container::findObjects(U32 mask, FindCallback callback, void* key) {
  std::vector<SimObjectPtr<SceneObject>> held;
  // Collected before any callback runs, because callbacks may add or remove objects and so change
  // mObjects during the walk.
  for (SceneObject* obj : mObjects)
    if ((obj->getTypeMask() & mask) && obj->isCollisionEnabled())
      held.emplace_back(obj);
  std::sort(held.begin(), held.end(), [](const auto& a, const auto& b) {
    return bySequence(a.getObject(), b.getObject());
  });
  for (auto& ptr : held) {
    SceneObject* obj = ptr.getObject();
    if (obj && obj->mContainer == this)
      callback(obj, key);
  }
}

bool Container::castRay(const Point3F& start, const Point3F& end, U32 mask, RayInfo* info) {
  std::vector<SceneObject*> candidates;
  gatherRay(start, end, &candidates);
  RayInfo best;
  SceneObject* bestObj = nullptr;
  for (SceneObject* obj : candidates) {
    if (!(obj->getTypeMask() & mask) || !obj->isCollisionEnabled() || hasZeroScale(obj->getScale()))
      continue;
    // A cheap rejection in world space before the ray is transformed and the object's own test
    // runs.
    if (!obj->getWorldBox().collideLine(start, end))
      continue;
    Point3F xs, xe;
    toObjectSpace(obj, start, end, &xs, &xe);
    RayInfo ri;
    if (!obj->castRay(xs, xe, &ri))
      continue;
    // On equal t the object added first wins, so the answer does not depend on the order in which
    // bins were visited.
    if (!bestObj || ri.t < best.t ||
        (ri.t == best.t && obj->getContainerSequence() < bestObj->getContainerSequence())) {
      best = ri;
      bestObj = obj;
    }
  }
  // On a miss info is left untouched.
  if (!bestObj)
    return false;
  *info = best;
  info->object = bestObj;
  // t is a fraction of the segment and survives the change of space: from (0, 0, 0) to (10, 0, 0),
  // a t of 0.25 gives the point (2.5, 0, 0) and distance 2.5.
  info->point = start + (end - start) * best.t;
  info->normal = normalToWorld(bestObj, best.normal);
  info->distance = (end - start).len() * best.t;
  return true;
}

bool Container::castRayAllObjects(const Point3F& start, const Point3F& end, U32 mask, RayInfo* info) {
  std::vector<SceneObject*> candidates;
  gatherRay(start, end, &candidates);
  SceneObject* bestObj = nullptr;
  F32 bestT = 1.0f;
  Point3F bestNormal;
  // Unlike castRay, this takes objects with collision disabled and tests only their object boxes,
  // not their shapes.
  for (SceneObject* obj : candidates) {
    if (!(obj->getTypeMask() & mask) || hasZeroScale(obj->getScale()))
      continue;
    Point3F xs, xe;
    toObjectSpace(obj, start, end, &xs, &xe);
    F32 t;
    Point3F n;
    // A box the ray only reaches at its very end lies beyond it.
    if (!obj->getObjBox().collideLine(xs, xe, &t, &n) || t >= 1.0f)
      continue;
    if (!bestObj || t < bestT ||
        (t == bestT && obj->getContainerSequence() < bestObj->getContainerSequence())) {
      bestObj = obj;
      bestT = t;
      bestNormal = n;
    }
  }
  if (!bestObj)
    return false;
  *info = RayInfo();
  // Only the members set here carry results; the rest keep RayInfo's defaults.
  info->object = bestObj;
  info->t = bestT;
  info->point = start + (end - start) * bestT;
  info->normal = normalToWorld(bestObj, bestNormal);
  info->distance = (end - start).len() * bestT;
  return true;
}

bool Container::buildPolyList(const Box3F& box, U32 mask, AbstractPolyList* polyList) {
  std::vector<SceneObject*> found;
  collectCollidable(box, mask, &found);
  // The sphere encloses the box, its radius running from centre to corner: sides of 2, 4 and 4
  // give a radius of 3.
  SphereF sphere(box.getCenter(), (box.maxExtents - box.getCenter()).len());
  bool any = false;
  // The |= does not short-circuit, so later objects still add their polygons after one has
  // returned true.
  for (SceneObject* obj : found)
    any |= obj->buildPolyList(polyList, box, sphere);
  return any;
}
