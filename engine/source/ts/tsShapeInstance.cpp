/*
 * Plays and queries one instance of a shape whose data other instances may share. Threads hold a
 * sequence and a position; advanceTime moves them, and animate then turns them into node
 * transforms in shape space. Ray casts, polygon lists and breakShape read those stored transforms,
 * so they see the pose of the last animate, not later thread changes. Drawing only appends a
 * record of what would be shown. Materials are borrowed from the shape until a reskin makes a
 * private copy.
 */
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>

#include "collision/abstractPolyList.h"
#include "console/consoleTypes.h"
#include "core/stringFunctions.h"
#include "sceneGraph/rayInfo.h"

namespace {
TSGlobals gTSGlobals;

// Exact case, unlike the name look-ups. An index of -1 counts as no match.
bool nameHas(const TSShape& shape, S32 nameIndex, const char* word) {
  return nameIndex >= 0 && dStrstr(shape.getName(nameIndex), word) != nullptr;
}

// A key track sampled at a position in [0, 1]; keys are evenly spaced with the last at 1.
template <class T, class Lerp>
T sampleKeys(const std::vector<T>& keys, F32 pos, Lerp lerp) {
  // The list must not be empty, since size() - 1 would wrap around; sampleNode tests for that
  // first.
  if (keys.size() == 1) return keys[0];
  // Five keys span four intervals, so pos 0.6 gives f = 2.4 and mixes keys[2] and keys[3] with
  // weight 0.4. Ground frames are spaced differently: they divide by the count and start from an
  // unstored identity.
  const F32 f = std::clamp(pos, 0.0f, 1.0f) * F32(keys.size() - 1);
  size_t lo = size_t(std::floor(f));
  if (lo >= keys.size() - 1) return keys.back();
  return lerp(keys[lo], keys[lo + 1], f - F32(lo));
}

QuatF lerpQuat(const QuatF& a, const QuatF& b, F32 k) {
  QuatF q;
  q.interpolate(a, b, k);
  return q;
}
Point3F lerpPoint(const Point3F& a, const Point3F& b, F32 k) {
  Point3F p;
  p.interpolate(a, b, k);
  return p;
}
}  // namespace

TSGlobals& tsGlobals() { return gTSGlobals; }
// Assigns in place, so the address that bindTSVariables gave to the console stays valid.
void resetTSGlobals() { gTSGlobals = TSGlobals(); }

void bindTSVariables() { Con::addVariable("pref::TS::screenError", TypeF32, &gTSGlobals.screenError); }

TSShapeInstance::TSShapeInstance(const Resource<TSShape>& shape, bool loadMaterials)
    : mShapeResource(shape), mShape(shape.getPointer()) {
  init(loadMaterials);
}

// No resource handle is kept here, so the caller must keep the shape alive as long as the
// instance.
TSShapeInstance::TSShapeInstance(TSShape* shape, bool loadMaterials) : mShape(shape) { init(loadMaterials); }

TSShapeInstance::~TSShapeInstance() = default;

// Without a shape the instance stays usable but empty, which is why the other methods test mShape.
// Posing once here gives ray casts valid node transforms before the first animate, and the counter
// is then reset so that this pose is not counted.
void TSShapeInstance::init(bool loadMaterials) {
  if (!mShape) {
    mCurrentDetail = -1;
    return;
  }
  mNodeTransforms.resize(mShape->nodes.size());
  mNodeFlags.assign(mShape->nodes.size(), 0);
  // Borrowed from the shape; cloneMaterialList swaps in an own copy before anything is renamed.
  mMaterialList = mShape->materialList.get();
  if (loadMaterials && mMaterialList) mMaterialList->mapMaterials();
  selectCurrentDetail();
  animate();
  mAnimateCount = 0;
}

// --- nodes -----------------------------------------------------------------------------------

