/*
 * Draws a 3-D view inside a control and converts points between screen and world. onRender asks
 * for a camera, derives the frustum from it, passes both to the device and the scene graph, then
 * draws the world, the screen effects and the children in that order. On the way it saves the
 * projection, modelview and viewport. project and unproject work from these, so they answer for
 * the last frame drawn and need one render first.
 */
#include "gui/core/guiTSCtrl.h"

#include <cmath>

#include "console/consoleTypes.h"
#include "core/stringFunctions.h"
#include "gfx/gfxDevice.h"
#include "gui/core/guiCanvas.h"
#include "math/mMathFn.h"
#include "math/mPoint4.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sgLightManager.h"

// ---- the screen effects' slot ------------------------------------------------------------------

namespace {
// Not owned: whoever installs the effects must install null before they go.
GuiTSScreenEffects* sScreenEffects = nullptr;
GuiTSCtrl::Globals sGlobals;
}  // namespace

GuiTSScreenEffects* GuiTSScreenEffects::getInstalled() { return sScreenEffects; }
void GuiTSScreenEffects::install(GuiTSScreenEffects* effects) { sScreenEffects = effects; }

// ---- class ---------------------------------------------------------------------------------------

IMPLEMENT_CONOBJECT(GuiTSCtrl);

GuiTSCtrl::Globals& GuiTSCtrl::globals() { return sGlobals; }
void GuiTSCtrl::resetGlobals() { sGlobals = Globals(); }

GuiTSCtrl::GuiTSCtrl() = default;
GuiTSCtrl::~GuiTSCtrl() = default;

void GuiTSCtrl::initPersistFields() {
  Parent::initPersistFields();
  addField("cameraZRot", TypeF32, Offset(mCameraZRot, GuiTSCtrl));
  addField("forceFOV", TypeF32, Offset(mForceFOV, GuiTSCtrl));
  addField("UpdateScreenEffects", TypeBool, Offset(mUpdateScreenEffects, GuiTSCtrl));
}

// The console keeps this address, so resetGlobals assigns into the same object instead of
// replacing it.
void GuiTSCtrl::consoleInit() { Con::addVariable("TSControl::frameCount", TypeS32, &sGlobals.frameCount); }

ConsoleMethod(GuiTSCtrl, updateeffects, void, 3, 3, " ") { object->mUpdateScreenEffects = dAtob(argv[2]); }

void GuiTSCtrl::onRemove() { Parent::onRemove(); }

// False ends onRender at once, so such a view clears nothing, draws no children and is not
// counted.
bool GuiTSCtrl::processCameraQuery(CameraQuery* /*query*/) { return false; }

bool GuiTSCtrl::isCapturedByEffect() {
  GuiCanvas* root = getRoot();
  GuiControl* parent = getParent();
  return (root && root->mFxActive) || (parent && parent->mFxActive) || (mFxActive && mFxTexture);
}

// ---- the frame -----------------------------------------------------------------------------------

