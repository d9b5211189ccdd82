#pragma once
// A networked object with a place in the world: transforms (object to world and back, and the
// render copies a client interpolates), scale, object and world boxes, a type mask for searches,
// membership of its half's scene (server objects in gServerContainer, ghosts in gClientContainer)
// and the ray, poly-list and convex hooks collision calls.

#include <vector>

#include "math/mBox.h"
#include "math/mColor.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sphereF.h"
#include "sim/netObject.h"

class AbstractPolyList;
class BitStream;
class Container;
class Convex;
class SceneGraph;
class SceneState;
class SimSet;
struct RenderInst;

// A lighting system's own data about one object, carried at the end of the object's update.
class SceneObjectLightingPlugin {
 public:
  virtual ~SceneObjectLightingPlugin() = default;
  virtual void packUpdate(SceneObject* obj, U32 mask, BitStream* stream) = 0;
  virtual void unpackUpdate(SceneObject* obj, BitStream* stream) = 0;
};

class SceneObject : public NetObject {
  typedef NetObject Parent;

 public:
  SceneObject();
  ~SceneObject() override;
  DECLARE_CONOBJECT(SceneObject);
  // "position", "rotation" and "scale".
  static void initPersistFields();

  // Takes the transform and scale the fields set (world box, render transform). Subclasses add
  // themselves to the scene with addToScene once their boxes are known.
  bool onAdd() override;
  // Leaves the scene and releases the object's convexes.
  void onRemove() override;

  // ---- transforms ------------------------------------------------------------------------------
  const MatrixF& getTransform() const { return mObjToWorld; }
  const MatrixF& getWorldTransform() const { return mWorldToObj; }
  // Sets the object-to-world transform (no scale in it), its inverse and the world box, and
  // re-bins the object in its container.
  virtual void setTransform(const MatrixF& mat);
  const MatrixF& getRenderTransform() const { return mRenderObjToWorld; }
  const MatrixF& getRenderWorldTransform() const { return mRenderWorldToObj; }
  // What the client draws with (interpolated between ticks); updates the render world box.
  virtual void setRenderTransform(const MatrixF& mat);
  Point3F getPosition() const { return mObjToWorld.getPosition(); }
  Point3F getRenderPosition() const { return mRenderObjToWorld.getPosition(); }

  // ---- scale -----------------------------------------------------------------------------------
  const Point3F& getScale() const { return mObjScale; }
  // Resets the world boxes; GameBase marks the change for the ghosts.
  virtual void setScale(const Point3F& scale);

  // ---- boxes -----------------------------------------------------------------------------------
  const Box3F& getObjBox() const { return mObjBox; }
  // Sets the object box and resets the world box from it.
  void setObjBox(const Box3F& box);
  const Box3F& getWorldBox() const { return mWorldBox; }
  const SphereF& getWorldSphere() const { return mWorldSphere; }
  Point3F getBoxCenter() const { return mWorldBox.getCenter(); }
  const Box3F& getRenderWorldBox() const { return mRenderWorldBox; }
  // World box = object box scaled, then through the transform (its axis-aligned bound). Also
  // re-bins the object in its container.
  void resetWorldBox();
  void resetRenderWorldBox();

  // ---- type ------------------------------------------------------------------------------------
  U32 getTypeMask() const { return mTypeMask; }

  // ---- scene membership ------------------------------------------------------------------------
  // A server object joins gServerSceneGraph (and gServerContainer), a ghost the client ones.
  // False when already in a scene.
  bool addToScene();
  void removeFromScene();
  SceneGraph* getSceneManager() const { return mSceneManager; }
  Container* getContainer() const { return mContainer; }