void TSShapeInstance::sampleNode(const TSThread&, S32 seq, F32 pos, S32 node, QuatF* rot,
                                 Point3F* trans) const {
  // Channels without keys leave rot and trans as the caller set them, so the caller must fill in a
  // fallback pose first. If several tracks name the same node, the last one with keys wins for
  // each channel.
  const TSShape::Sequence& sequence = mShape->sequences[seq];
  for (const TSShape::NodeTrack& track : sequence.nodeTracks) {
    if (track.node != node) continue;
    if (!track.rotations.empty()) *rot = sampleKeys(track.rotations, pos, lerpQuat);
    if (!track.translations.empty()) *trans = sampleKeys(track.translations, pos, lerpPoint);
  }
}

void TSShapeInstance::animate() { animate(mCurrentDetail); }
void TSShapeInstance::animate(S32) { animateNodeSubtrees(true); }

// Goes through the nodes in list order and rebuilds each transform from defaults, threads and
// masks. The detail plays no part, so nodes used only by other details are posed as well.
void TSShapeInstance::animateNodeSubtrees(bool) {
  mAnimateCount++;
  if (!mShape) return;
  const size_t nodeCount = mShape->nodes.size();
  mNodeTransforms.resize(nodeCount);
  mNodeFlags.resize(nodeCount, 0);
  for (size_t n = 0; n < nodeCount; n++) {
    const TSShape::Node& node = mShape->nodes[n];
    const U32 flags = mNodeFlags[n];
    // The stored transform stays as it was, and children still follow it because they multiply by
    // their parent's entry.
    if (flags & MaskNodeHandsOff) continue;
    QuatF rot = node.defaultRotation;
    Point3F trans = node.defaultTranslation;
    // Later threads win over earlier ones for the nodes they animate.
    for (const auto& threadPtr : mThreads) {
      const TSThread& thread = *threadPtr;
      if (thread.mSequence < 0) continue;
      // Starts from the result of the earlier threads, so a track with only rotation keys keeps
      // the translation they gave.
      QuatF r = rot;
      Point3F t = trans;
      bool animated = false;
      for (const TSShape::NodeTrack& track : mShape->sequences[thread.mSequence].nodeTracks)
        animated = animated || track.node == S32(n);
      if (animated) sampleNode(thread, thread.mSequence, thread.mPos, S32(n), &r, &t);
      const TSThread::Transition& tr = thread.mTransition;
      // A node takes part if either side of the blend moves it. One that only the old pose moved
      // glides back to the result of the earlier threads, or to its default. After 0.1 of 0.4
      // seconds k is 0.25.
      if (tr.active && n < tr.fromAnimated.size() && (tr.fromAnimated[n] || animated)) {
        const F32 k = tr.duration > 0.0f ? std::clamp(tr.elapsed / tr.duration, 0.0f, 1.0f) : 1.0f;
        r = lerpQuat(tr.fromRot[n], r, k);
        t = lerpPoint(tr.fromTrans[n], t, k);
        animated = true;
      }
      if (animated) {
        rot = r;
        trans = t;
      }
    }
    // Masks are applied after the threads and so override them. The rotation mask must come before
    // the zero test below, as the default it restores may itself be all zero.
    if (flags & MaskNodeRotation) rot = node.defaultRotation;
    // A node stored with an all-zero rotation (imported models have them) stands unrotated.
    if (rot.lenSquared() < 1e-12f) rot.identity();
    if (flags & MaskNodePosX) trans.x = node.defaultTranslation.x;
    if (flags & MaskNodePosY) trans.y = node.defaultTranslation.y;
    if (flags & MaskNodePosZ) trans.z = node.defaultTranslation.z;

    MatrixF local;
    rot.setMatrix(&local);
    local.setPosition(trans);
    // Parents come before their children (the builder orders them so).
    if (node.parentIndex >= 0 && size_t(node.parentIndex) < n)
      mNodeTransforms[n].mul(mNodeTransforms[node.parentIndex], local);
    else
      mNodeTransforms[n] = local;
  }
}

