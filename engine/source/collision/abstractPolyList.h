#pragma once
// The common input side of every polygon list: producers (scene objects, meshes, convexes) hand
// in points, planes and polygons in their own object space; the list takes them to world space
// through the transform and scale last set, and each kind of list decides what to keep.

#include <vector>

#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"

class SceneObject;

class AbstractPolyList {
 public:
  AbstractPolyList() = default;
  virtual ~AbstractPolyList() = default;
  AbstractPolyList(const AbstractPolyList&) = delete;
  AbstractPolyList& operator=(const AbstractPolyList&) = delete;

  // Object-to-world transform and scale for what follows; a null matrix means the identity.
  void setTransform(const MatrixF* mat, const Point3F& scale);
  void getTransform(MatrixF* mat, Point3F* scale) const;
  // The object that the following polygons belong to.
  void setObject(SceneObject* obj) { mCurrObject = obj; }
  SceneObject* getObject() const { return mCurrObject; }

  // Polygons whose world normal does not point against the interest normal can be skipped by
  // producers (isInterestedInPlane) and are dropped by the list itself.
  void setInterestNormal(const Point3F& normal);
  void clearInterestNormal() { mInterestNormalRegistered = false; }
  bool getInterestNormal(Point3F* normal) const;
  bool isInterestedInPlane(const PlaneF& worldPlane) const;

  // Object-space point / plane; returns its index for vertex() / plane().
  U32 addPoint(const Point3F& p);
  U32 addPlane(const PlaneF& plane);

  // One polygon: begin, its vertices (point indices) in counter-clockwise order seen from its
  // front, optionally its plane, end. Without a plane it is taken from the first three
  // vertices that are not in line.
  void begin(U32 material, U32 surfaceKey = 0);
  void vertex(U32 pointIndex);
  void plane(U32 v1, U32 v2, U32 v3);  // through three of the points
  void plane(const PlaneF& p);         // object space
  void plane(U32 planeIndex);          // one added by addPlane
  void end();

  // A polygon of `count` object-space points, counter-clockwise seen from its front.
  void addPoly(const Point3F* points, U32 count, U32 material = 0);
  // The six faces of an object-space box, normals outward.
  void addBox(const Box3F& box, U32 material = 0);

  virtual bool isEmpty() const = 0;
  // Forgets every point, plane and polygon (and the clipping planes of lists that have them).
  virtual void clear();

 protected:
  // A finished polygon in world space, after the interest-normal filter.
  virtual void acceptPolygon(const Point3F* verts, U32 count, const PlaneF& plane, U32 material,
                             U32 surfaceKey) = 0;

  std::vector<Point3F> mPoints;  // world space
  std::vector<PlaneF> mPlanes;   // world space

 private:
  PlaneF transformPlane(const PlaneF& objectPlane) const;

  MatrixF mMatrix;
  Point3F mScale{1.0f, 1.0f, 1.0f};
  SceneObject* mCurrObject = nullptr;
  bool mInterestNormalRegistered = false;
  Point3F mInterestNormal{0.0f, 0.0f, 1.0f};

  // The polygon between begin() and end().
  bool mInPoly = false;
  bool mHasPlane = false;
  PlaneF mPolyPlane;
  U32 mPolyMaterial = 0;
  U32 mPolySurfaceKey = 0;
  std::vector<U32> mPolyIndices;
  std::vector<Point3F> mScratch;
};
