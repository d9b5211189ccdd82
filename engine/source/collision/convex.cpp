/*
 * Keeps track of which convexes lie near a moving one, and ties the lifetime of convexes to their
 * scene objects. updateWorkingList prunes entries that no longer overlap the query box, then has
 * the container call buildConvex on nearby objects, which can add convexes back through
 * addToWorkingList. Dropping an entry does not delete the convex it held; that is left to
 * collectGarbage or deleteAll. The default bounds come from the object's boxes, and the default
 * getPolyList adds nothing.
 */
#include "collision/convex.h"

#include "collision/abstractPolyList.h"
#include "collision/collisionStats.h"
#include "sceneGraph/container.h"
#include "sceneGraph/sceneObject.h"

CollisionStats gCollisionStats;

void resetCollisionStats() { gCollisionStats = CollisionStats(); }

namespace {
// Scene objects cannot see this library; they release their convexes through this hook.
struct ReleaseHookInstaller {
  ReleaseHookInstaller() { SceneObject::smReleaseConvexes = &Convex::deleteAll; }
} sReleaseHookInstaller;
}  // namespace

// ---- CollisionWorkingList ---------------------------------------------------------------------

CollisionWorkingList::CollisionWorkingList() {
  // An empty ring points at itself, so linking and unlinking need no null checks.
  wLink.mNext = wLink.mPrev = this;
  rLink.mNext = rLink.mPrev = this;
}

// The node before the sentinel is the last one, so inserting there appends: head, A becomes head,
// A, B. The old tail must be relinked before head's mPrev is overwritten.
void CollisionWorkingList::wLinkAfterLast(CollisionWorkingList* head) {
  wLink.mPrev = head->wLink.mPrev;
  wLink.mNext = head;
  head->wLink.mPrev->wLink.mNext = this;
  head->wLink.mPrev = this;
}

void CollisionWorkingList::rLinkAfterLast(CollisionWorkingList* head) {
  rLink.mPrev = head->rLink.mPrev;
  rLink.mNext = head;
  head->rLink.mPrev->rLink.mNext = this;
  head->rLink.mPrev = this;
}

void CollisionWorkingList::unlink() {
  wLink.mPrev->wLink.mNext = wLink.mNext;
  wLink.mNext->wLink.mPrev = wLink.mPrev;
  rLink.mPrev->rLink.mNext = rLink.mNext;
  rLink.mNext->rLink.mPrev = rLink.mPrev;
  // Pointing back at itself makes a second unlink harmless.
  wLink.mNext = wLink.mPrev = this;
  rLink.mNext = rLink.mPrev = this;
}

// ---- Convex -----------------------------------------------------------------------------------

Convex::~Convex() {
  clearWorkingList();
  // These entries sit in other convexes' working lists; removing them keeps those lists from
  // holding a pointer to a deleted convex.
  while (mReference.rLink.mNext != &mReference) {
    CollisionWorkingList* entry = mReference.rLink.mNext;
    entry->unlink();
    delete entry;
  }
  unlinkFromObject();
}

void Convex::registerToObject(SceneObject* obj) {
  unlinkFromObject();
  mObject = obj;
  if (!obj) return;
  // Walking the links rather than the nodes lets an empty chain take the same path.
  Convex** tail = &obj->mConvexList;
  while (*tail) tail = &(*tail)->mObjectNext;
  *tail = this;
  mObjectNext = nullptr;
  mInObjectChain = true;
}

void Convex::unlinkFromObject() {
  // A convex bound only by setObject is in no chain. mObject itself is left set; just the
  // membership ends.
  if (!mInObjectChain || !mObject) return;
  for (Convex** link = &mObject->mConvexList; *link; link = &(*link)->mObjectNext) {
    if (*link == this) {
      *link = mObjectNext;
      break;
    }
  }
  mObjectNext = nullptr;
  mInObjectChain = false;
}

Box3F Convex::getBoundingBox() const {
  if (!mObject) return Box3F();
  return mObject->getWorldBox();
}

Box3F Convex::getBoundingBox(const MatrixF& mat, const Point3F& scale) const {
  if (!mObject) return Box3F();
  Box3F box = mObject->getObjBox();
  box.minExtents.convolve(scale);
  box.maxExtents.convolve(scale);
  mat.mul(box);
  return box;
}

void Convex::getPolyList(AbstractPolyList*) {}

Point3F Convex::support(const VectorF&) const { return getBoundingBox().getCenter(); }

void Convex::getFeatures(const MatrixF&, const VectorF&, ConvexFeature* cf) { cf->object = mObject; }

void Convex::addToWorkingList(Convex* ptr) {
  if (!ptr || ptr == this) return;
  for (CollisionWorkingList* e = mWorking.wLink.mNext; e != &mWorking; e = e->wLink.mNext)
    if (e->mConvex == ptr) return;
  auto* entry = new CollisionWorkingList;
  entry->mConvex = ptr;
  entry->wLinkAfterLast(&mWorking);
  entry->rLinkAfterLast(&ptr->mReference);
}

Convex* Convex::findInWorkingList(SceneObject* obj, ConvexType type) {
  for (CollisionWorkingList* e = mWorking.wLink.mNext; e != &mWorking; e = e->wLink.mNext)
    if (e->mConvex->mObject == obj && e->mConvex->mType == type) return e->mConvex;
  return nullptr;
}

std::vector<Convex*> Convex::getWorkingConvexes() {
  std::vector<Convex*> out;
  for (CollisionWorkingList* e = mWorking.wLink.mNext; e != &mWorking; e = e->wLink.mNext)
    out.push_back(e->mConvex);
  return out;
}

void Convex::clearWorkingList() {
  while (mWorking.wLink.mNext != &mWorking) {
    CollisionWorkingList* entry = mWorking.wLink.mNext;
    entry->unlink();
    delete entry;
  }
}

namespace {
struct BuildConvexQuery {
  Convex* convex;
  const Box3F* box;
};

void buildConvexCallback(SceneObject* obj, void* key) {
  auto* query = static_cast<BuildConvexQuery*>(key);
  obj->buildConvex(*query->box, query->convex);
}
}  // namespace

void Convex::updateWorkingList(const Box3F& box, U32 mask) {
  gCollisionStats.workingListUpdates++;
  gCollisionStats.lastUpdateMask = mask;

  for (CollisionWorkingList* e = mWorking.wLink.mNext; e != &mWorking;) {
    // Read before the entry may be deleted.
    CollisionWorkingList* next = e->wLink.mNext;
    if (!e->mConvex->getBoundingBox().isOverlapped(box)) {
      e->unlink();
      delete e;
    }
    e = next;
  }

  // Without an object in a container there is nothing to search, but the pruning above has still
  // been done.
  if (!mObject || !mObject->getContainer()) return;
  // Lives on the stack and points at the caller's box, so it is valid only while findObjects runs.
  BuildConvexQuery query{this, &box};
  mObject->getContainer()->findObjects(box, mask, &buildConvexCallback, &query);
}

void Convex::deleteAll(SceneObject* obj) {
  if (!obj) return;
  while (Convex* c = obj->mConvexList) {
    c->unlinkFromObject();  // detaches it even if a subclass destructor forgets
    delete c;
  }
}

void Convex::collectGarbage(SceneObject* obj) {
  if (!obj) return;
  for (Convex* c = obj->mConvexList; c;) {
    // Deleting c unlinks it from the chain, so its successor is fetched first.
    Convex* next = c->mObjectNext;
    if (!c->isReferenced()) delete c;
    c = next;
  }
}