// Replaces the whole flag set rather than adding to it. The change shows at the next animate.
void TSShapeInstance::setNodeAnimationState(S32 node, U32 flags) {
  if (node >= 0 && size_t(node) < mNodeFlags.size()) mNodeFlags[node] = flags;
}

U32 TSShapeInstance::getNodeAnimationState(S32 node) const {
  return node >= 0 && size_t(node) < mNodeFlags.size() ? mNodeFlags[node] : 0;
}

// --- ground motion ---------------------------------------------------------------------------

void TSShapeInstance::animateGround() {
  // Only the first thread in the list whose sequence has ground motion counts; with none the
  // transform stays the identity.
  mGroundTransform.identity();
  for (const auto& threadPtr : mThreads) {
    const TSShape::Sequence* seq = threadPtr->sequenceData();
    if (!seq || !seq->hasGroundMotion()) continue;
    // Whole loops first, then the part of the current one.
    MatrixF loop;
    seq->getGround(1.0f, &loop);
    S32 loops = threadPtr->mGroundLoops;
    if (loops < 0) {
      // Loops played backward are undone by applying the inverse as many times.
      loop.affineInverse();
      loops = -loops;
    }
    // Each loop continues from where the one before ended, turn included. With one frame at 4
    // along x, 2 loops and position 0.25, the result is 4 + 4 + 1 = 9.
    for (S32 i = 0; i < loops; i++) mGroundTransform.mul(loop);
    MatrixF part;
    seq->getGround(threadPtr->mPos, &part);
    mGroundTransform.mul(part);
    return;
  }
}

// Gives the motion from start to end as seen from the pose at start. With one frame at 4 along x,
// 0.25 to 0.75 gives 2. Loops are not counted: 0.9 to 0.1 gives a move back of 3.2, so a step
// across the loop point has to be split.
void TSShapeInstance::deltaGround(TSThread* thread, F32 start, F32 end, MatrixF* mat) const {
  mat->identity();
  const TSShape::Sequence* seq = thread ? thread->sequenceData() : nullptr;
  if (!seq || !seq->hasGroundMotion()) return;
  MatrixF from, to;
  seq->getGround(start, &from);
  seq->getGround(end, &to);
  from.affineInverse();
  mat->mul(from, to);
}

// --- threads ---------------------------------------------------------------------------------

TSThread* TSShapeInstance::addThread() {
  // Refusing a shape without sequences means that a new thread starts on a valid sequence.
  if (!mShape || mShape->sequences.empty()) return nullptr;
  // The list owns the threads through pointers, so a thread's address survives the adding of
  // others. Its place in the list matters: where two threads move the same node, the later one
  // wins.
  mThreads.push_back(std::make_unique<TSThread>(this));
  TSThread* thread = mThreads.back().get();
  setSequence(thread, 0, 0.0f);
  return thread;
}

// The pointer is dead afterwards. One that is not in the list removes nothing.
void TSShapeInstance::destroyThread(TSThread* thread) {
  std::erase_if(mThreads, [thread](const auto& p) { return p.get() == thread; });
}

// Switches at once: a running transition is dropped and the loop count starts again. A bad
// sequence index leaves the thread as it was.
void TSShapeInstance::setSequence(TSThread* thread, S32 seq, F32 pos) {
  if (!thread || !mShape || seq < 0 || size_t(seq) >= mShape->sequences.size()) return;
  thread->mSequence = seq;
  thread->mPos = std::clamp(pos, 0.0f, 1.0f);
  thread->mGroundLoops = 0;
  thread->mTransition = TSThread::Transition();
}

