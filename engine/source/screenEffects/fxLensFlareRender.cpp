// Drawing a lens flare: where it is on the screen, its factors, the white-out, and its glows.

#include <cmath>

#include "console/console.h"
#include "game/gameConnection.h"
#include "gfx/gfxDevice.h"
#include "gfx/primBuilder.h"
#include "gui/core/guiTSCtrl.h"
#include "math/mMathFn.h"
#include "math/mathUtils.h"
#include "sceneGraph/container.h"
#include "sceneGraph/renderInst.h"
#include "sceneGraph/sceneState.h"
#include "screenEffects/fxLensFlare.h"

// Runs once for each instance prepRenderImage queued, and the instance's type picks the pass.
// Without a server connection, a datablock or a control camera there is nothing to draw from, so
// it returns.
void fxLensFlare::renderObject(SceneState* state, RenderInst* ri) {
  GameConnection* con = GameConnection::getConnectionToServer();
  MatrixF camera;
  if (!con || !mFlareData || !con->getControlCameraTransform(0.032f, &camera))
    return;
  renderFlare(state, ri->type == RenderInst::ObjectTranslucent, camera, getPosition(), con);
}

void fxLensFlare::renderFlare(SceneState* state, bool pass3D, const MatrixF& camera, Point3F pos,
                              GameConnection* con) {
  const fxLensFlareData& data = *mFlareData;
  if (mUseAzimuthElevation) {
    // Folds the members themselves, so the new angles stay: 100 and 30 are stored as 80 and 210,
    // and the next call finds them in range and leaves them alone.
    foldElevation(mElevation, mAzimuth);
    const F32 yaw = mDegToRad(mClampF(mAzimuth, 0.0f, 359.0f));
    const F32 pitch = mDegToRad(mClampF(mElevation, -360.0f, 360.0f));
    VectorF dir;
    MathUtils::getVectorFromAngles(dir, yaw, pitch);
    MatrixF eye;
    con->getControlCameraTransform(0.0f, &eye);
    pos = eye.getPosition() + dir * (state->getVisibleDistance() * 0.999f);
  }

  GuiTSCtrl* view = nullptr;
  if (!Sim::findObject("PlayGui", view))
    return;
  Point3F screen;
  const bool projected = view->project(pos, &screen);
  // 2-D layers are placed from the screen point and cannot do without it; 3-D layers need just the
  // world position.
  if (!projected && !pass3D)
    return;

  const Point3F camPos = camera.getPosition();
  const Point3F forward = camera.getColumn3F(1);
  // Column 1 of the camera matrix is its forward axis, so a negative dot product means the flare
  // is behind the camera.
  if (mDot(pos - camPos, forward) < 0.0f)
    return;

  const RectI& viewport = GFX->getViewport();
  const S32 w = viewport.extent.x;
  const S32 h = viewport.extent.y;
  const Point2I centre(w / 2, h / 2);
  const Point2F screen2(screen.x, screen.y);

  // Without a screen point (the 3-D pass after a failed projection) the screen factors are 1.
  GlowFactors f;
  f.border = projected ? borderFactor(screen2, w, h, data.mBorderAmount) : 1.0f;
  f.centre = projected ? centreFactor(screen2, centre, data.mCenterAmount) : 1.0f;
  f.distance = distanceFactor((pos - camPos).len(), state->getVisibleDistance());

  // line2 runs from the flare to the screen centre: with the flare at x = 100 and w = 800, offset
  // 0 draws at 100, 1 at 400 and 2 at 700. line3 runs from the camera to the flare, so a positive
  // offset goes beyond the flare and -0.5 lies halfway back to the camera.
  const Point3F line2(F32(w / 2) - screen.x, F32(h / 2) - screen.y, -screen.z);
  const Point3F line3 = pos - camPos;

  // 2-D layers draw without a depth test, so a ray to the flare decides whether geometry hides
  // them. 3-D layers leave that to the depth buffer.
  if (!pass3D) {
    RayInfo hit;
    if (gClientContainer.castRay(camPos, pos, OcclusionMask, &hit))
      return;
  }

  applyWhiteout(con, projected ? &screen2 : nullptr, centre, w);
  // A sun sits at about 0.999 of the visible distance, where distanceFactor gives its minimum of
  // 0.1; without this its distance-scaled layers would be dim and tiny.
  if (mUseAzimuthElevation)
    f.distance = 1.0f;

  for (S32 i = 0; i < fxLensFlareData::MaxLayers; i++) {
    if (!data.hasLayer(i))
      continue;
    const bool layer3D = data.mGlow3D[i] != 0;
    if (layer3D != pass3D)
      continue;
    const F32 offset = data.mGlowOffset[i];
    if (pass3D)
      drawGlow(i, true, pos + line3 * offset, f);
    else
      drawGlow(i, false, Point3F(screen.x + line2.x * offset, screen.y + line2.y * offset, screen.z), f);
  }
}

