// Position integration: the box moved through the world, sliding, stepping, impacts, collision
// callbacks and the mission area; the player's own collision geometry.

#include <utility>

#include "collision/clippedPolyList.h"
#include "collision/earlyOutPolyList.h"
#include "collision/extrudedPolyList.h"
#include "collision/polyhedron.h"
#include "console/console.h"
#include "game/missionArea.h"
#include "game/physicalZone.h"
#include "game/player/player.h"
#include "game/tsStatic.h"
#include "math/mMathFn.h"
#include "platform/profiler.h"
#include "sceneGraph/rayInfo.h"

namespace {
// Each contact or step uses up one pass. A move still unresolved after five is undone by
// updatePos.
constexpr U32 MoveRetryCount = 5;
// A contact flatter than this (|normal.z|) is a wall the player may step onto.
constexpr F32 VerticalStepDot = 0.173f;
// Clearance added above a step's highest vertex, so the box does not come to rest exactly on the
// surface.
constexpr F32 MinFaceDistance = 0.01f;
// Small speed away from the surface, added on top of cancelling the motion into it.
constexpr F32 NormalElasticity = 0.01f;
constexpr F32 BackOffDistance = 0.01f;
// Polygon-soup shapes hold a box that touches them at once; this much time gets it loose.
constexpr F32 PolySoupUnstickTime = 0.1f;

// Shared by every integration of every player: nothing here outlives one call.
struct CollisionScratch {
  // Nested calls use these same lists, so contents must not be relied on after anything that can
  // run another player's updatePos.
  CollisionList collisions;
  CollisionList zoneCollisions;
  Polyhedron body;
  ExtrudedPolyList solid;
  ExtrudedPolyList zones;
  EarlyOutPolyList earlyOut;
  ClippedPolyList stepPolys;
  // updatePos multiplies the velocity once per zone contact, so several contacts with one zone
  // would apply its modifier several times.
  CollisionScratch() { zones.setOneContactPerObject(true); }
};

CollisionScratch& scratch() {
  static CollisionScratch s;
  return s;
}

// How many displaceObject calls are currently nested, across all players.
S32 sDisplaceDepth = 0;

// Keeps the object's memory alive through script callbacks that may delete it.
struct UseHold {
  // Copying is deleted below because a copy would decrement the count a second time.
  explicit UseHold(SimObject* obj) : obj(obj) { obj->incUseCount(); }
  ~UseHold() { obj->decUseCount(); }
  UseHold(const UseHold&) = delete;
  UseHold& operator=(const UseHold&) = delete;
  SimObject* obj;
};

Box3F offsetBox(const Box3F& box, const Point3F& offset) {
  return Box3F(box.minExtents + offset, box.maxExtents + offset);
}

void growBox(Box3F* box, F32 amount) {
  box->minExtents -= Point3F(amount);
  box->maxExtents += Point3F(amount);
}
}  // namespace

S32& Player::displaceDepth() { return sDisplaceDepth; }

