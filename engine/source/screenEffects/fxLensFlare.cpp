/*
 * Makes the flare a networked scene object and works out its fading factors. onAdd sizes the box
 * from the datablock, so that must be set first; when the scene is drawn, prepRenderImage queues
 * one instance for the 2-D layers and one for the 3-D layers. An edit sets FlareMask, under which
 * packUpdate writes the placement and angles that unpackUpdate applies. The factor functions at
 * the end keep no state; renderFlare puts them together.
 */
#include "screenEffects/fxLensFlare.h"

#include <cmath>

#include "console/consoleTypes.h"
#include "core/bitStream.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/renderInst.h"
#include "sceneGraph/sceneState.h"

IMPLEMENT_CONOBJECT(fxLensFlare);

fxLensFlare::fxLensFlare() {
  mTypeMask |= StaticObjectType | StaticTSObjectType | StaticRenderedObjectType;
  mNetFlags.set(Ghostable | ScopeAlways);
}

void fxLensFlare::initPersistFields() {
  Parent::initPersistFields();
  addField("UseAzimuthElevation", TypeS32, Offset(mUseAzimuthElevation, fxLensFlare));
  addField("Azimuth", TypeF32, Offset(mAzimuth, fxLensFlare));
  addField("Elevation", TypeF32, Offset(mElevation, fxLensFlare));
}

// ---- life ----------------------------------------------------------------------------------------