// Both passes call this in one frame, so the last share comes off before a new one goes on. From
// 0.2, adding 0.5 gives 0.7; the next call goes back to 0.2 and adds its own share. If the
// connection's value has since dropped below that share, 0 is used.
void fxLensFlare::applyWhiteout(GameConnection* con, const Point2F* screen, const Point2I& centre, S32 viewWidth) {
  F32 whiteout = con->getWhiteOut() - mWhiteoutAdded;
  con->setWhiteOut(whiteout < 0.0f ? 0.0f : whiteout);
  mWhiteoutAdded = 0.0f;
  // A viewport of no width has no centre zone.
  const F32 radius = F32(viewWidth) * 0.1f;
  if (!mFlareData->mApplyWhiteout || !screen || !(radius > 0.0f))
    return;
  const F32 dx = screen->x - F32(centre.x);
  const F32 dy = screen->y - F32(centre.y);
  const F32 distance = std::sqrt(dx * dx + dy * dy);
  if (!(distance <= radius))
    return;
  // For a view 800 wide the radius is 80: a flare 20 pixels from the centre adds 0.75, one at 80
  // adds 0, and one at the centre is held to 0.9.
  mWhiteoutAdded = getMin(1.0f - distance / radius, 0.9f);
  con->setWhiteOut(con->getWhiteOut() + mWhiteoutAdded);
}