// Sweeps the box along the velocity for the given time, resolving one contact per pass and
// spending the remaining time on the next. Returns false if the player was deleted on the way or
// barely moved: the distance must reach a thousandth of the initial speed, so 10 units per second
// needs 0.01 units. A player at rest returns true, since 0 >= 0. After false, callers must check
// isDeleted() before touching the player.
bool Player::updatePos(F32 time) {
  PROFILE_SCOPE(Player_UpdatePos);
  UseHold hold(this);
  // Holds the old position for now; a ghost turns it into a difference at the end.
  mDelta.posVec = getPosition();

  // The mount does the moving: the player takes over its velocity, sits at a zero offset and skips
  // collision.
  if (ShapeBase* mount = getObjectMount()) {
    mVelocity = mount->getVelocity();
    setPosition(Point3F(0.0f, 0.0f, 0.0f), mRot);
    setMaskBits(MoveMask);
    return true;
  }

  CollisionScratch& s = scratch();
  const F32 initialSpeed = mVelocity.len();
  Point3F start = getPosition();
  const Point3F initialPosition = start;
  F32 totalMotion = 0.0f;
  VectorF firstNormal(0.0f, 0.0f, 0.0f);
  // The step budget for the whole call. step() subtracts each rise from it, so several small steps
  // cannot add up to more than one full step height.
  F32 maxStep = mDataBlock->maxStepHeight;
  s.collisions.clear();
  s.zoneCollisions.clear();
  CollisionWorkingList& working = mConvex.getWorkingList();

  U32 count = 0;
  for (; count < MoveRetryCount; count++) {
    const bool deathSlide = mDeathOffset.x != 0.0f || mDeathOffset.y != 0.0f;
    if (mVelocity.len() == 0.0f && !deathSlide)
      break;

    Point3F end = start + mVelocity * time;
    // The death animation's ground motion is in object space, so it is rotated but not translated.
    // It is cleared at once so that later passes do not add it again.
    if (deathSlide) {
      Point3F slide;
      getTransform().mulV(mDeathOffset, &slide);
      end += slide;
      clearDeathOffset();
    }

    // A short move into free space needs no sweep.
    const Point3F distance = end - start;
    const Point3F extent = getObjBox().getExtents();
    // Moving less than the box's own extent on every axis, the player is tested just at the end
    // position. Longer moves could pass over something thin and go to the sweep.
    if (mFabs(distance.x) < extent.x && mFabs(distance.y) < extent.y && mFabs(distance.z) < extent.z) {
      const Box3F endBox = offsetBox(mScaledBox, end);
      s.earlyOut.clear();
      s.earlyOut.mNormal.set(0.0f, 0.0f, 0.0f);
      s.earlyOut.setBoxPlanes(endBox);
      // The list is circular with `working` as its head, so reaching it again ends the walk. One
      // polygon found is enough to stop.
      for (CollisionWorkingList* e = working.wLink.mNext; e != &working && s.earlyOut.isEmpty();
           e = e->wLink.mNext) {
        Convex* c = e->mConvex;
        if ((c->getObject()->getTypeMask() & CollisionMoveMask) && c->getBoundingBox().isOverlapped(endBox))
          c->getPolyList(&s.earlyOut);
      }
      if (s.earlyOut.isEmpty()) {
        totalMotion += distance.len();
        start = end;
        break;
      }
    }

    MatrixF at;
    at.setPosition(start);
    s.body.buildBox(at, mScaledBox);
    Box3F queryBox = offsetBox(mScaledBox, start);
    // Covers the box at both ends of the motion plus a small margin, to discard distant convexes
    // before their polygons are fetched.
    queryBox.extend(offsetBox(queryBox, mVelocity * time));
    growBox(&queryBox, 0.1f);

    s.solid.extrude(s.body, distance);
    s.solid.setVelocity(mVelocity);
    s.solid.setCollisionList(&s.collisions);
    s.zones.extrude(s.body, distance);
    s.zones.setVelocity(mVelocity);
    s.zones.setCollisionList(&s.zoneCollisions);
    for (CollisionWorkingList* e = working.wLink.mNext; e != &working; e = e->wLink.mNext) {
      Convex* c = e->mConvex;
      const U32 type = c->getObject()->getTypeMask();
      if (!(type & CollisionMoveMask) || !c->getBoundingBox().isOverlapped(queryBox))
        continue;
      // Zones are gathered apart from solids because they change the velocity and do not block the
      // move.
      c->getPolyList((type & PhysicalZoneObjectType) ? &s.zones : &s.solid);
    }

    for (U32 i = 0; i < s.zoneCollisions.count; i++) {
      auto* zone = dynamic_cast<PhysicalZone*>(s.zoneCollisions[i].object);
      // `end` is already fixed, so an unobstructed move still covers its full distance in this
      // pass; the changed velocity counts for contact handling and later moves.
      if (zone && zone->isActive())
        mVelocity *= zone->getVelocityMod();
    }

    // No contact, or one at or beyond the end of the sweep: the whole move stands.
    if (s.collisions.count == 0 || !(s.collisions.t < 1.0f)) {
      totalMotion += distance.len();
      start = end;
      break;
    }

    const F32 velLen = mVelocity.len();
    F32 dt = time * s.collisions.t;
    auto* soup = dynamic_cast<TSStatic*>(s.collisions[0].object);
    if (soup && soup->mUsePolySoupTimeHack && s.collisions.count < 2 && dt == 0.0f)
      dt = PolySoupUnstickTime;

    // Advances to the contact; what is left of `time` goes to the next pass.
    start += mVelocity * dt;
    mFlags.falling = false;
    time -= dt;
    totalMotion += velLen * dt;
    if (velLen > 0.0f) {
      // Backs off 0.01 units along the path so the next sweep does not start in contact. At speed
      // 5 that is 0.002 seconds, capped by dt so this pass does not end behind its start.
      const F32 newT = getMin(BackOffDistance / velLen, dt);
      start -= mVelocity * newT;
      totalMotion -= velLen * newT;
    }

    // Only contacts lying below step height above the feet are candidates for stepping.
    if (s.collisions.maxHeight < start.z + mDataBlock->maxStepHeight * getScale().z) {
      bool stepped = false;
      for (U32 i = 0; i < s.collisions.count; i++) {
        // A normal.z of 0.1 is nearly a vertical face and qualifies; a ramp at 0.7 is left to the
        // sliding code. One step is tried per pass.
        if (mFabs(s.collisions[i].normal.z) < VerticalStepDot) {
          stepped = step(&start, &maxStep, time);
          break;
        }
      }
      // A successful step keeps the velocity as it is, skipping impact and sliding.
      if (stepped)
        continue;
    }

    U32 pick = 0;
    // Picks the contact faced most directly; on a tie the earlier one stays.
    for (U32 i = 1; i < s.collisions.count; i++)
      if (s.collisions[i].faceDot > s.collisions[pick].faceDot)
        pick = i;
    // Script callbacks below may delete what was hit (or run another player's integration through
    // the shared lists), so the contact is copied and its object held by a self-clearing reference.
    const VectorF normal = s.collisions[pick].normal;
    SimObjectPtr<SceneObject> hit = s.collisions[pick].object;
    // Speed into the surface: velocity (0, 0, -10) on a floor with normal (0, 0, 1) gives 10.
    // Moving away gives a negative value.
    const F32 bd = -mDot(mVelocity, normal);

    if (bd > mDataBlock->minImpactSpeed && mMountPendingTicks == 0) {
      if (isServerObject())
        onImpactObject(hit, normal * bd);
      // The impact callback may have deleted the player; its memory is held, but nothing more may
      // be done with it.
      if (isDeleted())
        return false;
      if (mDamageState == Enabled && mState != RecoverState) {
        const F32 value = bd - mDataBlock->minImpactSpeed;
        const F32 range = mDataBlock->minImpactSpeed * 0.9f;
        // Recovery grows with the excess speed. With minImpactSpeed 10 and recoverDelay 20, the
        // range is 9; hitting at 14.5 gives 1 + floor(20 * 4.5 / 9) = 11 ticks, and from 19
        // upwards the full 20.
        S32 recover = mDataBlock->recoverDelay;
        if (value < range)
          recover = 1 + S32(mFloor(F32(mDataBlock->recoverDelay) * value / range));
        setState(RecoverState, recover);
        if (isDeleted())
          return false;
      }
    }
    if (isServerObject() && bd > mDataBlock->minImpactSpeed / 3.0f) {
      mImpactSound = 1;
      setMaskBits(ImpactMask);
    }

    // Removes the part of the velocity going into the surface and adds a slight push outwards: (3,
    // 0, -10) on a flat floor becomes (3, 0, 0.01).
    const VectorF dv = normal * (bd + NormalElasticity);
    mVelocity += dv;
    if (count == 0) {
      // If the first pass ended in a step, this stays zero and the crease test below fails.
      firstNormal = normal;
    } else if (count == 1 && mDot(dv, firstNormal) < 0.0f && mDot(normal, firstNormal) < 0.0f) {
      // Two faces pushing against each other: slide along the crease between them.
      VectorF nv = mCross(normal, firstNormal);
      F32 nvLen = nv.len();
      if (nvLen != 0.0f) {
        // Flipping the sign of the length flips the crease direction to match the current motion,
        // while the speed is kept.
        if (mDot(nv, mVelocity) < 0.0f)
          nvLen = -nvLen;
        nv *= mVelocity.len() / nvLen;
        mVelocity = nv;
      }
    }

    // `hit` reads as null if a callback deleted the object. The queued velocity is relative to the
    // other shape, taken after the slide.
    if (isServerObject() && hit) {
      if (auto* shape = dynamic_cast<ShapeBase*>(hit.getObject()))
        if (shape->getTypeMask() & ShapeBaseObjectType)
          queueCollision(shape, mVelocity - shape->getVelocity());
    }
  }

  // Reached only when no pass broke out of the loop. Going back to the start avoids leaving the
  // player stuck in a half-resolved place.
  if (count == MoveRetryCount) {
    start = initialPosition;
    mVelocity.set(0.0f, 0.0f, 0.0f);
  }

  if (isGhost()) {
    mDelta.pos = start;
    // Old minus new position, so with dt at 1 pos + posVec * dt is the old position, and the
    // render motion starts there.
    mDelta.posVec = mDelta.posVec - start;
    mDelta.dt = 1.0f;
  }

  setPosition(start, mRot);
  setMaskBits(MoveMask);
  updateContainer();

  if (isServerObject()) {
    // Runs after the position and container are up to date, so callbacks see the player where it
    // ended up.
    notifyCollisions();
    if (isDeleted())
      return false;
    checkMissionArea();
  }
  return totalMotion >= 0.001f * initialSpeed;
}

