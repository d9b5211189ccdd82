// Shape collision: the touch queue with its time-out and the script callbacks it raises, impacts,
// rays, polygon lists and convexes through the shape's collision and line-of-sight details, and
// what the water blocks and physical zones around the object do to it.

#include <cstdio>
#include <memory>
#include <vector>

#include "collision/abstractPolyList.h"
#include "collision/convex.h"
#include "console/console.h"
#include "console/sim/sim.h"
#include "sceneGraph/objectTypes.h"
#include "game/physicalZone.h"
#include "game/shapeBase.h"
#include "game/waterBlock.h"
#include "sceneGraph/container.h"
#include "sceneGraph/rayInfo.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

namespace {

// Spare touch records for every shape: a free list fed by a pool that grows in fixed blocks.
struct CollisionTimeoutPool {
  // A block holds as many whole records as fit in 16376 bytes. Blocks are kept for the life of the
  // pool, and growing the vector moves only the owning pointers, so records already handed out
  // keep their address.
  static constexpr size_t BlockBytes = 16376;
  static constexpr size_t PerBlock = BlockBytes / sizeof(ShapeBase::CollisionTimeout);
  std::vector<std::unique_ptr<ShapeBase::CollisionTimeout[]>> blocks;
  size_t usedInLast = PerBlock;
  ShapeBase::CollisionTimeout* freeList = nullptr;

  // Reuses a released record when there is one, reset to its defaults so that no stale link or
  // object survives; otherwise cuts the next record from the newest block. The caller links the
  // record into its own list.
  ShapeBase::CollisionTimeout* allocate() {
    if (freeList) {
      ShapeBase::CollisionTimeout* ptr = freeList;
      freeList = ptr->next;
      *ptr = ShapeBase::CollisionTimeout();
      return ptr;
    }
    if (usedInLast == PerBlock) {
      blocks.emplace_back(new ShapeBase::CollisionTimeout[PerBlock]);
      usedInLast = 0;
    }
    return &blocks.back()[usedInLast++];
  }
  // The caller must have unlinked the record and read its next pointer already, since that field
  // now chains the free list.
  void release(ShapeBase::CollisionTimeout* ptr) {
    ptr->object = nullptr;
    ptr->next = freeList;
    freeList = ptr;
  }
};

CollisionTimeoutPool& timeoutPool() {
  static CollisionTimeoutPool pool;
  return pool;
}

// A shape's hull for one collision detail: the detail's accelerator vertices, placed by the
// object (and the node that carries the hull, when it has one).
class ShapeBaseConvex : public Convex {
 public:
  ShapeBaseConvex() { mType = ShapeBaseConvexType; }

  // The methods read it without a null test, so it must be set before the hull is queried.
  ShapeBase* pShapeBase = nullptr;
  S32 hullId = -1;   // index into the datablock's collision details
  Box3F box;
  // The node that carries the hull mesh (-1: none), looked up on each use since a new
  // datablock replaces the shape instance.
  S32 hullNode = -1;

  // Object transform times node transform, or the object transform alone when there is no instance
  // or the index does not fit its nodes. Scale is left out; toWorld applies it to the vertex
  // first.
  MatrixF getTransform() const {
    MatrixF mat = pShapeBase->getTransform();
    TSShapeInstance* si = pShapeBase->getShapeInstance();
    if (si && hullNode >= 0 && hullNode < S32(si->mNodeTransforms.size()))
      mat.mul(pShapeBase->getTransform(), si->mNodeTransforms[hullNode]);
    return mat;
  }
  // Placed by the object's transform alone: the node only moves the hull inside its box.
  Box3F getBoundingBox() const override { return getBoundingBox(pShapeBase->getTransform(), pShapeBase->getScale()); }
  // Scale goes on before the matrix, because the extents are in object space: x from -1 to 1 at
  // scale 2 becomes -2 to 2 and only then is turned and moved.
  Box3F getBoundingBox(const MatrixF& mat, const Point3F& scale) const override {
    Box3F out(Point3F(box.minExtents.x * scale.x, box.minExtents.y * scale.y, box.minExtents.z * scale.z),
              Point3F(box.maxExtents.x * scale.x, box.maxExtents.y * scale.y, box.maxExtents.z * scale.z));
    mat.mul(out);
    return out;
  }