void TSShapeInstance::transitionToSequence(TSThread* thread, S32 seq, F32 pos, F32 duration,
                                           bool continuePlay) {
  if (!thread || !mShape || seq < 0 || size_t(seq) >= mShape->sequences.size()) return;
  // The pose this thread gives each node now (including a blend still running) is the start.
  TSThread::Transition tr;
  const size_t nodeCount = mShape->nodes.size();
  tr.fromRot.resize(nodeCount);
  tr.fromTrans.resize(nodeCount);
  tr.fromAnimated.assign(nodeCount, false);
  // A reference into the thread, so the whole start pose must be gathered before the thread's
  // fields are overwritten below.
  const TSThread::Transition& old = thread->mTransition;
  const F32 oldK =
      old.active && old.duration > 0.0f ? std::clamp(old.elapsed / old.duration, 0.0f, 1.0f) : 1.0f;
  // Works from the defaults and this thread alone, leaving out what other threads add. A blend
  // interrupted halfway starts the new one from the halfway pose, so nothing jumps.
  for (size_t n = 0; n < nodeCount; n++) {
    QuatF r = mShape->nodes[n].defaultRotation;
    Point3F t = mShape->nodes[n].defaultTranslation;
    bool animated = false;
    if (thread->mSequence >= 0) {
      for (const TSShape::NodeTrack& track : mShape->sequences[thread->mSequence].nodeTracks)
        animated = animated || track.node == S32(n);
      if (animated) sampleNode(*thread, thread->mSequence, thread->mPos, S32(n), &r, &t);
    }
    if (old.active && n < old.fromAnimated.size() && (old.fromAnimated[n] || animated)) {
      r = lerpQuat(old.fromRot[n], r, oldK);
      t = lerpPoint(old.fromTrans[n], t, oldK);
      animated = true;
    }
    tr.fromRot[n] = r;
    tr.fromTrans[n] = t;
    tr.fromAnimated[n] = animated;
  }
  // A duration of 0 or less switches with no blend, just as setSequence does.
  tr.active = duration > 0.0f;
  tr.duration = duration;
  tr.continuePlay = continuePlay;
  thread->mSequence = seq;
  thread->mPos = std::clamp(pos, 0.0f, 1.0f);
  thread->mGroundLoops = 0;
  thread->mTransition = tr.active ? std::move(tr) : TSThread::Transition();
}

// Sets the position without going through advancePos, and leaves the loop count and any transition
// untouched.
void TSShapeInstance::setPos(TSThread* thread, F32 pos) {
  if (!thread) return;
  thread->mPos = std::clamp(pos, 0.0f, 1.0f);
}

void TSShapeInstance::setTimeScale(TSThread* thread, F32 scale) {
  if (thread) thread->mTimeScale = scale;
}

// Moves positions only; the node transforms change at the next animate. A null thread advances all
// of them.
void TSShapeInstance::advanceTime(F32 dt, TSThread* thread) {
  if (!thread) {
    for (const auto& t : mThreads) advanceTime(dt, t.get());
    return;
  }
  TSThread::Transition& tr = thread->mTransition;
  bool move = true;
  if (tr.active) {
    // The blend runs on unscaled time and moves forward even when dt is negative.
    tr.elapsed += std::fabs(dt);
    // Must be read before the reset below wipes it. The step that ends a transition therefore
    // still holds the position if continuePlay is false, and time left over is not played.
    move = tr.continuePlay;
    if (tr.elapsed >= tr.duration) tr = TSThread::Transition();
  }
  const F32 duration = thread->getDuration();
  // Turns seconds into a fraction of the sequence: dt 0.1 at scale 2 over 0.5 seconds advances the
  // position by 0.4. A negative scale plays backward.
  if (move && duration > 0.0f) thread->advancePos(dt * thread->mTimeScale / duration);
}

// --- animation triggers ----------------------------------------------------------------------

void TSShapeInstance::setTriggerState(U32 stateNum, bool on) {
  // State 1 is bit 0 and state 32 is bit 31; numbers outside that range would shift by an invalid
  // amount.
  if (stateNum < 1 || stateNum > 32) return;
  const U32 bit = 1u << (stateNum - 1);
  mTriggerStates = on ? (mTriggerStates | bit) : (mTriggerStates & ~bit);
}