// Tries to lift the player onto static geometry at the place the remaining motion leads to. With
// feet at 0 and a highest vertex at 0.3, the feet go to 0.31 and maxStep shrinks by 0.31. On
// failure neither value changes.
bool Player::step(Point3F* pos, F32* maxStep, F32 time) {
  CollisionScratch& s = scratch();
  Box3F box = offsetBox(getObjBox(), *pos + mVelocity * time);
  // The box reaches a step height above the head, so a low ceiling contributes high vertices,
  // makes the rise too large and refuses the step.
  box.maxExtents.z += mDataBlock->maxStepHeight * getScale().z + MinFaceDistance;

  s.stepPolys.clear();
  s.stepPolys.mNormal.set(0.0f, 0.0f, 0.0f);
  s.stepPolys.setBoxPlanes(box);
  CollisionWorkingList& working = mConvex.getWorkingList();
  for (CollisionWorkingList* e = working.wLink.mNext; e != &working; e = e->wLink.mNext) {
    Convex* c = e->mConvex;
    SceneObject* obj = c->getObject();
    if (!(obj->getTypeMask() & StaticObjectType) || !c->getBoundingBox().isOverlapped(box))
      continue;
    auto* shape = dynamic_cast<TSStatic*>(obj);
    if (shape && !shape->mAllowPlayerStep)
      continue;
    c->getPolyList(&s.stepPolys);
  }

  // Starts just below the feet, so finding no polygons means no step.
  F32 stepHeight = pos->z - MinFaceDistance;
  for (const Point3F& v : s.stepPolys.mVertexList)
    stepHeight = getMax(stepHeight, v.z + MinFaceDistance);

  const F32 rise = stepHeight - pos->z;
  if (stepHeight > pos->z && rise < *maxStep) {
    pos->z = stepHeight;
    *maxStep -= rise;
    return true;
  }
  return false;
}