  Point3F support(const VectorF& v) const override {
    const TSShape::ConvexHullAccelerator* accel = accelerator();
    if (!accel || accel->vertexList.empty()) return pShapeBase->getBoxCenter();
    const S32 best = farthestVertex(*accel, v);
    return toWorld(accel->vertexList[best]);
  }

  // Appends to cf the hull feature facing n: the farthest vertex plus its edges and faces. That
  // vertex is picked with the hull's own transform, while the output is placed by mat, so the two
  // agree when mat is what getTransform() returns.
  void getFeatures(const MatrixF& mat, const VectorF& n, ConvexFeature* cf) override {
    cf->material = 0;
    cf->object = mObject;
    const TSShape::ConvexHullAccelerator* accel = accelerator();
    if (!accel || accel->vertexList.empty()) return;
    const S32 best = farthestVertex(*accel, n);
    // cf may already hold vertices from elsewhere, so indices are offset by its size: with 4
    // present, the chosen vertex becomes 4 and the next new one 5.
    const U32 base = U32(cf->mVertexList.size());
    // The vertex first, then every vertex its edges and faces reach, each once.
    std::vector<S32> local{best};
    // Gives a vertex its final index in cf, adding it to local when it is new. This works only
    // because local is later appended to cf in the same order.
    auto indexOf = [&](S32 v) -> U32 {
      for (U32 i = 0; i < local.size(); ++i)
        if (local[i] == v) return base + i;
      local.push_back(v);
      return base + U32(local.size() - 1);
    };
    std::vector<ConvexFeature::Edge> edges;
    if (best < S32(accel->vertexEdges.size()))
      for (S32 e : accel->vertexEdges[best]) {
        if (e < 0 || e >= S32(accel->edges.size())) continue;
        edges.push_back({{indexOf(accel->edges[e].v0), indexOf(accel->edges[e].v1)}});
      }
    std::vector<ConvexFeature::Face> faces;
    if (best < S32(accel->vertexFaces.size()))
      for (S32 f : accel->vertexFaces[best]) {
        if (f < 0 || f >= S32(accel->faces.size()) || accel->faces[f].verts.size() < 3) continue;
        const TSShape::ConvexHullAccelerator::Face& face = accel->faces[f];
        ConvexFeature::Face out;
        mat.mulV(face.normal, &out.normal);
        out.normal.normalize();
        for (U32 k = 0; k < 3; ++k) out.vertex[k] = indexOf(face.verts[k]);
        faces.push_back(out);
      }
    const Point3F& scale = pShapeBase->getScale();
    for (S32 v : local) {
      Point3F p = accel->vertexList[v];
      p.set(p.x * scale.x, p.y * scale.y, p.z * scale.z);
      mat.mulP(p);
      cf->mVertexList.push_back(p);
    }
    cf->mEdgeList.insert(cf->mEdgeList.end(), edges.begin(), edges.end());
    cf->mFaceList.insert(cf->mFaceList.end(), faces.begin(), faces.end());
  }

  void getPolyList(AbstractPolyList* list) override {
    TSShapeInstance* si = pShapeBase->getShapeInstance();
    ShapeBaseData* data = pShapeBase->getShapeData();
    if (!si || !data || hullId < 0 || hullId >= S32(data->collisionDetails.size())) return;
    list->setTransform(&pShapeBase->getTransform(), pShapeBase->getScale());
    list->setObject(pShapeBase);
    si->buildPolyList(list, data->collisionDetails[hullId]);
  }

