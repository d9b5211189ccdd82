#pragma once
// One use of a shape: its node transforms, animation threads, trigger states, the current detail
// level, its own material list when it needs one, ray casts and polygon lists against a detail's
// meshes, and a render that records what it would draw.

#include <memory>
#include <string>
#include <vector>

#include "core/resManager.h"
#include "gfx/gfxTextureHandle.h"
#include "ts/tsShape.h"
#include "ts/tsThread.h"

class AbstractPolyList;
struct RayInfo;

// Process-wide shape settings.
struct TSGlobals {
  // While the mission editor is open, collision and camera meshes are drawn too.
  bool editorActive = false;
  // The projected size, in pixels, of one unit seen from one unit away; detail selection by
  // distance uses it.
  F32 pixelsPerUnit = 300.0f;
  // The detail error, in pixels, that drawing may allow ("$pref::TS::screenError").
  F32 screenError = 5.0f;
};
TSGlobals& tsGlobals();
void resetTSGlobals();
// Binds the shape settings that scripts may change.
void bindTSVariables();

class TSShapeInstance {
 public:
  // Node animation-state flags: the parts of a node the threads leave at their defaults, or
  // (hands off) the whole node, which keeps whatever transform it was given.
  enum NodeFlags : U32 {
    MaskNodeRotation = BIT(0),
    MaskNodePosX = BIT(1),
    MaskNodePosY = BIT(2),
    MaskNodePosZ = BIT(3),
    MaskNodeHandsOff = BIT(4),
    MaskNodeAll = MaskNodeRotation | MaskNodePosX | MaskNodePosY | MaskNodePosZ,
  };

  // What one render call would have drawn.
  struct RenderRecord {
    S32 detail = -1;
    MatrixF transform;
    F32 visibility = 1.0f;
    GFXCubemap* envMap = nullptr;
    std::vector<S32> objects;  // object indices drawn, in order
  };

  explicit TSShapeInstance(const Resource<TSShape>& shape, bool loadMaterials = true);
  explicit TSShapeInstance(TSShape* shape, bool loadMaterials = true);  // caller keeps the shape
  ~TSShapeInstance();
  TSShapeInstance(const TSShapeInstance&) = delete;
  TSShapeInstance& operator=(const TSShapeInstance&) = delete;

  TSShape* getShape() const { return mShape; }
  const Resource<TSShape>& getShapeResource() const { return mShapeResource; }

  // --- nodes ---
  std::vector<MatrixF> mNodeTransforms;  // shape space, one per node
  // Recomputes the node transforms from the defaults and the threads.
  void animate();
  void animate(S32 detail);
  void animateNodeSubtrees(bool forceFull = false);
  U32 getAnimateCount() const { return mAnimateCount; }
  void setNodeAnimationState(S32 node, U32 flags);
  U32 getNodeAnimationState(S32 node) const;

  // --- ground motion ---
  // The ground transform of the first thread whose sequence has ground motion, measured from
  // where that thread's sequence was set (whole loops included).
  void animateGround();
  MatrixF mGroundTransform;
  const MatrixF& getGroundTransform() const { return mGroundTransform; }
  // The ground transform from position `start` to `end` of the thread's sequence.
  void deltaGround(TSThread* thread, F32 start, F32 end, MatrixF* mat) const;

  // --- threads ---
  TSThread* addThread();
  void destroyThread(TSThread* thread);
  U32 threadCount() const { return U32(mThreads.size()); }
  TSThread* getThread(U32 index) const { return index < mThreads.size() ? mThreads[index].get() : nullptr; }
  void setSequence(TSThread* thread, S32 seq, F32 pos);
  // Blends from the thread's current pose into `seq` at `pos` over `duration` seconds; with
  // continuePlay false the new sequence stays at `pos` until the blend ends.
  void transitionToSequence(TSThread* thread, S32 seq, F32 pos, F32 duration, bool continuePlay);
  S32 getSequence(TSThread* thread) const { return thread ? thread->mSequence : -1; }
  void setPos(TSThread* thread, F32 pos);
  F32 getPos(TSThread* thread) const { return thread ? thread->mPos : 0.0f; }
  void setTimeScale(TSThread* thread, F32 scale);
  F32 getTimeScale(TSThread* thread) const { return thread ? thread->mTimeScale : 0.0f; }
  F32 getDuration(TSThread* thread) const { return thread ? thread->getDuration() : 0.0f; }
  // Advances one thread by dt seconds times its time scale, or every thread when none is given.
  void advanceTime(F32 dt, TSThread* thread = nullptr);