  // ---- collision -------------------------------------------------------------------------------
  // A ray in object space (start and end already through the world-to-object transform and
  // divided by the scale). On a hit fill info->t, normal, material and face in object space and
  // return true. By default nothing is hit.
  virtual bool castRay(const Point3F& start, const Point3F& end, RayInfo* info);
  // Adds the object's polygons near the query (box and sphere in world space) to the list: set
  // the list's transform to this object's transform and scale and its object to this, then add
  // polygons in object space. True when something was added. By default nothing is added.
  virtual bool buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere);
  // Adds this object's convexes near box (world space) to the working list of convex.
  virtual void buildConvex(const Box3F& box, Convex* convex);
  // Pushes the object out of the way; false when it cannot move. By default it cannot.
  virtual bool displaceObject(const Point3F& displaceVector);
  // Counted: two disables need two enables. Searches and ray casts skip a disabled object.
  void disableCollision();
  void enableCollision();
  bool isCollisionEnabled() const { return mCollisionCount == 0; }

  // The head of this object's convex list; collision/ owns what it points to.
  Convex* mConvexList = nullptr;
  // Installed by collision/ (above this library): releases obj's convexes and unlinks them from
  // every working list, leaving mConvexList null. Run on removal and destruction.
  static void (*smReleaseConvexes)(SceneObject* obj);

  // ---- motion ----------------------------------------------------------------------------------
  virtual Point3F getVelocity() const { return Point3F(0.0f, 0.0f, 0.0f); }

  // ---- rendering -------------------------------------------------------------------------------
  // Queue render instances for this frame's state. Returns whether the object modified the
  // state (never, for ours). By default nothing is queued.
  virtual bool prepRenderImage(SceneState* state, U32 stateKey);
  // Called back for each render instance the object queued.
  virtual void renderObject(SceneState* state, RenderInst* ri);
  // The state and key of the last prepRenderImage, so a second call in one pass does nothing.
  bool isLastState(SceneState* state, U32 key) const { return mLastState == state && mLastStateKey == key; }
  void setLastState(SceneState* state, U32 key) {
    mLastState = state;
    mLastStateKey = key;
  }

  // Before a frame is drawn, each object of "reflectiveSet" brings its reflection up to date
  // here. Nothing by default.
  virtual void updateReflection() {}
  // updateReflection on every scene object of the set, nested sets included, depth first.
  static void updateReflections(SimSet* set);

  // The platform may attach a companion object that draws along with this one; a render call
  // meant for it arrives through renderCompanion (dropped by default). The link clears itself
  // when the companion is deleted.
  SceneObject* getCompanion() const { return mCompanion.getObject(); }
  void setCompanion(SceneObject* obj) { mCompanion = obj; }
  virtual void renderCompanion(SceneState* /*state*/, RenderInst* /*ri*/) {}

  // ---- lighting --------------------------------------------------------------------------------
  // How the lighting treats the object (static shapes offer these as mission fields).
  bool mReceiveSunLight = true;
  bool mReceiveLMLighting = true;
  bool mUseCustomAmbientLighting = false;
  ColorF mCustomAmbientLighting;
  StringTableEntry mLightGroupName = nullptr;
  // Attached by the lighting system, which owns it and outlives the objects it is attached to.
  SceneObjectLightingPlugin* mLightPlugin = nullptr;

  // Order of arrival in the container (earlier is smaller); breaks ties between hits.
  U32 getContainerSequence() const { return mContainerSequence; }

 protected:
  U32 mTypeMask = DefaultObjectTypeMask;

  MatrixF mObjToWorld;
  MatrixF mWorldToObj;
  MatrixF mRenderObjToWorld;
  MatrixF mRenderWorldToObj;
  Point3F mObjScale{1.0f, 1.0f, 1.0f};

  Box3F mObjBox{-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
  Box3F mWorldBox;
  SphereF mWorldSphere;
  Box3F mRenderWorldBox;
  SphereF mRenderWorldSphere;

 private:
  friend class Container;
  friend class SceneGraph;
  static bool setPositionField(ConsoleObject* obj, const char* data);
  static bool setRotationField(ConsoleObject* obj, const char* data);
  static bool setScaleField(ConsoleObject* obj, const char* data);
  static constexpr U32 DefaultObjectTypeMask = 0;

  SceneGraph* mSceneManager = nullptr;
  Container* mContainer = nullptr;
  U32 mContainerSequence = 0;
  U32 mContainerQueryKey = 0;          // the last query that visited this object
  // The bin rectangle the object is filed under (inclusive, unwrapped), or the overflow list.
  S32 mBinMinX = 0, mBinMinY = 0, mBinMaxX = -1, mBinMaxY = -1;
  bool mInOverflow = false;
  S32 mCollisionCount = 0;
  SceneState* mLastState = nullptr;
  U32 mLastStateKey = 0;
  SimObjectPtr<SceneObject> mCompanion;
};