// With clearState the state is consumed by the read, so a trigger is seen once however long ago it
// was set.
bool TSShapeInstance::getTriggerState(U32 stateNum, bool clearState) {
  if (stateNum < 1 || stateNum > 32) return false;
  const U32 bit = 1u << (stateNum - 1);
  const bool on = (mTriggerStates & bit) != 0;
  if (clearState) mTriggerStates &= ~bit;
  return on;
}

U32 TSShapeInstance::getTriggerStateMask(bool clearState) {
  const U32 mask = mTriggerStates;
  if (clearState) mTriggerStates = 0;
  return mask;
}

// --- detail levels ---------------------------------------------------------------------------

void TSShapeInstance::setCurrentDetail(S32 detail) {
  // An index outside the list becomes -1, for which render records no objects.
  if (!mShape || detail < 0 || size_t(detail) >= mShape->details.size())
    mCurrentDetail = -1;
  else
    mCurrentDetail = detail;
}

// Takes the first drawn detail in list order, which is the most detailed one when details are
// added by decreasing size.
S32 TSShapeInstance::selectCurrentDetail() {
  mCurrentDetail = -1;
  if (!mShape) return -1;
  for (size_t i = 0; i < mShape->details.size(); i++)
    if (mShape->details[i].size >= 0.0f) return mCurrentDetail = S32(i);
  return -1;
}

S32 TSShapeInstance::setDetailFromPosSize(F32 pixelSize) {
  mCurrentDetail = -1;
  if (!mShape) return -1;
  // Of the drawn levels the projected size reaches, the most detailed (largest) wins.
  for (size_t i = 0; i < mShape->details.size(); i++) {
    const F32 size = mShape->details[i].size;
    // With sizes 200, 50 and -1, 120 pixels selects detail 1, 250 selects detail 0, and 30 selects
    // none and returns -1. The order of the list does not matter, except that the earlier of two
    // equal sizes wins.
    if (size < 0.0f || pixelSize < size) continue;
    if (mCurrentDetail < 0 || size > mShape->details[mCurrentDetail].size) mCurrentDetail = S32(i);
  }
  return mCurrentDetail;
}

S32 TSShapeInstance::setDetailFromDistance(F32 distance) {
  const F32 radius = mShape ? mShape->radius : 0.0f;
  // The projected size falls off with distance: radius 3 at 100 pixels per unit and distance 2
  // gives 150 pixels. The lower limit keeps a zero or negative distance from spoiling the
  // division.
  return setDetailFromPosSize(radius * tsGlobals().pixelsPerUnit / std::max(distance, 0.01f));
}

// --- geometry --------------------------------------------------------------------------------

bool TSShapeInstance::castRayImpl(const Point3F& start, const Point3F& end, RayInfo* info, S32 detail,
                                  bool opcodeOnly) {
  if (!mShape || detail < 0 || size_t(detail) >= mShape->details.size()) return false;
  bool hit = false;
  // t is a fraction of the segment from start to end, so 2 lies beyond any hit on it.
  F32 bestT = 2.0f;
  for (size_t o = 0; o < mShape->objects.size(); o++) {
    const TSMesh* mesh = mShape->getMesh(S32(o), detail);
    if (!mesh || (opcodeOnly && !mesh->preparedForCollision)) continue;
    const S32 node = mShape->objects[o].nodeIndex;
    MatrixF toShape;
    if (node >= 0 && size_t(node) < mNodeTransforms.size()) toShape = mNodeTransforms[node];
    // The segment is taken into mesh space instead of moving the mesh. An affine transform keeps
    // fractions along a line, so t values from different meshes can be compared directly.
    MatrixF toMesh = toShape;
    toMesh.affineInverse();
    Point3F a, b;
    toMesh.mulP(start, &a);
    toMesh.mulP(end, &b);
    RayInfo local;
    // On equal t the earlier object keeps the hit.
    if (!mesh->castRay(a, b, &local) || local.t >= bestT) continue;
    bestT = local.t;
    hit = true;
    // info may be null when only the yes or no matters. On a miss it is left untouched.
    if (info) {
      info->t = local.t;
      // Direction only, without the translation. Rotating is enough here because animated node
      // transforms are built from a rotation and a position.
      toShape.mulV(local.normal, &info->normal);
      info->normal.normalize();
      info->point = start + (end - start) * local.t;
      info->material = local.material;
      info->face = local.face;
    }
  }
  return hit;
}