void fxLensFlare::drawGlow(S32 layer, bool glow3D, const Point3F& pos, const GlowFactors& f) {
  const fxLensFlareData& data = *mFlareData;
  GFXDevice* gfx = GFX;
  const RectI savedViewport = gfx->getViewport();
  const MatrixF savedProjection = gfx->getProjectionMatrix();
  const MatrixF savedWorld = gfx->getWorldMatrix();
  const MatrixF savedView = gfx->getViewMatrix();
  gfx->disableShaders();

  // Half extents, in pixels for 2-D and world units for 3-D. A width of 0 means square: radius 100
  // and size 0.5 give 25 by 25, and a width of 1 makes hw 50.
  F32 hh = data.mGlowSize[layer] * data.mRadius * 0.5f;
  F32 hw = data.mGlowWidth[layer] != 0.0f ? data.mGlowWidth[layer] * data.mRadius * 0.5f : hh;
  if (data.mZAffectToScale[layer]) {
    hw *= f.distance;
    hh *= f.distance;
  }
  if (data.mBorderAffectToInScale[layer]) {
    hw *= f.border;
    hh *= f.border;
  }

  gfx->setupGenericState();
  gfx->setRenderState(GFXRSCullMode, GFXCullNone);
  gfx->setRenderState(GFXRSLighting, 0);
  gfx->setRenderState(GFXRSAlphaBlendEnable, 1);
  gfx->setRenderState(GFXRSZEnable, glow3D ? 1 : 0);
  gfx->setRenderState(GFXRSZWriteEnable, glow3D ? 1 : 0);
  gfx->setTextureStageState(0, GFXTSSColorOp, GFXTOPModulate);
  gfx->setTextureStageState(1, GFXTSSColorOp, GFXTOPDisable);
  // The mode is only checked here; one outside 0 to 2 prints the message and the glow is still
  // drawn.
  const S32 mode = data.mGlowBlendMode[layer];
  if (mode < 0 || mode > 2)
    Con::printf("fxLensFlare: Invalid Blend Mode Selected!");
  // Every blend mode draws source alpha over inverse source alpha.
  gfx->setRenderState(GFXRSSrcBlend, GFXBlendSrcAlpha);
  gfx->setRenderState(GFXRSDestBlend, GFXBlendInvSrcAlpha);
  gfx->setTexture(0, data.mTextures[layer]);

  const ColorF& colour = data.mGlowColour[layer];
  F32 scale = 1.0f;
  if (data.mZAffectToIntensity[layer])
    scale *= f.distance;
  if (data.mBorderAffectToIntensity[layer])
    scale *= f.border;
  if (data.mOffCenterAffectToIntensity[layer])
    scale *= f.centre;

  const F32 angle = mDegToRad(data.mGlowRotate[layer]);
  const F32 cs = std::cos(angle);
  const F32 sn = std::sin(angle);
  // 2-D corners are screen x, y around the glow point; 3-D ones x, z in the camera-facing plane.
  const F32 corners2D[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  const F32 corners3D[4][2] = {{-hw, hh}, {hw, hh}, {hw, -hh}, {-hw, -hh}};
  // The two corner lists have opposite signs for hh because screen y grows downward and z upward;
  // both start at the upper left, so one set of texture coordinates fits both.
  const F32 uvs[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  if (glow3D) {
    // Placed with the object's rotation, then turned to face the camera: the model-view keeps
    // only its translation.
    MatrixF place = getRenderTransform();
    place.setPosition(pos);
    MatrixF world = savedWorld;
    world.mul(place);
    MatrixF modelView;
    modelView.mul(savedView, world);
    const Point3F at = modelView.getPosition();
    modelView.identity();
    modelView.setPosition(at);
    // modelView already includes the view, so the view matrix becomes identity to avoid applying
    // it twice.
    gfx->setViewMatrix(MatrixF());
    gfx->setWorldMatrix(modelView);
  } else {
    gfx->setClipRect(savedViewport);
  }

  PrimBuild::color3f(colour.red * scale, colour.green * scale, colour.blue * scale);
  // The fan makes triangles 0-1-2 and 0-2-3, so the corners must be listed in order round the
  // quad.
  PrimBuild::begin(GFXTriangleFan, 4);
  for (S32 i = 0; i < 4; i++) {
    PrimBuild::texCoord2f(uvs[i][0], uvs[i][1]);
    const F32(&c)[2] = glow3D ? corners3D[i] : corners2D[i];
    const F32 a = c[0] * cs - c[1] * sn;
    const F32 b = c[0] * sn + c[1] * cs;
    if (glow3D)
      PrimBuild::vertex3f(a, 0.0f, b);
    else
      PrimBuild::vertex3f(pos.x + a, pos.y + b, pos.z);
  }
  PrimBuild::end(true);

  // Render states go to fixed values, not to what they were on entry, while the matrices and
  // viewport come back from the saved copies. Without that, later drawing would inherit the
  // identity view set for a 3-D glow.
  gfx->setTextureStageState(0, GFXTSSColorOp, GFXTOPDisable);
  gfx->setRenderState(GFXRSCullMode, GFXCullCCW);
  gfx->setRenderState(GFXRSLighting, 0);
  gfx->setRenderState(GFXRSAlphaBlendEnable, 0);
  gfx->setRenderState(GFXRSZEnable, 1);
  gfx->setRenderState(GFXRSZWriteEnable, 1);
  gfx->setWorldMatrix(savedWorld);
  gfx->setViewMatrix(savedView);
  gfx->setProjectionMatrix(savedProjection);
  gfx->setViewport(savedViewport);
}