void Player::updateWorkingCollisionSet() {
  // Reach of one tick's motion with a margin: at speed 10 and a tick of 0.032 it is (0.32 + 0.032)
  // * 1.1 + 0.1 = 0.4872.
  const F32 l = ((mVelocity * TickSec).len() + TickSec) * 1.1f + 0.1f;
  Box3F needed = mConvex.getBoundingBox(getTransform(), getScale());
  growBox(&needed, l);
  // The -1.0e9 marks a query box that is not valid. Otherwise the list is kept while the needed
  // box fits inside the last query.
  if (mWorkingQueryBox.minExtents.x != -1.0e9f && mWorkingQueryBox.isContained(needed))
    return;
  mWorkingQueryBox = needed;
  // Grown a second time beyond the need, so that several ticks can pass before the next query.
  growBox(&mWorkingQueryBox, l);
  disableCollision();
  mConvex.updateWorkingList(mWorkingQueryBox, isGhost() ? ClientContactMask : ServerContactMask);
  enableCollision();
}

bool Player::displaceObject(const Point3F& displacement) {
  const F32 speed = mVelocity.len();
  // The speed is a divisor below, so a nearly resting player cannot be displaced. The depth test
  // stops players pushing each other in endless recursion.
  if (speed < 0.001f || sDisplaceDepth > MaxDisplaceDepth) {
    mVelocity.set(0.0f, 0.0f, 0.0f);
    return false;
  }
  UseHold hold(this);
  sDisplaceDepth++;
  // Only the length of the displacement counts; the direction is the player's own velocity. A push
  // of 0.5 at speed 10 becomes 0.05 seconds of motion.
  const bool result = updatePos(displacement.len() / speed);
  sDisplaceDepth--;
  if (isDeleted())
    return false;
  mDelta.pos = getPosition();
  // Leaves no interpolation, so the displaced player is not drawn sliding.
  mDelta.posVec.set(0.0f, 0.0f, 0.0f);
  return result;
}