  // --- animation triggers ---
  // Whether trigger state `stateNum` (1 to 32) is on; reading it clears it unless told not to.
  bool getTriggerState(U32 stateNum, bool clearState = true);
  void setTriggerState(U32 stateNum, bool on);
  // Every state that is on (bit n - 1 for state n); reading clears them unless told not to.
  U32 getTriggerStateMask(bool clearState = true);

  // --- detail levels ---
  S32 getCurrentDetail() const { return mCurrentDetail; }
  // -1 makes the instance invisible.
  void setCurrentDetail(S32 detail);
  // The most detailed rendered level (-1 when the shape has none).
  S32 selectCurrentDetail();
  // The level for a projected size in pixels (or for an object this far from the camera): the
  // most detailed drawn level whose size the projection reaches; -1 when it reaches none.
  S32 setDetailFromDistance(F32 distance);
  S32 setDetailFromPosSize(F32 pixelSize);

  // --- geometry, in shape space (through the current node transforms) ---
  bool castRay(const Point3F& start, const Point3F& end, RayInfo* info, S32 detail);
  bool buildPolyList(AbstractPolyList* polyList, S32 detail);
  // Builds the exact-collision model: only "ColMesh" meshes when the shape has any, else every
  // mesh whose object has a name.
  void prepCollision();
  // Ray casts and polygon lists against the exact-collision model only.
  bool castRayOpcode(const Point3F& start, const Point3F& end, RayInfo* info, S32 detail);
  bool buildPolyListOpcode(AbstractPolyList* polyList, S32 detail);

  // --- materials ---
  TSMaterialList* getMaterialList() const { return mMaterialList; }
  bool ownMaterialList() const { return mOwnMaterialList != nullptr; }
  // Gives the instance its own copy of the shape's material list (once).
  void cloneMaterialList();
  // Switches the skin: material names beginning "<oldBase>." get `newBase` in its place (on the
  // instance's own list, cloned first). The name is remembered.
  void reSkin(const char* newBase, const char* oldBase = "base");
  const char* getSkinName() const { return mSkinName.c_str(); }

  // --- drawing (recorded) ---
  void setVisibility(F32 visibility) { mVisibility = visibility; }
  F32 getVisibility() const { return mVisibility; }
  // Records the objects of a detail (the current one by default) that would be drawn, with the
  // transform: "ColMesh" and "CamObj" objects only while the editor is open.
  void render(const MatrixF& transform, S32 detail = -2, GFXCubemap* envMap = nullptr);
  const std::vector<RenderRecord>& getRenderRecords() const { return mRenderRecords; }
  void clearRenderRecords() { mRenderRecords.clear(); }

  // --- debris ---
  // One part per object that has a mesh at the detail: the object and its shape-space transform.
  struct ShapePart {
    S32 object;
    MatrixF transform;
  };
  std::vector<ShapePart> breakShape(S32 detail = 0);
  // Debris pieces showing parts of an instance count themselves in it. An owner that lets go
  // while pieces remain hands the instance over to them: the last piece to go frees it.
  void addDebrisRef() { ++mDebrisRefCount; }
  static void releaseDebrisRef(TSShapeInstance* si);
  static void releaseOwner(TSShapeInstance* si);
  S32 mDebrisRefCount = 0;
  bool mDebrisOwnsInstance = false;

 private:
  void init(bool loadMaterials);
  bool castRayImpl(const Point3F& start, const Point3F& end, RayInfo* info, S32 detail, bool opcodeOnly);
  bool buildPolyListImpl(AbstractPolyList* polyList, S32 detail, bool opcodeOnly);
  void sampleNode(const TSThread& thread, S32 seq, F32 pos, S32 node, QuatF* rot, Point3F* trans) const;

  Resource<TSShape> mShapeResource;
  TSShape* mShape = nullptr;
  std::vector<std::unique_ptr<TSThread>> mThreads;
  std::vector<U32> mNodeFlags;
  U32 mTriggerStates = 0;
  S32 mCurrentDetail = 0;
  U32 mAnimateCount = 0;
  F32 mVisibility = 1.0f;
  TSMaterialList* mMaterialList = nullptr;
  std::unique_ptr<TSMaterialList> mOwnMaterialList;
  std::string mSkinName;
  std::vector<RenderRecord> mRenderRecords;
};