 private:
  // Rechecks instance, datablock and hull index on every call, because a datablock change can
  // leave an existing convex with an index beyond the new list. Null means the hull has no
  // vertices to offer.
  const TSShape::ConvexHullAccelerator* accelerator() const {
    TSShapeInstance* si = pShapeBase->getShapeInstance();
    ShapeBaseData* data = pShapeBase->getShapeData();
    if (!si || !data || hullId < 0 || hullId >= S32(data->collisionDetails.size())) return nullptr;
    return si->getShape()->getAccelerator(data->collisionDetails[hullId]);
  }
  // The vertex farthest along v in world terms (the first one on ties).
  S32 farthestVertex(const TSShape::ConvexHullAccelerator& accel, const VectorF& v) const {
    S32 best = 0;
    F32 bestDot = mDot(toWorld(accel.vertexList[0]), v);
    for (S32 i = 1; i < S32(accel.vertexList.size()); ++i) {
      const F32 d = mDot(toWorld(accel.vertexList[i]), v);
      if (d > bestDot) {
        bestDot = d;
        best = i;
      }
    }
    return best;
  }
  Point3F toWorld(const Point3F& p) const {
    const Point3F& scale = pShapeBase->getScale();
    Point3F out(p.x * scale.x, p.y * scale.y, p.z * scale.z);
    getTransform().mulP(out);
    return out;
  }
};

// "%g %g %g" and "%g" of a touch or impact vector, for the script callbacks.
struct VectorText {
  char vec[128];
  char len[32];
  explicit VectorText(const VectorF& v) {
    // For (3, 4, 0) the two strings are "3 4 0" and "5"; snprintf cuts off at the buffer size
    // rather than overrun it.
    std::snprintf(vec, sizeof(vec), "%g %g %g", v.x, v.y, v.z);
    std::snprintf(len, sizeof(len), "%g", v.len());
  }
};

}  // namespace

ShapeBase::CollisionTimeoutList::~CollisionTimeoutList() {
  while (head) {
    CollisionTimeout* next = head->next;
    timeoutPool().release(head);
    head = next;
  }
}

// Records a touch with obj at most once per time-out. A touch at time t expires at t +
// CollisionTimeoutMs; repeats up to and including that time change nothing, and the first one
// after it arms the same record again. The walk also drops expired records of other objects.
// notifyCollisions then reports what was armed.
void ShapeBase::queueCollision(ShapeBase* obj, const VectorF& vec) {
  if (!obj) return;
  const SimTime now = Sim::getCurrentTime();
  const SimObjectId id = obj->getId();
  // adr points at the link that leads to the current record, so unlinking needs no special case
  // for the head.
  CollisionTimeout** adr = &mTimeoutList.head;
  bool found = false;
  while (CollisionTimeout* ptr = *adr) {
    if (ptr->objectId == id) {
      if (ptr->expireTime < now) {
        ptr->expireTime = now + CollisionTimeoutMs;
        ptr->object = obj;
        ptr->vector = vec;
      }
      found = true;
      adr = &ptr->next;
    } else if (ptr->expireTime < now) {
      *adr = ptr->next;
      timeoutPool().release(ptr);
    } else {
      adr = &ptr->next;
    }
  }
  if (!found) {
    CollisionTimeout* ptr = timeoutPool().allocate();
    ptr->object = obj;
    ptr->objectId = id;
    ptr->vector = vec;
    ptr->expireTime = now + CollisionTimeoutMs;
    ptr->next = mTimeoutList.head;
    mTimeoutList.head = ptr;
  }
}