bool fxLensFlare::onAdd() {
  if (!Parent::onAdd())
    return false;
  setObjBox(Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
  setRenderTransform(mObjToWorld);
  addToScene();
  // The box covers the first layer, so the scene keeps drawing the flare while any of it shows;
  // a sun is always in view.
  if (mFlareData && mFlareData->hasLayer(0)) {
    // The same half height drawGlow starts from: a size of 0.5 and a radius of 100 give 25.
    const F32 h = mUseAzimuthElevation ? 100000.0f : mFlareData->mGlowSize[0] * mFlareData->mRadius * 0.5f;
    setObjBox(Box3F(-h, -h, -h, h, h, h));
    setRenderTransform(mObjToWorld);
  }
  return true;
}

void fxLensFlare::onRemove() {
  removeFromScene();
  Parent::onRemove();
}

void fxLensFlare::inspectPostApply() {
  Parent::inspectPostApply();
  setMaskBits(FlareMask);
}

bool fxLensFlare::onNewDataBlock(GameBaseData* dptr) {
  // A datablock of another class casts to null and is refused; renderObject draws nothing while
  // mFlareData is null.
  mFlareData = dynamic_cast<fxLensFlareData*>(dptr);
  if (!mFlareData || !Parent::onNewDataBlock(dptr))
    return false;
  scriptOnNewDataBlock();
  return true;
}

// ---- network -------------------------------------------------------------------------------------

U32 fxLensFlare::packUpdate(NetConnection* conn, U32 mask, BitStream* stream) {
  const U32 retMask = Parent::packUpdate(conn, mask, stream);
  if (stream->writeFlag(mask & FlareMask)) {
    stream->writeAffineTransform(mObjToWorld);
    stream->write(mUseAzimuthElevation);
    // The angles follow only when the flag is non-zero, so unpackUpdate must read the flag first
    // and make the same choice, or everything after it in the stream is misread.
    if (mUseAzimuthElevation) {
      stream->write(mAzimuth);
      stream->write(mElevation);
    }
  }
  return retMask;
}

void fxLensFlare::unpackUpdate(NetConnection* conn, BitStream* stream) {
  Parent::unpackUpdate(conn, stream);
  if (stream->readFlag()) {
    MatrixF mat;
    stream->readAffineTransform(&mat);
    setTransform(mat);
    stream->read(&mUseAzimuthElevation);
    if (mUseAzimuthElevation) {
      stream->read(&mAzimuth);
      stream->read(&mElevation);
    }
  }
}

// ---- render requests -----------------------------------------------------------------------------

bool fxLensFlare::prepRenderImage(SceneState* state, U32 stateKey) {
  // A second request for the same state and key is dropped, so the two instances are not queued
  // twice.
  if (isLastState(state, stateKey))
    return false;
  setLastState(state, stateKey);
  if (!state->isObjectRendered(this))
    return false;
  RenderInst* overlay = gRenderInstManager.allocRenderInstance();
  // renderObject tells the passes apart by type: this one is not ObjectTranslucent, so it draws
  // the 2-D layers.
  overlay->type = RenderInst::Translucent;
  overlay->obj = this;
  overlay->objectToWorld = getRenderTransform();
  gRenderInstManager.addInst(overlay);

  RenderInst* world = gRenderInstManager.allocRenderInstance();
  world->type = RenderInst::ObjectTranslucent;
  world->obj = this;
  world->translucent = true;
  world->objectToWorld = getRenderTransform();
  // Sorted by the point of the box nearest the camera.
  Point3F nearest = state->getCameraPosition();
  // Clamps the camera position to the box on each axis: with x from -25 to 25, a camera at 100
  // gives 25 and one at 10 stays at 10.
  nearest.setMax(getWorldBox().minExtents);
  nearest.setMin(getWorldBox().maxExtents);
  world->sortPoint = nearest;
  gRenderInstManager.addInst(world);
  return false;
}

// ---- factors -------------------------------------------------------------------------------------

F32 fxLensFlare::borderFactor(const Point2F& screen, S32 w, S32 h, S32 amount) {
  const F32 b = F32(amount);
  auto edge = [b](F32 s, F32 size) {
    if (s >= 0.0f && s < b)
      return s / b;
    if (s > size - b && s <= size)
      return (size - s) / b;
    return 1.0f;
  };
  // With w = 800 and amount = 50, x = 10 gives 0.2. Near a corner the axes multiply: 0.2 * 0.2 =
  // 0.04, raised to 0.1. An amount of 0 fails both range tests, so there is no division by 0.
  const F32 f = edge(screen.x, F32(w)) * edge(screen.y, F32(h));
  return f < 0.1f ? 0.1f : f;
}

F32 fxLensFlare::centreFactor(const Point2F& screen, const Point2I& centre, S32 amount) {
  // Whole pixels, in floats: a screen point far off the screen must not overflow an integer.
  const F32 dx = std::trunc(screen.x) - F32(centre.x);
  const F32 dy = std::trunc(screen.y) - F32(centre.y);
  const F32 d = std::floor(std::sqrt(dx * dx + dy * dy));
  // Negated so that a NaN distance gives 1, as does an amount of 0, which must not reach the
  // division. With amount 50, a distance of 10 gives 0.8.
  if (!(d < F32(amount)))
    return 1.0f;
  const F32 c = (F32(amount) - d) / F32(amount);
  return c < 0.1f ? 0.1f : c;
}

F32 fxLensFlare::distanceFactor(F32 distance, F32 visibleDistance) {
  const F32 d = std::trunc(distance);
  if (d >= visibleDistance)
    return 1.0f;
  // Closer than a hundred-and-first of the visible distance gives 0, as the flare always has.
  F32 z = (visibleDistance - d) / visibleDistance * 1.01f;
  // For a visible distance of 1000: 500 gives 0.505, 950 gives 0.0505 and is raised to 0.1, and 5
  // gives about 1.005, which becomes 0.
  if (z > 1.0f)
    z = 0.0f;
  else if (z < 0.1f)
    z = 0.1f;
  return z;
}

void fxLensFlare::foldElevation(F32& elevation, F32& azimuth) {
  if (elevation <= 90.0f && elevation >= -90.0f)
    return;
  // Elevation 100 with azimuth 30 becomes 80 with azimuth 210, the same direction; elevation -100
  // becomes -80.
  elevation = elevation > 90.0f ? 180.0f - elevation : -180.0f - elevation;
  azimuth = azimuth >= 180.0f ? azimuth - 180.0f : azimuth + 180.0f;
}