void GuiTSCtrl::onRender(Point2I offset, const RectI& updateRect) {
  // A reference, so the forced field of view and the roll below are stored in the last query too.
  CameraQuery& query = mLastCameraQuery;
  if (!processCameraQuery(&query))
    return;
  GFXDevice* gfx = GFX;
  gfx->clear(GFXClearZBuffer, ColorI(0, 0, 0, 0), 1.0f, 0);

  if (mForceFOV != 0.0f)
    query.fov = mDegToRad(mForceFOV);
  if (mCameraZRot != 0.0f) {
    MatrixF roll(EulerF(0.0f, 0.0f, mDegToRad(mCameraZRot)));
    query.cameraMatrix.mul(roll);
  }

  // The update rect's part of the view's frustum at the near plane.
  const Point2I extent = getExtent();
  const F32 width = F32(extent.x);
  const F32 height = F32(extent.y);
  // For an orthographic view fov is the half width itself. In perspective, a near plane of 0.1 and
  // 90 degrees give 0.1; a view of 800 by 600 then has a half height of 0.075.
  const F32 halfWidth = query.ortho ? query.fov : query.nearPlane * std::tan(query.fov * 0.5f);
  const F32 halfHeight = halfWidth * height / width;
  const F32 hscale = halfWidth * 2.0f / width;
  const F32 vscale = halfHeight * 2.0f / height;
  // Cuts the frustum to the update rect: with those numbers a pixel is 0.00025 wide, so a rect
  // starting 200 pixels in has its left at -0.05.
  const F32 left = F32(updateRect.point.x - offset.x) * hscale - halfWidth;
  const F32 right = F32(updateRect.point.x + updateRect.extent.x - offset.x) * hscale - halfWidth;
  const F32 top = halfHeight - vscale * F32(updateRect.point.y - offset.y);
  const F32 bottom = halfHeight - vscale * F32(updateRect.point.y + updateRect.extent.y - offset.y);

  gfx->setViewport(updateRect);
  if (query.ortho) {
    gfx->setOrtho(left, right, bottom, top, query.nearPlane, query.farPlane);
    mOrthoWidth = right - left;
    mOrthoHeight = top - bottom;
  } else {
    gfx->setFrustum(left, right, bottom, top, query.nearPlane, query.farPlane);
  }

  gClientSceneGraph->setDisplayTargetResolution(extent);
  gClientSceneGraph->setVisibleDistance(query.farPlane);
  gClientSceneGraph->setCameraTransform(query.cameraMatrix);

  // The light manager's own passes would spoil a control effect's capture of this view.
  const bool captured = isCapturedByEffect();
  if (!captured)
    sgLightManager::sgSetupView(updateRect.point, updateRect.extent);

  gfx->pushWorldMatrix();
  MatrixF view = query.cameraMatrix;
  view.inverse();
  gfx->setWorldMatrix(view);
  // Read after the frustum and the view are set and before the pop, so project sees the matrices
  // the world was drawn with.
  mSaveProjection = gfx->getProjectionMatrix();
  mSaveModelview = gfx->getWorldMatrix();
  mSaveViewport = updateRect;

  renderWorld(updateRect);

  // Tests the value taken before renderWorld, so cleanup pairs with setup even if an effect starts
  // or stops in between.
  if (!captured)
    sgLightManager::sgCleanupView();
  gfx->popWorldMatrix();

  // On the freshly drawn world, before any child is drawn over it.
  if (mUpdateScreenEffects)
    if (GuiTSScreenEffects* effects = GuiTSScreenEffects::getInstalled())
      effects->render(updateRect);

  gfx->disableShaders();
  renderChildControls(offset, updateRect);
  sGlobals.frameCount++;
}

// ---- screen and world --------------------------------------------------------------------------

bool GuiTSCtrl::project(const Point3F& pt, Point3F* dest) const {
  MatrixF toClip;
  toClip.mul(mSaveProjection, mSaveModelview);
  Point4F p(pt.x, pt.y, pt.z, 1.0f);
  toClip.mul(p);
  if (p.w == 0.0f || !std::isfinite(p.w))
    return false;
  const F32 x = p.x / p.w;
  const F32 y = p.y / p.w;
  const F32 z = p.z / p.w;
  const RectI& vp = mSaveViewport;
  dest->x = F32(vp.point.x) + (x + 1.0f) * 0.5f * F32(vp.extent.x);
  // Clip y points up and screen y down, hence the flip: y = 1 lands on the viewport's top edge.
  dest->y = F32(vp.point.y) + (1.0f - y) * 0.5f * F32(vp.extent.y);
  dest->z = z;
  return true;
}

bool GuiTSCtrl::unproject(const Point3F& pt, Point3F* dest) const {
  const RectI& vp = mSaveViewport;
  const F32 w = vp.extent.x != 0 ? F32(vp.extent.x) : 1.0f;
  const F32 h = vp.extent.y != 0 ? F32(vp.extent.y) : 1.0f;
  // The depth is the camera query's: 0 at its near plane, 1 at its far plane.
  Point4F p((pt.x - F32(vp.point.x)) * 2.0f / w - 1.0f, 1.0f - (pt.y - F32(vp.point.y)) * 2.0f / h, pt.z, 1.0f);
  MatrixF fromClip;
  fromClip.mul(mSaveProjection, mSaveModelview);
  // A perspective projection is more than a rotation and translation, so the full inverse is
  // needed.
  fromClip.fullInverse();
  fromClip.mul(p);
  const F32 inv = p.w != 0.0f ? 1.0f / p.w : 1.0f;
  dest->set(p.x * inv, p.y * inv, p.z * inv);
  return true;
}
