/*
 * Provides a scene object that answers ray casts as a box or a plane, copies its state to its
 * ghost and records what the scene asks of it. Adding and removing it bracket its time in the
 * scene. The pack and unpack methods mirror each other value by value and must change together.
 * Render preparation queues instances that point back to the object, and the later render calls
 * land in static logs shared by all instances, which resetCalls empties between tests.
 */
#include "sceneTestObjects.h"

#include "core/bitStream.h"
#include "sceneGraph/sceneState.h"

IMPLEMENT_CONOBJECT(TestSceneObject);

TestSceneObject::TestSceneObject() { mNetFlags.set(Ghostable); }

// Normal and d are divided by the same length, so the plane stays where it was: (0, 0, 2) with d =
// -4 becomes (0, 0, 1) with d = -2, still z = 2. The normal must not have zero length.
void TestSceneObject::makePlane(const Point3F& normal, F32 d) {
  F32 len = normal.len();
  mPlane.Point3F::set(normal.x / len, normal.y / len, normal.z / len);
  mPlane.d = d / len;
  mIsPlane = true;
}

bool TestSceneObject::onAdd() {
  if (!Parent::onAdd())
    return false;
  // With joinScene off the object is registered but stays out of every container until someone
  // adds it.
  if (joinScene)
    addToScene();
  return true;
}

void TestSceneObject::onRemove() {
  // Leaves the scene while the parent's state is still intact; this also runs for an object that
  // never joined.
  removeFromScene();
  Parent::onRemove();
}

U32 TestSceneObject::packUpdate(NetConnection* conn, U32 mask, BitStream* stream) {
  U32 ret = Parent::packUpdate(conn, mask, stream);
  // The flag is written even when BIT(1) is clear, so the reader always finds it and knows whether
  // the values follow.
  if (stream->writeFlag(mask & BIT(1))) {
    for (S32 i = 0; i < 16; ++i)
      stream->write(mObjToWorld[i]);
    stream->write(mObjBox.minExtents.x);
    stream->write(mObjBox.minExtents.y);
    stream->write(mObjBox.minExtents.z);
    stream->write(mObjBox.maxExtents.x);
    stream->write(mObjBox.maxExtents.y);
    stream->write(mObjBox.maxExtents.z);
    stream->write(mTypeMask);
  }
  return ret;
}

void TestSceneObject::unpackUpdate(NetConnection* conn, BitStream* stream) {
  Parent::unpackUpdate(conn, stream);
  if (stream->readFlag()) {
    MatrixF mat;
    for (S32 i = 0; i < 16; ++i)
      stream->read(&mat[i]);
    stream->read(&mObjBox.minExtents.x);
    stream->read(&mObjBox.minExtents.y);
    stream->read(&mObjBox.minExtents.z);
    stream->read(&mObjBox.maxExtents.x);
    stream->read(&mObjBox.maxExtents.y);
    stream->read(&mObjBox.maxExtents.z);
    stream->read(&mTypeMask);
    // Comes last because it recomputes the world box, which must use the object box just read.
    setTransform(mat);
  }
}

// Works in object space, as the comparison with mObjBox shows; t is the fraction of the way from
// start to end.
bool TestSceneObject::castRay(const Point3F& start, const Point3F& end, RayInfo* info) {
  if (!mIsPlane) {
    F32 t;
    Point3F n;
    if (!mObjBox.collideLine(start, end, &t, &n))
      return false;
    info->t = t;
    info->normal = n;
    info->material = 7;
    return true;
  }
  F32 t = mPlane.intersect(start, end);
  // Outside 0 to 1 the plane is met beyond the segment. From z = 20 to z = 0 a plane at z = 5
  // gives t = 0.75.
  if (t == PARALLEL_PLANE || t < 0.0f || t > 1.0f)
    return false;
  Point3F p = start + (end - start) * t;
  // The interpolated point can round to just outside a box face that the plane lies on, so the box
  // is widened slightly.
  Box3F grown(mObjBox.minExtents - Point3F(1e-4f, 1e-4f, 1e-4f), mObjBox.maxExtents + Point3F(1e-4f, 1e-4f, 1e-4f));
  if (!grown.isContained(p))
    return false;
  info->t = t;
  info->normal = mPlane.getNormal();
  info->face = 3;
  // Like some of the game's objects, leave an object-space point: the container must replace it.
  info->point = p;
  return true;
}

bool TestSceneObject::buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere) {
  polyListCalls().push_back({getId(), 0, box, sphere, polyList});
  return !mIsPlane;   // planes "add nothing", boxes "add something"
}

bool TestSceneObject::prepRenderImage(SceneState* state, U32 stateKey) {
  // The state key stops a second queueing within the same pass. An object the state does not
  // render returns before it is marked.
  if (isLastState(state, stateKey) || !state->isObjectRendered(this))
    return false;
  setLastState(state, stateKey);
  for (const Queued& q : toQueue) {
    RenderInst* ri = gRenderInstManager.allocRenderInstance();
    ri->type = q.type;
    ri->obj = this;
    ri->translucent = q.translucent;
    ri->sortPoint = q.sortPoint;
    gRenderInstManager.addInst(ri);
  }
  return false;
}

void TestSceneObject::renderObject(SceneState*, RenderInst* ri) { renderCalls().push_back({getId(), ri->type, {}, {}}); }

std::vector<TestSceneObject::Call>& TestSceneObject::polyListCalls() {
  // Built on first use, so it does not depend on the order in which static objects are
  // initialised.
  static std::vector<Call> calls;
  return calls;
}

std::vector<TestSceneObject::Call>& TestSceneObject::renderCalls() {
  static std::vector<Call> calls;
  return calls;
}

void TestSceneObject::resetCalls() {
  polyListCalls().clear();
  renderCalls().clear();
}