void Player::buildConvex(const Box3F& box, Convex* convex) {
  if (!mShapeInstance)
    return;
  // The query in object space, against the unscaled object box.
  Box3F local = box;
  getWorldTransform().mul(local);
  const Point3F& scale = getScale();
  // A zero scale leaves the value undivided.
  auto divide = [](F32 v, F32 by) { return by != 0.0f ? v / by : v; };
  local.minExtents.set(divide(local.minExtents.x, scale.x), divide(local.minExtents.y, scale.y),
                       divide(local.minExtents.z, scale.z));
  local.maxExtents.set(divide(local.maxExtents.x, scale.x), divide(local.maxExtents.y, scale.y),
                       divide(local.maxExtents.z, scale.z));
  if (!local.isOverlapped(getObjBox()))
    return;
  // A box already in the working list is reused; without this, repeated queries would add
  // duplicates.
  if (convex->findInWorkingList(this, BoxConvexType))
    return;
  auto* cp = new BoxConvex;
  cp->registerToObject(this);
  cp->setFromObjBox(getObjBox());
  convex->addToWorkingList(cp);
}

// Clips an object-space ray against the box one axis at a time. From x = 5 to -5 through a box of
// -1 to 1, the ray is inside from t = 0.4 to 0.6, and 0.4 is reported. A ray starting inside
// reports 0.
bool Player::castRay(const Point3F& start, const Point3F& end, RayInfo* info) {
  if (mDamageState != Enabled)
    return false;
  const Box3F& box = getObjBox();
  F32 enter = 0.0f;
  F32 exit = 1.0f;
  for (S32 axis = 0; axis < 3; axis++) {
    const F32 s = start[axis];
    const F32 d = end[axis] - s;
    const F32 lo = box.minExtents[axis];
    const F32 hi = box.maxExtents[axis];
    // Parallel to this pair of faces: the ray misses unless it already lies between them, and
    // dividing by d must be avoided.
    if (d == 0.0f) {
      if (s < lo || s > hi)
        return false;
      continue;
    }
    F32 t0 = (lo - s) / d;
    F32 t1 = (hi - s) / d;
    if (t0 > t1)
      std::swap(t0, t1);
    enter = getMax(enter, t0);
    exit = getMin(exit, t1);
    if (enter > exit)
      return false;
  }
  info->t = enter;
  // The ray's own direction reversed; the container turns it into world space.
  VectorF normal = start - end;
  if (normal.len() > 0.0001f)
    normal.normalize();
  info->normal = normal;
  info->object = this;
  info->point = start + (end - start) * enter;
  info->material = 0;
  return true;
}

bool Player::buildPolyList(AbstractPolyList* polyList, const Box3F& /*box*/, const SphereF& /*sphere*/) {
  // Translation only, so the box stays aligned with the world axes however the player is turned.
  MatrixF at;
  at.setPosition(getPosition());
  polyList->setTransform(&at, getScale());
  polyList->setObject(this);
  polyList->addBox(getObjBox());
  return true;
}

void Player::checkMissionArea() {
  MissionArea* obj = MissionArea::getServerObject();
  if (!obj)
    return;
  const RectI& area = obj->getArea();
  const Point3F pos = getPosition();
  // The edges count as inside: with an origin of 0 and an extent of 100, x = 100 is in and 100.5
  // is out.
  const bool inside = F32(area.point.x) <= pos.x && pos.x <= F32(area.point.x + area.extent.x) &&
                      F32(area.point.y) <= pos.y && pos.y <= F32(area.point.y + area.extent.y);
  if (inside == mInMissionArea)
    return;
  // Set before the callback, which fires once per crossing. It is called on the datablock, with
  // the player's id as argument.
  mInMissionArea = inside;
  Con::executeMethod1(mDataBlock, inside ? "onEnterMissionArea" : "onLeaveMissionArea", getIdString());
}