void ShapeBase::notifyCollisions() {
  // The callbacks may delete either object or queue more touches, so the touches due now are
  // taken off the list first and every object is found again by id before each call.
  struct Due {
    SimObjectId id;
    VectorF vector;
  };
  std::vector<Due> due;
  // Only touches armed at the current time have exactly this expiry, so this must run at the same
  // simulation time as queueCollision; one armed earlier no longer matches and is not reported.
  const SimTime expireTime = Sim::getCurrentTime() + CollisionTimeoutMs;
  for (CollisionTimeout* ptr = mTimeoutList.head; ptr; ptr = ptr->next) {
    if (ptr->expireTime == expireTime && ptr->object) {
      due.push_back({ptr->objectId, ptr->vector});
      // Cleared so that a second call at the same time does not report the touch again, while the
      // record stays to hold off repeats.
      ptr->object = nullptr;
    }
  }
  const SimObjectId selfId = getId();
  auto findShape = [](SimObjectId id) -> ShapeBase* {
    ShapeBase* shape = nullptr;
    return Sim::findObject(id, shape) && shape && !shape->isDeleted() ? shape : nullptr;
  };
  for (const Due& d : due) {
    ShapeBase* self = findShape(selfId);
    // After a callback this object may be gone, so its address is compared before it is used;
    // selfId and due are locals for the same reason.
    if (self != this) return;
    if (ShapeBase* other = findShape(d.id)) onCollision(other, d.vector);
    if (findShape(selfId) != this) return;
    // Both sides get the same vector, not reversed, and other is looked up afresh since the first
    // callback may have deleted it.
    if (ShapeBase* other = findShape(d.id)) other->onCollision(this, d.vector);
  }
}

void ShapeBase::onCollision(ShapeBase* obj, const VectorF& vec) {
  if (!isServerObject() || !mDataBlock || !obj) return;
  const VectorText text(vec);
  Con::executeMethod4(mDataBlock, "onCollision", getIdString(), obj->getIdString(), text.vec, text.len);
}

void ShapeBase::onImpact(const VectorF& vec) {
  if (!isServerObject() || !mDataBlock) return;
  const VectorText text(vec);
  Con::executeMethod4(mDataBlock, "onImpact", getIdString(), "0", text.vec, text.len);
}

void ShapeBase::onImpactObject(SceneObject* obj, const VectorF& vec) {
  if (!isServerObject() || !mDataBlock || !obj) return;
  const VectorText text(vec);
  Con::executeMethod4(mDataBlock, "onImpact", getIdString(), obj->getIdString(), text.vec, text.len);
}

// Keeps the nearest hit over all line-of-sight details: hits at t 0.6 and 0.4 leave 0.4. On a miss
// info is untouched, so callers must look at the result first.
bool ShapeBase::castRay(const Point3F& start, const Point3F& end, RayInfo* info) {
  if (!mShapeInstance || !mDataBlock) return false;
  RayInfo best;
  best.t = 1e8f;
  bool hit = false;
  for (S32 detail : mDataBlock->LOSDetails) {
    mShapeInstance->animate(detail);
    RayInfo local;
    if (mShapeInstance->castRay(start, end, &local, detail) && local.t < best.t) {
      best = local;
      hit = true;
    }
  }
  if (hit) {
    best.object = this;
    *info = best;
  }
  return hit;
}

// The box and sphere are ignored, so polygons outside them are added too. True means the shape has
// collision details, not that any polygon was added.
bool ShapeBase::buildPolyList(AbstractPolyList* polyList, const Box3F&, const SphereF&) {
  if (!mShapeInstance || !mDataBlock) return false;
  polyList->setTransform(&getTransform(), getScale());
  polyList->setObject(this);
  for (S32 detail : mDataBlock->collisionDetails) mShapeInstance->buildPolyList(polyList, detail);
  return !mDataBlock->collisionDetails.empty();
}

