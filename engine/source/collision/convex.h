#pragma once
// Collision volumes of scene objects and the working lists that hold, for a moving convex, the
// convexes of the objects near it.
//
// An object's convexes are heap objects chained from SceneObject::mConvexList and owned by it;
// a moving body's own convex (a member of the body) need not be in any chain. A working-list
// entry is linked into two rings at once: the working list of the convex that owns the list and
// the reference ring of the convex it holds, so deleting either convex unlinks every entry.

#include <vector>

#include "math/mBox.h"
#include "math/mMatrix.h"

class AbstractPolyList;
class Convex;
class SceneObject;

// Kinds of convex; the numbers are fixed because game code compares them.
enum ConvexType : U32 {
  UnknownConvexType = 0,
  BoxConvexType = 1,
  ShapeBaseConvexType = 4,
  PolySoupConvexType = 5,
};

class CollisionWorkingList {
 public:
  struct Link {
    CollisionWorkingList* mNext;
    CollisionWorkingList* mPrev;
  };

  // A sentinel: both rings empty.
  CollisionWorkingList();
  CollisionWorkingList(const CollisionWorkingList&) = delete;
  CollisionWorkingList& operator=(const CollisionWorkingList&) = delete;

  Link wLink;                 // ring of one convex's working list, in the order added
  Link rLink;                 // ring of the entries that hold mConvex
  Convex* mConvex = nullptr;  // the convex this entry holds (null in a sentinel)

 private:
  friend class Convex;
  void wLinkAfterLast(CollisionWorkingList* head);
  void rLinkAfterLast(CollisionWorkingList* head);
  void unlink();
};

// What a convex offers of itself near a direction: a vertex, the edges and faces at it.
struct ConvexFeature {
  struct Edge {
    U32 vertex[2];
  };
  struct Face {
    VectorF normal;
    U32 vertex[3];
  };
  std::vector<Point3F> mVertexList;
  std::vector<Edge> mEdgeList;
  std::vector<Face> mFaceList;
  U32 material = 0;
  SceneObject* object = nullptr;

  void reset() {
    mVertexList.clear();
    mEdgeList.clear();
    mFaceList.clear();
  }
};

class Convex {
 public:
  Convex() = default;
  // Unlinks the convex from every working list and from its object's chain.
  virtual ~Convex();
  Convex(const Convex&) = delete;
  Convex& operator=(const Convex&) = delete;

  ConvexType getType() const { return mType; }
  SceneObject* getObject() const { return mObject; }
  // The object this convex stands for, without joining its chain (a body's own convex); a
  // convex in a chain leaves it.
  void setObject(SceneObject* obj) {
    unlinkFromObject();
    mObject = obj;
  }
  // Binds a heap convex to obj and appends it to obj's chain; obj then owns and deletes it.
  void registerToObject(SceneObject* obj);

  // World-space bounds: at the object's current transform and scale, or at the ones given.
  virtual Box3F getBoundingBox() const;
  virtual Box3F getBoundingBox(const MatrixF& mat, const Point3F& scale) const;
  // Adds the convex's polygons (outward planes) to the list, with the list's transform and object
  // set to this convex's.
  virtual void getPolyList(AbstractPolyList* list);
  // The point of the convex farthest along v (world space).
  virtual Point3F support(const VectorF& v) const;
  // The feature of the convex facing n, through mat. Convexes that need no features add none.
  virtual void getFeatures(const MatrixF& mat, const VectorF& n, ConvexFeature* cf);

  // ---- working list -----------------------------------------------------------------------------
  // The sentinel of this convex's working list: walk wLink.mNext until it comes back to it.
  CollisionWorkingList& getWorkingList() { return mWorking; }
  bool isWorkingListEmpty() const { return mWorking.wLink.mNext == &mWorking; }
  // Appends ptr to the working list (once; a second add of the same convex does nothing).
  void addToWorkingList(Convex* ptr);
  // The first convex of the working list standing for obj with the given type, or null.
  Convex* findInWorkingList(SceneObject* obj, ConvexType type);
  // The convexes of the working list in order.
  std::vector<Convex*> getWorkingConvexes();
  // Drops the entries whose bounds miss box, then asks every object of this convex's container
  // that matches mask, overlaps box and has collision enabled to add its convexes.
  void updateWorkingList(const Box3F& box, U32 mask);
  // Empties the working list.
  void clearWorkingList();
  // True when some working list holds this convex.
  bool isReferenced() const { return mReference.rLink.mNext != &mReference; }

  // ---- an object's chain ------------------------------------------------------------------------
  // Deletes every convex of obj's chain (unlinking them everywhere); the chain becomes empty.
  static void deleteAll(SceneObject* obj);
  // Deletes the convexes of obj's chain that no working list holds any more.
  static void collectGarbage(SceneObject* obj);
  Convex* getNextInObject() const { return mObjectNext; }

 protected:
  ConvexType mType = UnknownConvexType;
  SceneObject* mObject = nullptr;

 private:
  void unlinkFromObject();

  CollisionWorkingList mWorking;    // sentinel of this convex's working list
  CollisionWorkingList mReference;  // sentinel of the entries holding this convex
  Convex* mObjectNext = nullptr;    // next in the chain of the object that owns this convex
  bool mInObjectChain = false;
};