bool TSShapeInstance::buildPolyListImpl(AbstractPolyList* polyList, S32 detail, bool opcodeOnly) {
  if (!mShape || !polyList || detail < 0 || size_t(detail) >= mShape->details.size()) return false;
  MatrixF base;
  Point3F scale;
  // Remembered so that each mesh can be given its own transform and the caller's can be put back
  // at the end.
  polyList->getTransform(&base, &scale);
  bool any = false;
  for (size_t o = 0; o < mShape->objects.size(); o++) {
    const TSMesh* mesh = mShape->getMesh(S32(o), detail);
    if (!mesh || (opcodeOnly && !mesh->preparedForCollision)) continue;
    const S32 node = mShape->objects[o].nodeIndex;
    MatrixF nodeMat;
    if (node >= 0 && size_t(node) < mNodeTransforms.size()) nodeMat = mNodeTransforms[node];
    // The list scales after its transform; the node is placed in the object's unscaled space,
    // so scale the node's position and keep its rotation (shapes are scaled uniformly).
    MatrixF combined = nodeMat;
    // A node at x = 1 under a scale of 2 has to land at x = 2, then the base transform is applied
    // on the left.
    combined.setPosition(nodeMat.getPosition() * scale);
    combined.mulL(base);
    polyList->setTransform(&combined, scale);
    mesh->buildPolyList(polyList);
    // Tells that a mesh was handed over, not that it added polygons.
    any = true;
  }
  polyList->setTransform(&base, scale);
  return any;
}

bool TSShapeInstance::castRay(const Point3F& start, const Point3F& end, RayInfo* info, S32 detail) {
  return castRayImpl(start, end, info, detail, false);
}
bool TSShapeInstance::buildPolyList(AbstractPolyList* polyList, S32 detail) {
  return buildPolyListImpl(polyList, detail, false);
}
bool TSShapeInstance::castRayOpcode(const Point3F& start, const Point3F& end, RayInfo* info, S32 detail) {
  return castRayImpl(start, end, info, detail, true);
}
bool TSShapeInstance::buildPolyListOpcode(AbstractPolyList* polyList, S32 detail) {
  return buildPolyListImpl(polyList, detail, true);
}

// Once one object with a mesh is named as a collision mesh, only such objects are prepared;
// otherwise all named objects are. The Opcode queries skip meshes that are not marked as prepared.
// The meshes belong to the shape, so the work serves each instance that shares it.
void TSShapeInstance::prepCollision() {
  if (!mShape) return;
  const bool hasColMesh = mShape->hasCollisionMeshes();
  for (const TSShape::Object& obj : mShape->objects) {
    if (obj.nameIndex < 0) continue;
    if (hasColMesh && !nameHas(*mShape, obj.nameIndex, "ColMesh")) continue;
    for (S32 m : obj.meshIndices)
      if (m >= 0 && size_t(m) < mShape->meshes.size()) mShape->meshes[m]->prepOpcodeCollision();
  }
}

// --- materials -------------------------------------------------------------------------------

void TSShapeInstance::cloneMaterialList() {
  // The first call makes the copy and later ones do nothing, so renames already made are kept.
  if (mOwnMaterialList || !mMaterialList) return;
  mOwnMaterialList = std::make_unique<TSMaterialList>(*mMaterialList);
  mMaterialList = mOwnMaterialList.get();
}