void ShapeBase::buildConvex(const Box3F& box, Convex* convex) {
  if (!mShapeInstance || !mDataBlock || !convex) return;
  Convex::collectGarbage(this);

  // The query in object space, to test against the object box.
  Box3F objBox = box;
  // Undoing the placement runs in reverse order, transform first and scale second: world x 6 for
  // an unrotated object at 2 with scale 2 gives (6 - 2) / 2 = 2.
  getWorldTransform().mul(objBox);
  const Point3F& scale = getScale();
  // A zero scale leaves the value undivided, which keeps infinities out of the box.
  auto divide = [](F32 v, F32 s) { return s != 0.0f ? v / s : v; };
  objBox.minExtents.set(divide(objBox.minExtents.x, scale.x), divide(objBox.minExtents.y, scale.y),
                        divide(objBox.minExtents.z, scale.z));
  objBox.maxExtents.set(divide(objBox.maxExtents.x, scale.x), divide(objBox.maxExtents.y, scale.y),
                        divide(objBox.maxExtents.z, scale.z));
  if (!objBox.isOverlapped(getObjBox())) return;

  const std::vector<Convex*> working = convex->getWorkingConvexes();
  for (S32 i = 0; i < S32(mDataBlock->collisionDetails.size()); ++i) {
    const Box3F& hull = i < S32(mDataBlock->collisionBounds.size()) ? mDataBlock->collisionBounds[i] : getObjBox();
    Box3F world(Point3F(hull.minExtents.x * scale.x, hull.minExtents.y * scale.y, hull.minExtents.z * scale.z),
                Point3F(hull.maxExtents.x * scale.x, hull.maxExtents.y * scale.y, hull.maxExtents.z * scale.z));
    getTransform().mul(world);
    if (!world.isOverlapped(box)) continue;

    // A hull is identified by object and detail index together; without this test repeated queries
    // would pile up duplicates.
    bool present = false;
    for (Convex* c : working)
      if (c->getType() == ShapeBaseConvexType && c->getObject() == this &&
          static_cast<ShapeBaseConvex*>(c)->hullId == i)
        present = true;
    if (present) continue;

    auto* cp = new ShapeBaseConvex;
    cp->registerToObject(this);
    convex->addToWorkingList(cp);
    cp->pShapeBase = this;
    cp->hullId = i;
    cp->box = hull;
    // The node of the first object that has a mesh at the detail carries the hull.
    const TSShape* shape = mShapeInstance->getShape();
    const S32 detail = mDataBlock->collisionDetails[i];
    // If no object has a mesh here, hullNode stays -1 and the object's transform alone places the
    // hull.
    for (S32 o = 0; o < S32(shape->objects.size()); ++o) {
      if (!shape->getMesh(o, detail)) continue;
      cp->hullNode = shape->objects[o].nodeIndex;
      break;
    }
  }
}

bool ShapeBase::pointInWater(const Point3F& point) {
  // Server and client objects are kept in separate containers, so the side of this shape decides
  // which one is searched.
  Container* container = isServerObject() ? &gServerContainer : &gClientContainer;
  for (SceneObject* obj : container->getWaterObjectList())
    if (auto* water = dynamic_cast<WaterBlock*>(obj); water && water->isUnderwater(point)) return true;
  return false;
}

// Rebuilds the effects from neutral values on each call, as zones only multiply and add: two zones
// with gravity 0.5 give 0.25, and their forces sum.
void ShapeBase::updateContainer() {
  mDrag = mDataBlock ? mDataBlock->drag : 0.0f;
  mBuoyancy = 0.0f;
  mWaterCoverage = 0.0f;
  mGravityMod = 1.0f;
  mAppliedForce.set(0.0f, 0.0f, 0.0f);
  // Water objects are found but add nothing: the coverage stays 0, the drag the datablock's.
  struct Search {
    ShapeBase* self;
    static void found(SceneObject* obj, void* key) {
      ShapeBase* self = static_cast<Search*>(key)->self;
      auto* zone = dynamic_cast<PhysicalZone*>(obj);
      // The container search goes by world box; testObject then decides whether the zone itself
      // reaches the shape.
      if (!zone || !zone->isActive() || !zone->testObject(self)) return;
      self->mGravityMod *= zone->getGravityMod();
      self->mAppliedForce += zone->getForce();
    }
  } search{this};
  Container* container = isServerObject() ? &gServerContainer : &gClientContainer;
  container->findObjects(getWorldBox(), WaterObjectType | PhysicalZoneObjectType, &Search::found, &search);
  mLiquidType = 0;
  mLiquidHeight = 0.0f;
}
