#pragma once
// Scene objects for the scene tests: a solid box, or a plane cut to the object box (a polygon
// object), with a chosen type mask; ghostable (transform, box and mask travel in the initial
// update); they record poly-list requests, render preparation and render call-backs.

#include <vector>

#include "math/mPlane.h"
#include "sceneGraph/renderInst.h"
#include "sceneGraph/sceneObject.h"

class TestSceneObject : public SceneObject {
  typedef SceneObject Parent;

 public:
  TestSceneObject();
  DECLARE_CONOBJECT(TestSceneObject);

  // ---- set-up, before or after registration
  void setType(U32 mask) { mTypeMask = mask; }
  // From now on a ray hits only the plane n.p + d = 0 inside the object box.
  void makePlane(const Point3F& normal, F32 d);

  bool onAdd() override;
  void onRemove() override;
  U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override;
  void unpackUpdate(NetConnection* conn, BitStream* stream) override;

  bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;
  bool buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere) override;
  bool prepRenderImage(SceneState* state, U32 stateKey) override;
  void renderObject(SceneState* state, RenderInst* ri) override;

  // Whether onAdd puts the object into its scene.
  bool joinScene = true;
  // Queued by each prepRenderImage that the state renders.
  struct Queued {
    U32 type;
    bool translucent;
    Point3F sortPoint;
  };
  std::vector<Queued> toQueue;

  // What the calls saw, across all test objects, in order.
  struct Call {
    SimObjectId id;
    U32 type;           // render type (renderObject); 0 otherwise
    Box3F box;          // poly list: the query box
    SphereF sphere;     // poly list: the query sphere
    const AbstractPolyList* list = nullptr;
  };
  static std::vector<Call>& polyListCalls();
  static std::vector<Call>& renderCalls();
  static void resetCalls();

 private:
  bool mIsPlane = false;
  PlaneF mPlane;
};