// Swaps the part of each material name before the first dot. From "base" to "red", "base.body"
// becomes "red.body", while "baseball.body" stays because a dot must follow the prefix. Renamed
// slots no longer match the old prefix, so going on from "red" to another skin needs "red" as
// oldBase.
void TSShapeInstance::reSkin(const char* newBase, const char* oldBase) {
  if (!newBase) newBase = "";
  if (!oldBase || !*oldBase) oldBase = "base";
  mSkinName = newBase;
  if (!mMaterialList) return;
  // Must come before the renaming, or every instance that shares the shape would change skin.
  cloneMaterialList();
  const dsize_t oldLen = dStrlen(oldBase);
  for (U32 i = 0; i < mMaterialList->size(); i++) {
    const char* name = mMaterialList->getMaterialName(i);
    if (!name || dStrnicmp(name, oldBase, oldLen) != 0 || name[oldLen] != '.') continue;
    std::string renamed = std::string(newBase) + (name + oldLen);
    mMaterialList->setMaterialName(i, renamed.c_str());
    // The old instance drew the old skin; the new name maps anew.
    mMaterialList->setMaterialInst(i, static_cast<MatInstance*>(nullptr));
  }
  mMaterialList->mapMaterials();
}

// --- drawing ---------------------------------------------------------------------------------

void TSShapeInstance::render(const MatrixF& transform, S32 detail, GFXCubemap* envMap) {
  // -2 stands for the current detail.
  if (detail == -2) detail = mCurrentDetail;
  RenderRecord record;
  record.detail = detail;
  record.transform = transform;
  record.visibility = mVisibility;
  record.envMap = envMap;
  if (mShape && detail >= 0 && size_t(detail) < mShape->details.size()) {
    for (size_t o = 0; o < mShape->objects.size(); o++) {
      if (!mShape->getMesh(S32(o), detail)) continue;
      const S32 nameIndex = mShape->objects[o].nameIndex;
      const bool special = nameHas(*mShape, nameIndex, "ColMesh") || nameHas(*mShape, nameIndex, "CamObj");
      // Collision and camera helper objects are recorded only while the editor is active.
      if (special && !tsGlobals().editorActive) continue;
      record.objects.push_back(S32(o));
    }
  }
  // A record is added even when the detail is out of range; its object list is then empty.
  mRenderRecords.push_back(std::move(record));
}

// --- debris ----------------------------------------------------------------------------------

void TSShapeInstance::releaseDebrisRef(TSShapeInstance* si) {
  if (!si || si->mDebrisRefCount <= 0)
    return;
  // Dropping the last reference deletes the instance only if its owner has let go already;
  // otherwise the owner still holds it.
  if (--si->mDebrisRefCount == 0 && si->mDebrisOwnsInstance)
    delete si;
}

// Ends the owner's hold, after which the owner must not use the pointer. With 2 debris references
// left only the flag is set, and the second releaseDebrisRef then deletes the instance. It must
// therefore have been created with new.
void TSShapeInstance::releaseOwner(TSShapeInstance* si) {
  if (!si)
    return;
  if (si->mDebrisRefCount == 0)
    delete si;
  else
    si->mDebrisOwnsInstance = true;
}

// Gives one part for each object with a mesh at this detail, placed by its node as last animated,
// in shape space. The instance itself is not changed, and a bad detail gives an empty list.
std::vector<TSShapeInstance::ShapePart> TSShapeInstance::breakShape(S32 detail) {
  std::vector<ShapePart> parts;
  if (!mShape) return parts;
  for (size_t o = 0; o < mShape->objects.size(); o++) {
    if (!mShape->getMesh(S32(o), detail)) continue;
    const S32 node = mShape->objects[o].nodeIndex;
    MatrixF mat;
    if (node >= 0 && size_t(node) < mNodeTransforms.size()) mat = mNodeTransforms[node];
    parts.push_back({S32(o), mat});
  }
  return parts;
}
